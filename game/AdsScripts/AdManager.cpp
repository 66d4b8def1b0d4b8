/*
 * Passes the game's ad requests on to one of two layers and reports ad revenue. Interstitials,
 * rewarded videos and the banner go to the library's AdsManager, while the MREC and the readiness
 * checks use the per-format unit objects, which stay null until the per-format start-up has made
 * them. One persistent instance, claimed in Awake, holds the units and the break counter. The
 * revenue functions are static, need no instance, and apply their own limits before anything is
 * sent to Adjust or Firebase.
 */
#include "game/AdsScripts/AdManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/media/Application.h"
#include "game/AdsScripts/Constant.h"
#include "game/AdsScripts/RemoteConfigControl.h"
#include "game/AdsScripts/UnitEvents.h"
#include "game/TarnLib/Common/AdjustConst.h"
#include "game/TarnLib/NET/AdsManager.h"
#include "sdk/adjust/Adjust.h"
#include "sdk/firebase/FirebaseAnalytics.h"
#include "sdk/max/MaxTypes.h"

namespace
{

using sdk::firebase::FirebaseAnalytics;
using Tarn_Library::NET::AdsManager;

constexpr double MaxRevenueBound = 0.5; // USD; MAX impressions above it are dropped
constexpr double MicrosPerUnit = 1000000.0;

} // namespace

AdManager* AdManager::GetInstance()
{
    // A facade placed in a scene is found here once its Awake has run; an object is created only
    // when there is none.
    if (AdManager* existing = instance_.Get()) return existing;
    engine::SceneObject& object = engine::SceneObject::Create("Admanager");
    object.AddComponent<AdManager>();
    // Read back from instance_ instead of from AddComponent, because it is Awake that claims the
    // slot.
    return instance_.Get();
}

void AdManager::Awake()
{
    engine::Application::SetTargetFrameRate(60);
    // The first facade keeps the slot. A later one destroys its whole object and returns before it
    // can overwrite instance_ or be marked persistent; the Ref also lets a new facade take over
    // once the old one is gone.
    if (instance_ && instance_.Get() != this)
    {
        engine::Destroy(&gameObject());
        return;
    }
    instance_ = this;
    engine::DontDestroyOnLoad(gameObject());
}

// ---- Interstitial and rewarded ---------------------------------------------------------------------------------

void AdManager::ShowAdUnit(const std::string& placement)
{
    // 1.
    Constant::InterShowReady(placement);
    // 2.
    AdsManager::ShowInterstitial(placement);
    // 3.
    breakAds = 0;
    // 4.
    Constant::LogFirebaseEvent("inter_" + placement);
}

void AdManager::ShowRewardVideo(std::function<void()> done, const std::string& placement)
{
    // 1.
    const engine::Ref<AdManager> self(this);
    // The reward can arrive after this facade has been destroyed, so the callback holds a Ref
    // instead of this. The counter restarts before done runs, so done already sees 0, and done
    // runs even without a living facade.
    auto onReward = [self, done = std::move(done)]
    {
        if (AdManager* alive = self.Get()) alive->breakAds = 0;
        if (done) done();
    };
    // 2.
    if (!AdsManager::ShowRewardVideo(placement, std::move(onReward))) engine::Log::Info("Reward video is disabled");
}

// Asks the per-format unit, not the library that ShowRewardVideo uses, so it stays false while no
// rewarded unit has been made.
bool AdManager::IsReady()
{
    return rewardView != nullptr && rewardView->CanShowAds();
}

bool AdManager::IsReadySkip()
{
    return interView != nullptr && interView->CanShowAds();
}

// The comparison is strict: with ads_time at 200 and a switch of 30, the answer is false at 230 s
// and true just after. The initial -100 lets a switch of up to 100 pass from the start of the run.
bool AdManager::CanShowForceAds()
{
    const RemoteConfigControl* remote = RemoteConfigControl::GetInstance();
    return ads_time + static_cast<float>(remote->ads_time) < engine::Time::realtimeSinceStartup();
}

// ---- Banner, MREC, app-open ------------------------------------------------------------------------------------

void AdManager::ShowBanner()
{
    AdsManager::ShowBanner();
}

void AdManager::HideBanner()
{
    AdsManager::HideBanner();
}

// The common gate of both ShowMREC overloads and HideMREC: a null result means the reason is
// already logged and the caller just returns. The pointer is borrowed from MRECView, so use it at
// once and do not store it.
MRECCompare* AdManager::ShowableMrec()
{
    if (MRECView != nullptr && MRECView->CanShowAds()) return MRECView.get();
    engine::Log::Info("No MREC ad available at the moment.");
    return nullptr;
}

