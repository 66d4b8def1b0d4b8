/*
 * Shows app-open ads on two triggers and keeps a block so that a resume ad does not follow another
 * full-screen ad. Start runs LaunchAppOpen, which hands over to LaunchWait to poll the AdMob
 * adapter; a return to the foreground goes through OnApplicationPause to ResumeAppOpen, which
 * shows through the facade's core. A full-screen request or a resume ad sets
 * AO_BlockAppOpenAfterAds, and Update clears it once BlockSeconds of game time have been counted.
 * Awake must run before OnDestroy, which uses the tokens stored there.
 */
#include "game/TarnLib/NET/AppOpenCaller.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/TarnLib/Common/Tarn_Event.h"
#include "game/TarnLib/NET/AdmobMediation.h"
#include "game/TarnLib/NET/AdsManager.h"
#include "game/TarnLib/NET/BreakAdsInterstitial.h"
#include "game/TarnLib/NET/NetConfigsSO.h"
#include "sdk/max/MaxSdkCallbacks.h"

namespace Tarn_Library::NET
{
namespace
{

using Common::Tarn_Event;

void Status(const std::string& text)
{
    Tarn_Event::Common::AO_UpdateStatus.Invoke(text);
}

} // namespace

// A value outside the enumeration falls out of the switch and becomes its number, so 7 gives "7".
// Without a default label a compiler can warn about an enumerator that has no case.
std::string ToString(EOAAction action)
{
    switch (action)
    {
    case EOAAction::NONE:
        return "NONE";
    case EOAAction::RATE:
        return "RATE";
    case EOAAction::IAP:
        return "IAP";
    case EOAAction::ATT:
        return "ATT";
    case EOAAction::NOTIFICATION:
        return "NOTIFICATION";
    }
    return std::to_string(static_cast<int>(action));
}

void AppOpenCaller::Awake()
{
    // The block starts at the request, not at the close, because the ad can itself send the app to
    // the background; the return from it would otherwise count as a resume.
    Tarn_Event::Common::CallFullScreenAd.Add(*this,
                                             [this]
                                             {
                                                 if (BreakAdsInterstitial* breakAds = BreakAdsInterstitial::Ins())
                                                     breakAds->WaitToShow();
                                                 AO_BlockAppOpenAfterAds = true;
                                             });
    const auto onMaxHidden = [this](const std::string&, const sdk::max::AdInfo&) { maxFullScreenHidden = true; };
    // The order is fixed: OnDestroy removes index 0 from the interstitial list and index 1 from
    // the rewarded list.
    maxTokens = {sdk::max::MaxSdkCallbacks::Interstitial::OnAdHiddenEvent.Add(*this, onMaxHidden),
                 sdk::max::MaxSdkCallbacks::Rewarded::OnAdHiddenEvent.Add(*this, onMaxHidden)};
    // These closes start the timer directly, without the atomic flag. App-open closes are
    // included, so the launch ad is also followed by a count.
    const auto onClosed = [this](const std::string&) { StartUnblockTimer(); };
    Tarn_Event::AdmobMediation::Interstitial::OnAdFullScreenContentClosed.Add(*this, onClosed);
    Tarn_Event::AdmobMediation::Rewarded::OnAdFullScreenContentClosed.Add(*this, onClosed);
    Tarn_Event::AdmobMediation::AppOpen::OnAdFullScreenContentClosed.Add(*this, onClosed);
}

void AppOpenCaller::OnDestroy()
{
    // Waits for a hidden callback running on the MAX worker, so none touches this component afterwards.
    sdk::max::MaxSdkCallbacks::Interstitial::OnAdHiddenEvent.Remove(maxTokens.at(0));
    sdk::max::MaxSdkCallbacks::Rewarded::OnAdHiddenEvent.Remove(maxTokens.at(1));
}

void AppOpenCaller::Start()
{
    StartRoutine(LaunchAppOpen());
}

void AppOpenCaller::Update()
{
    // The exchange reads and clears the flag in one step, so a close reported by the worker in
    // between is not lost; it is picked up by the next Update.
    if (maxFullScreenHidden.exchange(false)) StartUnblockTimer();
    if (!AO_ActiveBlockTimer) return;
    AO_BlockTimer += engine::Time::deltaTime();
    if (AO_BlockTimer < BlockSeconds) return;
    AO_BlockTimer = 0;
    AO_ActiveBlockTimer = false;
    AO_BlockAppOpenAfterAds = false;
    engine::Log::Info("[AO AD] Timeout block AO after fullscreen ads");
}

engine::Routine AppOpenCaller::LaunchAppOpen()
{
    // 1. A named awaiter: g++ 12 destroys a co_await operand's temporary twice when the routine
    // is ended early.
    engine::WaitAwaiter untilStarted = engine::WaitUntil([] { return AdmobMediation::IsInitComplete(); });
    co_await untilStarted;
    // 2.
    const int key = engine::PlayerPrefs::GetInt(FirstTimeKey, 0);
    // Written before the settings are checked, so the first launch is used up even when no launch
    // ad is wanted. The local key keeps the old value for the steps below.
    if (key == 0) engine::PlayerPrefs::SetInt(FirstTimeKey, 1);
    // 3.
    const NetConfigsSO* settings = NetConfigsSO::Ins();
    if (settings == nullptr || !settings->useAppOpenWhenLaunch) co_return;
    // 4.
    if (key == 0 && settings->ignoreAppOpenFirstTime)
    {
        Status("[AO AD] Ignore First Time!");
        co_return;
    }
    StartRoutine(LaunchWait(key == 0));
}

engine::Routine AppOpenCaller::LaunchWait(bool firstTime)
{
    // 1.
    if (AdmobMediation::Ins() == nullptr) co_return;
    while (true)
    {
        // 2.
        const NetConfigsSO* settings = NetConfigsSO::Ins();
        // Read again on each pass, so a changed limit applies while waiting. Without settings the
        // limit is 0 and the first pass with a positive frame time ends the wait.
        const float limit = settings != nullptr ? settings->WaitAppOpenTimer() : 0;
        waitAdTimer += engine::Time::deltaTime();
        // The timeout is tested before readiness: with a limit of 5 s, a timer at 4.99 plus a 0.02
        // s frame gives 5.01 and ends the wait, even if the ad became ready in that frame.
        if (waitAdTimer > limit)
        {
            engine::Log::Info("\u23F3 App Open Admob timeout");
            Status(engine::FormatComposite("Time out, wait time : {0}s", limit));
            co_return;
        }
        // 3.
        const std::shared_ptr<AdmobMediation> admob = AdmobMediation::Ins();
        // The adapter is fetched anew after each frame, as it may have gone since the last one;
        // the shared pointer keeps it alive through the show call.
        if (admob != nullptr && admob->IsAppOpenReady())
        {
            Status(engine::FormatComposite("\U0001F3AC Show AO AdMob When Launch, First time: {0}", firstTime));
            AdsManager::LastAppOpenPos = "open_app";
            admob->ShowAppOpen();
            co_return;
        }
        co_await engine::NextFrame();
    }
}

void AppOpenCaller::OnApplicationPause(bool pause)
{
    if (!pause) ResumeAppOpen();
}

void AppOpenCaller::ResumeAppOpen()
{
    // 1.
    if (firstTimeOpenApp)
    {
        // The flag is static, so one return to the foreground is swallowed per process, not one
        // per component.
        engine::Log::Info("Ignore launch app, On Application Pause");
        firstTimeOpenApp = false;
        return;
    }
    // 2.
    const AdsManager* facade = AdsManager::Ins();
    if (facade == nullptr || !facade->AdsConfig().OpenApp().IsShowWhenResume()) return;
    if (!AdsManager::IsOpenAppReady() || AO_BlockAppOpenAfterAds) return;
    // 3.
    if (ignoreAppOpenAction) OpenAdAction = EOAAction::NONE;
    // 4.
    if (OpenAdAction == EOAAction::NONE)
    {
        Tarn_Event::MaxMediation::AppOpen::UpdateStatus.Invoke("[AO AD] Show open ads when resume ");
        AdsManager::LastAppOpenPos = "resume_app";
        if (AdsCore* core = facade->AdsCoreIns()) core->ShowOpenApp();
        // The ad itself sends the app to the background and back; that return must not show another one. The
        // timer counts foreground time only, so the block holds through the ad and ends 4 s after it.
        AO_BlockAppOpenAfterAds = true;
        // Restarting from 0 gives the full wait. A leftover 3 s would lift the block after only 1
        // s more.
        AO_BlockTimer = 0;
        StartUnblockTimer();
        return;
    }
    // 5.
    Status(engine::FormatComposite("Open ads ignore by {0}", ToString(OpenAdAction)));
    OpenAdAction = EOAAction::NONE;
}

ZK_REFLECT(AppOpenCaller, engine::Behaviour).fullName("Tarn_Library.NET.AppOpenCaller");

} // namespace Tarn_Library::NET
