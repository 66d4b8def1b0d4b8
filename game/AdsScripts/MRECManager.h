#pragma once
// A plain wrapper of one MAX MREC: created at a point or a preset position, its revenue reported through the game
// facade's MAX senders; show, hide and move forward to the SDK. Nothing calls it.

#include "sdk/max/MaxTypes.h"

#include <memory>
#include <string>

class MRECManager : public std::enable_shared_from_this<MRECManager>
{
public:
    std::string _id; // the MAX MREC unit id

    // Creates the MREC with its top-left corner at (x, y) density-independent units, or at a preset position, and
    // subscribes to its events (once).
    void InitializeMRecAds(const std::string& id, float x, float y);
    void InitializeMRecAds(const std::string& id, sdk::max::AdViewPosition position);
    void Show();
    void Hide();
    void UpdatePosition(float x, float y);
    void UpdatePosition(sdk::max::AdViewPosition position);

private:
    void Subscribe();
    bool subscribed = false;
};
