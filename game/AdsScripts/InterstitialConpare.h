#pragma once
// The interstitial unit (MAX): loads on Init, retries failed loads after 2^min(6, n) s of real time, reloads after
// each show and reports its events with the facade's interPosition.

#include "game/AdsScripts/AdCompare.h"

class InterstitialConpare : public AdCompare
{
public:
    int retryAttempt = 0; // load failures since the last load

    // Stores the id, subscribes to the MAX interstitial events (once) and loads.
    void Init(const std::string& unitId) override;
    bool CanShowAds() override;
    void Show() override;

private:
    void Load();
    bool subscribed = false;
};
