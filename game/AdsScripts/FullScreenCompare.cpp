// The MAX full-screen units of the per-format layer: interstitial and rewarded.

#include "engine/core/Time.h"
#include "game/AdsScripts/AdManager.h"
#include "game/AdsScripts/Constant.h"
#include "game/AdsScripts/InterstitialConpare.h"
#include "game/AdsScripts/RewardCompare.h"
#include "game/AdsScripts/UnitEvents.h"
#include "sdk/max/MaxSdk.h"
#include "sdk/max/MaxSdkCallbacks.h"

using sdk::max::AdInfo;
using sdk::max::ErrorInfo;
using sdk::max::MaxSdk;
using sdk::max::MaxSdkCallbacks;
using unit_events::On;

namespace
{

// Read when an event arrives rather than when the show was requested, so a position changed in
// between is the one reported. Without a facade the position is empty.
std::string InterPosition()
{
    const AdManager* facade = AdManager::instance();
    return facade != nullptr ? facade->interPosition : std::string();
}

std::string RewardPosition()
{
    const AdManager* facade = AdManager::instance();
    return facade != nullptr ? facade->rewardPosition : std::string();
}

} // namespace

// ---- Interstitial ----------------------------------------------------------------------------------------------

void InterstitialConpare::Init(const std::string& unitId)
{
    // The base class runs first because the subscriptions below are registered with maxID.
    AdCompare::Init(unitId);
    // Guards the handlers alone: a second Init adds no duplicates but still reaches the Load at
    // the end.
    if (!subscribed)
    {
        subscribed = true;
        using E = MaxSdkCallbacks::Interstitial;
        // The handlers hold the unit weakly, so a subscription does not keep it alive.
        const auto weak = WeakSelf<InterstitialConpare>();
        // A successful load ends the run of failures, so the next failure counts as the first
        // again.
        On(E::OnAdLoadedEvent, weak, maxID, [](InterstitialConpare& u, const AdInfo&) { u.retryAttempt = 0; });
        On(E::OnAdLoadFailedEvent, weak, maxID,
           [](InterstitialConpare& u, const ErrorInfo&)
           {
               // Raised before the call, so consecutive failures hand RetryLater 1, 2, 3 and so
               // on.
               ++u.retryAttempt;
               // RetryLater passes back the base type; the cast holds because the retry was queued
               // by this same unit.
               u.RetryLater(u.retryAttempt, [](AdCompare& self) { static_cast<InterstitialConpare&>(self).Load(); });
           });
        On(E::OnAdDisplayedEvent, weak, maxID,
           [](InterstitialConpare&, const AdInfo&) { Constant::InterShow(InterPosition()); });
        // A failed display asks for a new ad at once and leaves retryAttempt alone, since only
        // failed loads are counted.
        On(E::OnAdDisplayFailedEvent, weak, maxID,
           [](InterstitialConpare& u, const ErrorInfo&, const AdInfo&)
           {
               u.Load();
               Constant::InterFailed(InterPosition());
           });
        On(E::OnAdClickedEvent, weak, maxID,
           [](InterstitialConpare&, const AdInfo&)
           {
               // A click sends two events: this one with a "position" parameter and no echo, then
               // the "tarn_inter_click" event, which echoes.
               Constant::LogFirebaseEvent("interstitial_click", {Constant::MakeParam("position", InterPosition())});
               Constant::InterClick(InterPosition());
           });
        // MAX does not reload a shown interstitial by itself, so the next one is requested as this
        // one closes. The ads time is stamped here too, so it marks the end of the ad rather than
        // its start.
        On(E::OnAdHiddenEvent, weak, maxID,
           [](InterstitialConpare& u, const AdInfo&)
           {
               u.Load();
               Constant::InterFinish(InterPosition());
               unit_events::StampAdsTime();
           });
        On(E::OnAdRevenuePaidEvent, weak, maxID,
           [](InterstitialConpare&, const AdInfo& info) { unit_events::SendMaxRevenue(info); });
    }
    Load();
}

void InterstitialConpare::Load()
{
    MaxSdk::LoadInterstitial(maxID);
}

bool InterstitialConpare::CanShowAds()
{
    return MaxSdk::IsInterstitialReady(maxID);
}

void InterstitialConpare::Show()
{
    // When no ad is ready the call does nothing: no event is sent and no load is started.
    if (CanShowAds()) MaxSdk::ShowInterstitial(maxID);
}

// ---- Rewarded --------------------------------------------------------------------------------------------------

void RewardCompare::Init(const std::string& unitId)
{
    AdCompare::Init(unitId);
    // Same scheme as the interstitial unit, with its own guard and retry count.
    if (!subscribed)
    {
        subscribed = true;
        using E = MaxSdkCallbacks::Rewarded;
        const auto weak = WeakSelf<RewardCompare>();
        On(E::OnAdLoadedEvent, weak, maxID, [](RewardCompare& u, const AdInfo&) { u.retryAttempt = 0; });
        On(E::OnAdLoadFailedEvent, weak, maxID,
           [](RewardCompare& u, const ErrorInfo&)
           {
               ++u.retryAttempt;
               // The retry goes through Load, so another failure comes back to this handler with
               // the count one higher.
               u.RetryLater(u.retryAttempt, [](AdCompare& self) { static_cast<RewardCompare&>(self).Load(); });
           });
        On(E::OnAdDisplayedEvent, weak, maxID,
           [](RewardCompare&, const AdInfo&) { Constant::RewardShow(RewardPosition(), ""); });
        On(E::OnAdDisplayFailedEvent, weak, maxID,
           [](RewardCompare& u, const ErrorInfo&, const AdInfo&)
           {
               Constant::RewardFailed(RewardPosition(), "");
               u.Load();
           });
        On(E::OnAdClickedEvent, weak, maxID,
           [](RewardCompare&, const AdInfo&) { Constant::RewardClick(RewardPosition(), ""); });
        // Closing the ad does not grant the reward. A player who leaves early produces the finish
        // event and a reload, while actionDone runs only from the reward event below.
        On(E::OnAdHiddenEvent, weak, maxID,
           [](RewardCompare& u, const AdInfo&)
           {
               unit_events::StampAdsTime();
               Constant::RewardFinish(RewardPosition(), "");
               u.Load();
           });
        On(E::OnAdReceivedRewardEvent, weak, maxID,
           [](RewardCompare& u, const sdk::max::Reward&, const AdInfo&)
           {
               // One reward per show: the callback is taken out before it runs.
               if (auto done = std::exchange(u.actionDone, nullptr)) done();
           });
        On(E::OnAdRevenuePaidEvent, weak, maxID,
           [](RewardCompare&, const AdInfo& info) { unit_events::SendMaxRevenue(info); });
    }
    Load();
}

void RewardCompare::Load()
{
    MaxSdk::LoadRewardedAd(maxID);
}

bool RewardCompare::CanShowAds()
{
    return MaxSdk::IsRewardedAdReady(maxID);
}

void RewardCompare::ShowWithAction(std::function<void()> done)
{
    // When no ad is ready, done is discarded without being called, so a caller that must react
    // should ask CanShowAds first.
    if (!CanShowAds()) return;
    // Stored before the show so that the reward handler finds it; a callback left from an earlier
    // show is replaced.
    actionDone = std::move(done);
    MaxSdk::ShowRewardedAd(maxID);
}
