#pragma once
// The break-time counter of the city scene: once the first tutorial is done it adds real frame time to the ad
// facade's breakAds, and reports the break interstitial due once that passes the remote break_time.

#include "engine/core/Component.h"

class BreakTime : public engine::Behaviour
{
public:
    bool isReady = false; // the break interstitial is due
    bool isPause = false; // counting is suspended

    void Pause() { isPause = true; }
    void Resume() { isPause = false; }
    // "break_time_show", the "tarn_break_ads" interstitial request, "break_time_close", at once.
    void ShowBreakAds();

    void Update() override;
};