void AdManager::ShowMREC(const std::string& /*placement*/, engine::SceneObject* target)
{
    MRECCompare* unit = ShowableMrec();
    if (unit == nullptr) return;
    engine::Log::Info("MREC ad is available. Showing ad...");
    unit->ShowMrec(target);
}

void AdManager::ShowMREC(const std::string& /*placement*/, engine::SceneObject* target, engine::Camera* camera)
{
    MRECCompare* unit = ShowableMrec();
    if (unit == nullptr) return;
    engine::Log::Info("MREC ad is available. Showing ad...");
    unit->ShowMrec(target, camera);
}

void AdManager::HideMREC()
{
    MRECCompare* unit = ShowableMrec();
    if (unit == nullptr) return;
    engine::Log::Info("MREC ad is available. Hiding ad...");
    unit->HideMrec();
}

void AdManager::ShowOpenAds() {}

// ---- Revenue reports -------------------------------------------------------------------------------------------

void AdManager::SendAdjustRevenueMAX(double revenue, const std::string& unitId, const std::string& placement,
                                     const std::string& networkName)
{
    // Scaling both sides by 1000 leaves the limit at 0.5: a revenue of 0.5 is sent and 0.6 is
    // dropped. There is no lower bound, so zero still produces a record, unlike in the Firebase
    // report.
    if (revenue * 1000 > MaxRevenueBound * 1000) return;
    unit_events::TrackAdjustRevenue(Tarn_Library::Common::AdjustConst::applovin_max_sdk, revenue, "USD", networkName,
                                    unitId, placement);
}

void AdManager::SendFirebaseRevenueMAX(double revenue, const sdk::max::AdInfo& adInfo)
{
    if (revenue <= 0 || revenue > MaxRevenueBound) return;
    FirebaseAnalytics::LogEvent(FirebaseAnalytics::EventAdImpression,
                                {{FirebaseAnalytics::ParameterAdPlatform, "AppLovin"},
                                 {FirebaseAnalytics::ParameterAdSource, adInfo.networkName},
                                 {FirebaseAnalytics::ParameterAdUnitName, adInfo.adUnitIdentifier},
                                 {FirebaseAnalytics::ParameterAdFormat, adInfo.adFormat},
                                 {FirebaseAnalytics::ParameterValue, revenue},
                                 {FirebaseAnalytics::ParameterCurrency, "USD"}});
}

// Converts micros to whole currency units: 2500 becomes 0.0025. The USD bound is not applied,
// since the amount may be in another currency. Network, unit and placement are left empty.
void AdManager::SendAdjustRevenueAdmob(double valueMicros, const std::string& currencyCode)
{
    unit_events::TrackAdjustRevenue(Tarn_Library::Common::AdjustConst::admob_sdk, valueMicros / MicrosPerUnit,
                                    currencyCode, {}, {}, {});
}

// Uses the same conversion as the Adjust record, but zero and negative values are skipped.
void AdManager::SendFirebaseRevenueAdmob(double valueMicros, const std::string& currencyCode)
{
    if (valueMicros <= 0) return;
    FirebaseAnalytics::LogEvent(FirebaseAnalytics::EventAdImpression,
                                {{FirebaseAnalytics::ParameterValue, valueMicros / MicrosPerUnit},
                                 {FirebaseAnalytics::ParameterCurrency, currencyCode},
                                 {FirebaseAnalytics::ParameterAdPlatform, "Admob"},
                                 {FirebaseAnalytics::ParameterAdSource, "Admob"}});
}

// The strings are the names under which the members are registered, so renaming a C++ member does
// not change them. The break counter and the unit pointers are left out, as are ShowRewardVideo
// and the overloaded ShowMREC.
ZK_REFLECT(AdManager, engine::Behaviour)
    .field("ads_time", &AdManager::ads_time)
    .field("interPosition", &AdManager::interPosition)
    .field("rewardPosition", &AdManager::rewardPosition)
    .field("isAdmobInit", &AdManager::isAdmobInit)
    .method("ShowAdUnit", &AdManager::ShowAdUnit)
    .method("ShowBanner", &AdManager::ShowBanner)
    .method("HideBanner", &AdManager::HideBanner)
    .method("HideMREC", &AdManager::HideMREC)
    .method("ShowOpenAds", &AdManager::ShowOpenAds);
