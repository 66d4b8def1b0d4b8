/*
 * Loads and shows app-open ads from two networks, preferring MAX and falling back to an AdMob ad
 * held here. SDK callbacks do not touch the holder directly: they queue their work, which then
 * reaches the single instance on the main thread. Each network renews itself, as a closed or
 * failed AdMob ad and a hidden MAX ad both request the next one. MAX events count only after
 * SubscribeMaxHandlers, which should therefore run before the first MAX load.
 */
#include "game/AdsScripts/AppOpenManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/AdsScripts/AdCompare.h"
#include "game/AdsScripts/Constant.h"
#include "game/AdsScripts/UnitEvents.h"
#include "game/TarnLib/Common/AdjustConst.h"
#include "game/TarnLib/NET/AdsManager.h"
#include "sdk/adjust/Adjust.h"
#include "sdk/admob/FullScreenAd.h"
#include "sdk/max/MaxSdk.h"
#include "sdk/max/MaxSdkCallbacks.h"
#include "sdk/sandbox/Sandbox.h"

namespace
{

namespace admob = sdk::admob;
using sdk::max::MaxSdk;
using Tarn_Library::NET::AdsManager;

constexpr float SlowTimeScale = 0.01f;
constexpr float DefaultFixedStep = 0.02f;

// The holder lives for the run: queued work reaches it directly.
void Queue(std::function<void(AppOpenManager&)> fn)
{
    AdsManager::AdsEnqueueCallback([fn = std::move(fn)] { fn(AppOpenManager::Instance()); });
}

} // namespace

AppOpenManager& AppOpenManager::Instance()
{
    static AppOpenManager instance;
    return instance;
}

// Clearing maxSubscribed matters most: the new sandbox has dropped the MAX listeners, and with the
// flag still set SubscribeMaxHandlers would return early and no MAX event would be handled again.
void AppOpenManager::Reset()
{
    AppOpenManager& self = Instance();
    self.appOpenAd.reset();
    self.OnAdsLoaded = nullptr;
    self.maxSubscribed = false;
}

namespace
{
// The holder belongs to the simulated device: a new sandbox (which drops every MAX listener) starts it afresh.
[[maybe_unused]] const bool holderReset = (sdk::sandbox::Sandbox::AddTeardown(&AppOpenManager::Reset), true);
} // namespace

std::string AppOpenManager::MaxAppOpenId()
{
    return AdCompare::SettingsUnit("maxAppOpen");
}

// True when either network has an ad. An empty unit id skips the MAX query and leaves the answer
// to the AdMob ad. ShowAdIfReady looks at MAX alone, so it can still return false after a true
// here.
bool AppOpenManager::IsReady()
{
    const std::string unit = MaxAppOpenId();
    if (!unit.empty() && MaxSdk::IsAppOpenAdReady(unit)) return true;
    const AppOpenManager& self = Instance();
    return self.appOpenAd != nullptr && self.appOpenAd->CanShowAd();
}

void AppOpenManager::RequestAdmob()
{
    // The held ad is given up before the new load is requested, so there is no AdMob fallback
    // until the answer arrives.
    if (appOpenAd)
    {
        appOpenAd->Destroy();
        appOpenAd.reset();
    }
    admob::AppOpenAd::Load(AdCompare::SettingsUnit("admobAppOpen"), admob::AdRequest{},
                           [](std::shared_ptr<admob::AppOpenAd> ad, std::optional<admob::LoadAdError> error)
                           {
                               // A failed load is only logged; nothing in this callback starts
                               // another attempt.
                               if (error || !ad)
                               {
                                   engine::Log::Error("app open ad failed to load an ad with error : " +
                                                      (error ? error->ToString() : std::string("null")));
                                   return;
                               }
                               engine::Log::Info("App open ad loaded with response : " +
                                                 ad->GetResponseInfo().ToString());
                               Queue(
                                   [ad](AppOpenManager& self)
                                   {
                                       // Two overlapping requests can both succeed. The later
                                       // answer then replaces the earlier ad, which is destroyed
                                       // first.
                                       if (self.appOpenAd) self.appOpenAd->Destroy();
                                       self.appOpenAd = ad;
                                       // Handlers are attached before OnAdsLoaded runs, so a
                                       // listener that shows the ad right away still gets its
                                       // revenue and close events handled.
                                       self.RegisterHandlers(ad);
                                       if (self.OnAdsLoaded) self.OnAdsLoaded();
                                   });
                           });
}

