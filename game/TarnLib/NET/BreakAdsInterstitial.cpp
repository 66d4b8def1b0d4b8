/*
 * Counts down to a break interstitial and tells listeners about its start, its approach, and
 * pauses. A completed remote fetch calls Init, which copies the rules and calls WaitToShow, and
 * that replaces any running Countdown with a new one. A countdown ends after asking for one ad;
 * the next begins with another WaitToShow, which AppOpenCaller calls on each full-screen request.
 */
#include "game/TarnLib/NET/BreakAdsInterstitial.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/TarnLib/Common/Tarn_ConstValue.h"
#include "game/TarnLib/NET/AdsManager.h"
#include "game/TarnLib/NET/NetConfigsSO.h"
#include "game/TarnLib/NET/RemoteConfig.h"

namespace Tarn_Library::NET
{

void BreakAdsInterstitial::Awake()
{
    // A duplicate returns before subscribing, so only the kept instance reacts to the fetch.
    if (const BreakAdsInterstitial* first = ins.Get(); first != nullptr && first != this)
    {
        engine::Destroy(&gameObject());
        return;
    }
    ins = this;
    RemoteConfig::OnFetchComplete.Add(*this, [this] { Init(); });
}

void BreakAdsInterstitial::SetIsPause(bool value)
{
    isPause = value;
    if (value)
    {
        if (OnPause.HasListeners()) OnPause.Invoke();
        return;
    }
    // With breakTime 60 and timer 55 after the announcement, listeners get true and 5; before it
    // they get false and 0.
    if (OnResume.HasListeners())
        OnResume.Invoke(isCallNotiFlag, isCallNotiFlag ? static_cast<float>(breakTime) - timer : 0.0f);
}

void BreakAdsInterstitial::Init()
{
    const AdsManager* facade = AdsManager::Ins();
    if (facade == nullptr)
    {
        isUse = false;
        return;
    }
    const InterstitialInfor& rules = facade->AdsConfig().Interstitial();
    // Both the break rule and interstitials as a whole must be enabled. The times are copied
    // before WaitToShow because the countdown works from them.
    isUse = rules.BreakAd().IsUse() && rules.IsEnable();
    notiTimeBeforeBreakAd = rules.BreakAd().NotiTimeBeforeBreakAd();
    breakTime = rules.BreakAd().BreakTime();
    WaitToShow();
}

void BreakAdsInterstitial::WaitToShow()
{
    if (!isUse) return;
    StopRoutine(countdown);
    countdown = StartRoutine(Countdown());
}

engine::Routine BreakAdsInterstitial::Countdown()
{
    // 1.
    OnStartCountdown.Invoke();
    timer = 0;
    isCallNotiFlag = false;
    // A breakTime of 60 with a lead of 5 announces at 55 s and asks for the ad at 60 s. A lead as
    // long as breakTime or longer announces on the first pass.
    const int announceTime = breakTime - notiTimeBeforeBreakAd;
    co_await engine::NextFrame();
    while (true)
    {
        // 2.
        if (!isPause)
        {
            const NetConfigsSO* settings = NetConfigsSO::Ins();
            const bool unscaled = settings == nullptr || settings->breakAdsIgnoreTimeScale;
            timer += unscaled ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
        }
        // 3.
        if (timer >= static_cast<float>(announceTime) && !isCallNotiFlag)
        {
            isCallNotiFlag = true;
            OnBreakAdsFAComing.Invoke(notiTimeBeforeBreakAd);
        }
        // 4.
        if (timer >= static_cast<float>(breakTime))
        {
            isCallNotiFlag = false;
            timer = 0;
            AdsManager::ShowInterstitial(Common::Tarn_ConstValue::Firebase_Tracking::break_ads);
            co_return;
        }
        co_await engine::NextFrame();
    }
}

ZK_REFLECT(BreakAdsInterstitial, engine::Behaviour)
    .fullName("Tarn_Library.NET.BreakAdsInterstitial")
    .method("set_IsPause", &BreakAdsInterstitial::SetIsPause)
    .method("WaitToShow", &BreakAdsInterstitial::WaitToShow)
    .method("Init", &BreakAdsInterstitial::Init);

} // namespace Tarn_Library::NET
