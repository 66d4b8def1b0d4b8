#pragma once
// The rewarded unit (MAX): loads on Init, retries failed loads after 2^min(6, n) s of real time, reloads after each
// show and runs the callback of the current show once its reward arrives.

#include "game/AdsScripts/AdCompare.h"

#include <functional>

class RewardCompare : public AdCompare
{
public:
    int retryAttempt = 0;             // load failures since the last load
    std::function<void()> actionDone; // the callback of the current show; cleared when it runs

    // Stores the id, subscribes to the MAX rewarded events (once) and loads.
    void Init(const std::string& unitId) override;
    bool CanShowAds() override;
    // Keeps `done` and shows a ready ad; nothing (and `done` dropped) when none is ready.
    void ShowWithAction(std::function<void()> done);

private:
    void Load();
    bool subscribed = false;
};