void AppOpenManager::RegisterHandlers(const std::shared_ptr<admob::AppOpenAd>& ad)
{
    ad->OnAdPaid.Add(
        [](const admob::AdValue& value)
        {
            // The value is copied into the queued work, because the reference may no longer be
            // valid when the main thread gets to it.
            Queue([value](AppOpenManager&)
                  { unit_events::SendAdmobRevenue(static_cast<double>(value.valueMicros), value.currencyCode); });
        });
    ad->OnAdImpressionRecorded.Add([] { engine::Log::Info("App open ad recorded an impression."); });
    ad->OnAdClicked.Add(
        []
        {
            Queue([](AppOpenManager&) { Constant::OpenAppClick(); });
            engine::Log::Info("App open ad was clicked.");
        });
    ad->OnAdFullScreenContentOpened.Add([] { engine::Log::Info("App open ad full screen content opened."); });
    ad->OnAdFullScreenContentClosed.Add(
        []
        {
            engine::Log::Info("App open ad full screen content closed.");
            // Loading the next ad destroys this one, so it is queued instead of being done inside
            // the ad's own callback. A failed opening takes the same path.
            Queue([](AppOpenManager& self) { self.RequestAdmob(); });
        });
    ad->OnAdFullScreenContentFailed.Add(
        [](const admob::AdError& error)
        {
            engine::Log::Error("App open ad failed to open full screen content with error : " + error.ToString());
            Queue([](AppOpenManager& self) { self.RequestAdmob(); });
        });
}

void AppOpenManager::RequestMAX()
{
    MaxSdk::LoadAppOpenAd(MaxAppOpenId());
}

// At most one ad is shown, MAX first. The time is stamped before the show call and only when an ad
// is ready; with neither network ready nothing happens and no load is started.
void AppOpenManager::ShowAppOpen()
{
    const std::string unit = MaxAppOpenId();
    if (MaxSdk::IsAppOpenAdReady(unit))
    {
        unit_events::StampAdsTime();
        MaxSdk::ShowAppOpenAd(unit);
        return;
    }
    if (appOpenAd && appOpenAd->CanShowAd())
    {
        unit_events::StampAdsTime();
        appOpenAd->Show();
    }
}

// Unlike ShowAppOpen, a miss starts a MAX load, so a later call can succeed. No time is stamped
// here; for this path that happens when the ad is hidden.
bool AppOpenManager::ShowAdIfReady()
{
    const std::string unit = MaxAppOpenId();
    if (!MaxSdk::IsAppOpenAdReady(unit))
    {
        RequestMAX();
        return false;
    }
    MaxSdk::ShowAppOpenAd(unit);
    return true;
}

void AppOpenManager::SubscribeMaxHandlers()
{
    // A second set of handlers would report each impression's revenue twice.
    if (maxSubscribed) return;
    maxSubscribed = true;
    using E = sdk::max::MaxSdkCallbacks::AppOpen;
    // Only the settings' app-open unit counts (the library's MAX adapter raises the same lists); it is read on the
    // main thread.
    E::OnAdDisplayedEvent.Add(
        [](const std::string& unit, const sdk::max::AdInfo&)
        {
            Queue(
                [unit](AppOpenManager&)
                {
                    // Nearly freezes the game behind the ad: at 0.01, ten real seconds advance
                    // scaled time by 0.1 s. The hidden handler sets the scale back to 1.
                    if (unit == MaxAppOpenId()) engine::Time::SetTimeScale(SlowTimeScale);
                });
        });
    E::OnAdRevenuePaidEvent.Add(
        [](const std::string& unit, const sdk::max::AdInfo& info)
        {
            Queue(
                [unit, info](AppOpenManager&)
                {
                    if (unit == MaxAppOpenId()) unit_events::SendMaxRevenue(info);
                });
        });
    E::OnAdHiddenEvent.Add(
        [](const std::string& unit, const sdk::max::AdInfo&)
        {
            Queue(
                [unit](AppOpenManager& self)
                {
                    // Without this check, the closing of another app-open unit would restore the
                    // time scale while this ad is still covering the game.
                    if (unit != MaxAppOpenId()) return;
                    // The next ad is requested at once, then normal speed and the 0.02 s fixed
                    // step return. The stamp comes last, so the interval counts from the end of
                    // the ad and not from its start.
                    self.RequestMAX();
                    engine::Time::SetTimeScale(1);
                    engine::Time::SetFixedDeltaTime(DefaultFixedStep);
                    unit_events::StampAdsTime();
                });
        });
}

// Sends every amount it is given; the 0.5 USD limit of AdManager's function of the same name is
// not applied here.
void AppOpenManager::SendAdjustRevenueMAX(double revenue, const std::string& unitId, const std::string& placement,
                                          const std::string& networkName)
{
    unit_events::TrackAdjustRevenue(Tarn_Library::Common::AdjustConst::applovin_max_sdk, revenue, "USD", networkName,
                                    unitId, placement);
}

// Micros become whole currency units, so 1500000 is sent as 1.5. The empty texts stand for
// network, unit and placement, which this call does not receive.
void AppOpenManager::SendAdjustRevenueAdmob(double valueMicros, const std::string& currencyCode)
{
    unit_events::TrackAdjustRevenue(Tarn_Library::Common::AdjustConst::admob_sdk, valueMicros / 1000000.0, currencyCode,
                                    "", "", "");
}
