#pragma once
// Shows the app-open ad without the game asking: at launch through the AdMob adapter (as soon as its ad is loaded,
// within NetConfigsSO::WaitAppOpenTimer seconds of game time) and whenever the app returns to the foreground
// through the active core, but not from the moment a full-screen ad is requested until 4 s of game time after it
// closed. Every full-screen show request also restarts the break-ad countdown.
//
// Threads: the MAX hidden callbacks arrive on the MAX worker and only set an atomic flag, which the next Update
// turns into the start of the unblock timer; everything else runs on the main thread.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "sdk/sandbox/CallbackList.h"

#include <atomic>
#include <string>
#include <vector>

namespace Tarn_Library::NET
{

// Why the next resume skips its app-open (set by the host game).
enum class EOAAction
{
    NONE = 0,
    RATE = 1,
    IAP = 2,
    ATT = 3,
    NOTIFICATION = 4,
};

// "NONE", "RATE", "IAP", "ATT" or "NOTIFICATION".
std::string ToString(EOAAction action);

class AppOpenCaller : public engine::Behaviour
{
public:
    // Preferences key: 1 once a launch reached the launch app-open decision.
    static constexpr const char* FirstTimeKey = "AppOpenFirstTime";
    static constexpr float BlockSeconds = 4; // game time after a full-screen close

    // The next return to the foreground is the launch itself and is ignored.
    static inline bool firstTimeOpenApp = true;
    // When not NONE, the next resume skips its app-open once; hooks for the host game.
    static inline EOAAction OpenAdAction = EOAAction::NONE;
    static inline bool ignoreAppOpenAction = false; // OpenAdAction counts as NONE

    bool AO_ActiveBlockTimer = false;     // the unblock timer runs
    float AO_BlockTimer = 0;              // s of game time counted by it
    bool AO_BlockAppOpenAfterAds = false; // a full-screen ad was requested; resumes show nothing
    float waitAdTimer = 0;                // s of game time waited at launch

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool pause) override;
    void OnDestroy() override;

private:
    engine::Routine LaunchAppOpen();
    engine::Routine LaunchWait(bool firstTime);
    void StartUnblockTimer() { AO_ActiveBlockTimer = true; }
    void ResumeAppOpen();

    // Set on the MAX worker by the interstitial and rewarded hidden callbacks.
    std::atomic<bool> maxFullScreenHidden{false};
    std::vector<sdk::sandbox::CallbackToken> maxTokens; // interstitial, rewarded
};

} // namespace Tarn_Library::NET
