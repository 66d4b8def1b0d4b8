#include "game/Intro/Scripts/Ads/LoadAdsManualy.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/TarnLib/NET/AdsManager.h"

namespace
{

using Tarn_Library::NET::AdsManager;

// Waits for the MREC at most `timeout` s of game time, checked once per frame.
engine::Routine WaitForMrec(float timeout)
{
    co_await engine::EndOfFrame();
    float waited = 0;
    while (!AdsManager::IsMrecReady() && waited < timeout)
    {
        waited += engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
}

// The stages; with the banner, it starts before the interstitial and shows before the app-open ad starts.
engine::Routine Stages(float timeout, bool withBanner)
{
    co_await WaitForMrec(timeout);
    if (withBanner) AdsManager::InitBannerManually();
    AdsManager::InitInterstitialManually();
    co_await engine::WaitUntil([] { return AdsManager::IsInterstitialReady(); });
    if (withBanner) AdsManager::ShowBanner();
    AdsManager::InitAppOpenManually();
    co_await engine::WaitUntil([] { return AdsManager::IsOpenAppReady(); });
    AdsManager::InitRewardManually();
    co_await engine::WaitUntil([] { return AdsManager::IsRewardedReady(); });
}

} // namespace

namespace _0::WexloLib::Scripts::Ads
{
void LoadAdsManualy::Awake()
{
    engine::DontDestroyOnLoad(gameObject());
}
void LoadAdsManualy::Start()
{
    StartRoutine(Run());
}
engine::Routine LoadAdsManualy::Run()
{
    return Stages(MrecTimeout, false);
}
ZK_REFLECT(LoadAdsManualy, engine::Behaviour).fullName("_0.WexloLib.Scripts.Ads.LoadAdsManualy");
} // namespace _0::WexloLib::Scripts::Ads

namespace _0::WexloLib::Scripts::Ads1
{
void LoadAdsManualy::Awake()
{
    engine::DontDestroyOnLoad(gameObject());
}
void LoadAdsManualy::Start()
{
    StartRoutine(Run());
}
engine::Routine LoadAdsManualy::Run()
{
    return Stages(MrecTimeout, true);
}
ZK_REFLECT(LoadAdsManualy, engine::Behaviour).fullName("_0.WexloLib.Scripts.Ads1.LoadAdsManualy");
} // namespace _0::WexloLib::Scripts::Ads1
