/*
 * Passes ad requests on to AdsManager and adds a little policy on the way: a log checkpoint, a
 * placement label, or a readiness test. Rewarded ads take one of two paths: the ad library when an
 * ad is ready, or the static event rewardNotReadyAction, which lets a popup react without this
 * class knowing it.
 */
#include "game/Intro/Scripts/Ads/CallAdsManager.h"

#include "engine/core/Log.h"
#include "engine/media/Application.h"
#include "game/Intro/Scripts/LogHelper.h"
#include "game/TarnLib/NET/AdsManager.h"

#include <string>

namespace _0::WexloLib::Scripts::Ads
{

using Common::LogHelper;
using Tarn_Library::NET::AdsManager;

void CallAdsManager::ShowInter(std::string_view pos, const Action& actionDone)
{
    LogHelper::CheckPoint("Show FA " + std::string(pos));
    // The library is not given actionDone, so the caller's next step runs once from here whether
    // or not an ad appears.
    AdsManager::ShowInterstitial(pos, {});
    if (actionDone) actionDone();
}

bool CallAdsManager::RewardedIsReady()
{
    return AdsManager::IsRewardedReady();
}

void CallAdsManager::ShowRewardVideo(std::string_view pos, Action actionDone)
{
    if (RewardedIsReady())
    {
        AdsManager::ShowRewardVideo(pos, std::move(actionDone));
        return;
    }
    // On this path actionDone is dropped without being called, so a caller must not depend on it
    // to continue.
    if (rewardNotReadyAction.HasListeners()) rewardNotReadyAction.Invoke();
}

void CallAdsManager::ShowMRECApplovin(engine::SceneObject& target, engine::Camera* cam, std::string_view position)
{
    LogHelper::CheckPoint("Call MREC screen space");
    // Set before ShowMrec so that the label is already in place when that call runs.
    AdsManager::ScreenName = std::string(position);
    AdsManager::ShowMrec(target, cam);
}

void CallAdsManager::ShowMRECApplovin(engine::SceneObject& target, std::string_view position)
{
    (void)position;
    LogHelper::CheckPoint("Call MREC overlay");
    AdsManager::ShowMrec(target);
}

void CallAdsManager::HideMRECApplovin()
{
    AdsManager::HideMrec();
}

void CallAdsManager::DestroyMRECApplovin()
{
    AdsManager::HideMrec();
}

bool CallAdsManager::CheckInternet()
{
    return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

void CallAdsManager::LogEventFirebase(std::string_view str)
{
    engine::Log::Info("Push Firebase Event: " + std::string(str));
}

} // namespace _0::WexloLib::Scripts::Ads
