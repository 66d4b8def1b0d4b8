#pragma once
// The break-ad countdown: after the remote configuration is in place, and again whenever a full-screen ad is about
// to show, it counts `breakTime` seconds of unpaused time, announces the break ad `notiTimeBeforeBreakAd` seconds
// ahead and then asks the facade for an interstitial at "tarn_break_ads". It starts paused; the host game
// resumes and pauses it through IsPause. Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace Tarn_Library::NET
{

class BreakAdsInterstitial : public engine::Behaviour
{
public:
    // The first instance, or none; a later one destroys its own object.
    static BreakAdsInterstitial* Ins() { return ins.Get(); }

    static inline engine::Event<> OnStartCountdown;
    static inline engine::Event<int> OnBreakAdsFAComing; // seconds until the break ad
    static inline engine::Event<> OnPause;
    static inline engine::Event<bool, float> OnResume; // announced, seconds left (0 when not announced)

    bool isPause = true;
    float timer = 0;             // s counted in this countdown
    bool isCallNotiFlag = false; // the coming ad has been announced in this countdown
    bool isUse = false;
    int notiTimeBeforeBreakAd = 0; // s
    int breakTime = 0;             // s

    bool IsPause() const { return isPause; }
    // Stores the value; true raises OnPause, false raises OnResume.
    void SetIsPause(bool value);

    // Reads the break rule of the facade's interstitial rules and restarts the countdown.
    void Init();
    // When in use, stops the running countdown, if any, and starts a new one.
    void WaitToShow();

    void Awake() override;

private:
    engine::Routine Countdown();

    engine::RoutineHandle countdown;
    static inline engine::Ref<BreakAdsInterstitial> ins;
};

} // namespace Tarn_Library::NET
