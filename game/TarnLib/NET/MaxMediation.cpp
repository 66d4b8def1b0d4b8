/*
 * Drives the five MAX ad formats through one set of templates, with FormatInfo supplying what
 * differs per format: texts, fields, event lists and SDK load call. A format's first
 * initialization subscribes to the request event and the SDK lists and then loads; after that the
 * handlers keep it going by reloading on failure, on a failed display and on close. Handlers run
 * where the SDK calls them, so they write atomics there and queue analytics and reload timers for
 * the main thread. They hold the adapter weakly, so a late event or timer finds it gone and does
 * nothing.
 */
#include "game/TarnLib/NET/MaxMediation.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Threads.h"
#include "engine/media/Screen.h"
#include "game/TarnLib/Common/Tarn_Event.h"
#include "game/TarnLib/NET/AdsManager.h"
#include "game/TarnLib/NET/FirebaseEvent.h"
#include "game/TarnLib/NET/MediationHelper.h"
#include "sdk/max/MaxSdk.h"
#include "sdk/max/MaxSdkCallbacks.h"
#include "sdk/sandbox/Sandbox.h"

namespace Tarn_Library::NET
{
namespace
{

namespace max = sdk::max;
using Common::Tarn_Event;
using Callbacks = max::MaxSdkCallbacks;

constexpr const char* MrecTag = "[MREC Max]";

// One gate for the whole process, not one per adapter, so a newly made adapter sees an SDK start
// that an earlier one asked for.
SdkStartGate sdkStarted;

// Subscribes to an SDK list and remembers how to leave it.
template <class List, class Fn> void Subscribe(List& list, std::vector<std::function<void()>>& unsubscribe, Fn fn)
{
    const sdk::sandbox::CallbackToken token = list.Add(std::move(fn));
    // The list is captured by reference and so has to outlive the adapter, whose destructor runs
    // these removers.
    unsubscribe.push_back([&list, token] { list.Remove(token); });
}

std::string RevenueLine(const char* tag, const max::AdInfo& info)
{
    // Revenue is per impression and the line shows it per thousand: 0.0025 is printed as 2.5.
    return std::string(tag) + " Revenue Paid: " + engine::ToText(info.revenue * 1000) +
           " | Network: " + info.networkName;
}

} // namespace

// ---- Per-format constants and fields -------------------------------------------------------------------------

template <> struct MaxMediation::FormatInfo<MaxMediation::Format::Interstitial>
{
    using Lists = Callbacks::Interstitial;
    static constexpr const char* tag = "[FA Max]";
    static constexpr const char* initialize = "[FA Max] Initialize Interstitial";
    // The load-failure callback brings an ErrorInfo and no AdInfo, so a failed request is reported
    // under this fixed name, while a successful one uses the format named by the SDK.
    static constexpr const char* failedFormat = "INTER";
    static auto& RequestEvent() { return Tarn_Event::MaxMediation::Interstitial::OnAdRequest; }
    // The accessors return references into the given adapter, which lets the shared templates both
    // read and change the fields of their format.
    static bool& IsInit(MaxMediation& m) { return m.isInitFA; }
    static std::atomic<int>& RetryAttempt(MaxMediation& m) { return m.interstitialRetryAttempt; }
    static std::atomic<float>& StartLoadTime(MaxMediation& m) { return m.fa_StartLoadTime; }
    static std::atomic<int>& LoadTime(MaxMediation& m) { return m.fa_LoadTime; }
    static const std::string& UnitId(const MaxMediation& m) { return m.idFAMax; }
    // Returns the live string, so a queued report carries the position current when the task runs,
    // not the one at the time of the SDK event.
    static const std::string& Placement() { return AdsManager::LastInterstitialPos; }
    static void SdkLoad(const std::string& unit) { max::MaxSdk::LoadInterstitial(unit); }
    // Read by OnAdLoaded: a successful load sets the failure count back to 0, and the next failure
    // counts as the first again.
    static constexpr bool resetsRetry = true;
};

template <> struct MaxMediation::FormatInfo<MaxMediation::Format::Rewarded>
{
    using Lists = Callbacks::Rewarded;
    static constexpr const char* tag = "[RW Max]";
    static constexpr const char* initialize = "[RW Max] Initialize Rewarded";
    static constexpr const char* failedFormat = "REWARDED";
    static auto& RequestEvent() { return Tarn_Event::MaxMediation::Rewarded::OnAdRequest; }
    static bool& IsInit(MaxMediation& m) { return m.isInitRW; }
    static std::atomic<int>& RetryAttempt(MaxMediation& m) { return m.rewardedRetryAttempt; }
    static std::atomic<float>& StartLoadTime(MaxMediation& m) { return m.rw_StartLoadTime; }
    static std::atomic<int>& LoadTime(MaxMediation& m) { return m.rw_LoadTime; }
    static const std::string& UnitId(const MaxMediation& m) { return m.idRWMax; }
    static const std::string& Placement() { return AdsManager::LastRewardedPos; }
    static void SdkLoad(const std::string& unit) { max::MaxSdk::LoadRewardedAd(unit); }
    static constexpr bool resetsRetry = true;
};

template <> struct MaxMediation::FormatInfo<MaxMediation::Format::AppOpen>
{
    using Lists = Callbacks::AppOpen;
    static constexpr const char* tag = "[AO Max]";
    static constexpr const char* initialize = "[MAX] Initialize App Open";
    static constexpr const char* failedFormat = "APPOPEN";
    static auto& RequestEvent() { return Tarn_Event::MaxMediation::AppOpen::OnAdRequest; }
    static bool& IsInit(MaxMediation& m) { return m.isInitAO; }
    static std::atomic<int>& RetryAttempt(MaxMediation& m) { return m.openAdsRetryAttempt; }
    static std::atomic<float>& StartLoadTime(MaxMediation& m) { return m.ao_StartLoadTime; }
    static std::atomic<int>& LoadTime(MaxMediation& m) { return m.ao_LoadTime; }
    static const std::string& UnitId(const MaxMediation& m) { return m.idAOMax; }
    static const std::string& Placement() { return AdsManager::LastAppOpenPos; }
    static void SdkLoad(const std::string& unit) { max::MaxSdk::LoadAppOpenAd(unit); }
    static constexpr bool resetsRetry = true;
};

// Banners are created rather than loaded, and their placement in reports is the current screen
// name, since no show call brings a position of its own.
template <> struct MaxMediation::FormatInfo<MaxMediation::Format::Banner>
{
    using Lists = Callbacks::Banner;
    static constexpr const char* tag = "[BN Max]";
    static constexpr const char* initialize = "[BN Max] Initialize Banner";
    static constexpr const char* failedFormat = "BANNER";
    static auto& RequestEvent() { return Tarn_Event::MaxMediation::Banner::OnAdRequest; }
    static bool& IsInit(MaxMediation& m) { return m.isInitBN; }
    static std::atomic<int>& RetryAttempt(MaxMediation& m) { return m.bannerRetryAttempt; }
    static std::atomic<float>& StartLoadTime(MaxMediation& m) { return m.bn_StartLoadTime; }
    static std::atomic<int>& LoadTime(MaxMediation& m) { return m.bn_LoadTime; }
    static const std::string& UnitId(const MaxMediation& m) { return m.idBNMax; }
    static const std::string& Placement() { return AdsManager::ScreenName; }
    static void SdkLoad(const std::string& unit)
    {
        // The parameter is set after the creation and for the same unit. A retry after a failed
        // load runs both calls again.
        max::MaxSdk::CreateBanner(unit, max::BannerPosition::BottomCenter);
        max::MaxSdk::SetBannerExtraParameter(unit, "adaptive_banner", "true");
    }
    // A successful load leaves the failure count alone. After two failures and a success, the next
    // failure is number 3 and its delay is worked out from 3.
    static constexpr bool resetsRetry = false;
};

template <> struct MaxMediation::FormatInfo<MaxMediation::Format::Mrec>
{
    using Lists = Callbacks::MRec;
    static constexpr const char* tag = "[MREC Max]";
    static constexpr const char* initialize = "[MAX] Initialize Mrec";
    static constexpr const char* failedFormat = "MREC";
    static auto& RequestEvent() { return Tarn_Event::MaxMediation::Mrec::OnAdRequest; }
    static bool& IsInit(MaxMediation& m) { return m.isInitMREC; }
    static std::atomic<int>& RetryAttempt(MaxMediation& m) { return m.mrecRetryAttempt; }
    static std::atomic<float>& StartLoadTime(MaxMediation& m) { return m.mrec_StartLoadTime; }
    static std::atomic<int>& LoadTime(MaxMediation& m) { return m.mrec_LoadTime; }
    static const std::string& UnitId(const MaxMediation& m) { return m.idMrecMax; }
    static const std::string& Placement() { return AdsManager::ScreenName; }
    // Created in the centre as a starting place; SetupMrec moves it once a target is known.
    static void SdkLoad(const std::string& unit) { max::MaxSdk::CreateMRec(unit, max::AdViewPosition::Centered); }
    static constexpr bool resetsRetry = false;
};

// ---- Construction and start-up -------------------------------------------------------------------------------

MaxMediation::MaxMediation(Passkey, std::string idFAMax, std::string idRWMax, std::string idBNMax, std::string idAOMax,
                           std::string idMrecMax)
    : idFAMax(std::move(idFAMax)), idRWMax(std::move(idRWMax)), idBNMax(std::move(idBNMax)),
      idAOMax(std::move(idAOMax)), idMrecMax(std::move(idMrecMax))
{
}

// The last owner can be a handler that locked its weak pointer on an SDK thread, so destruction
// has to work on either thread.
MaxMediation::~MaxMediation()
{
    // The SDK lists are left first and on the current thread, whichever it is; only the hub
    // removals depend on the thread.
    for (const auto& remove : sdkUnsubscribe)
        remove();
    if (engine::IsMainThread())
    {
        for (const auto& remove : hubUnsubscribe)
            remove();
        return;
    }
    // The hub is main-thread only; an adapter freed on the SDK thread leaves it from there.
    engine::PostToMain(
        [removals = hubUnsubscribe]
        {
            // The removers were copied into the task because the adapter no longer exists when it
            // runs. Until then the hub may still call the handler, whose weak pointer fails to
            // lock.
            for (const auto& remove : removals)
                remove();
        });
}

std::shared_ptr<MaxMediation> MaxMediation::Create(std::string idFAMax, std::string idRWMax, std::string idBNMax,
                                                   std::string idAOMax, std::string idMrecMax)
{
    // The adapter has to be owned by a shared pointer from the start, because the handlers are
    // built from weak_from_this and would otherwise hold an empty pointer.
    auto made = std::make_shared<MaxMediation>(Passkey{}, std::move(idFAMax), std::move(idRWMax), std::move(idBNMax),
                                               std::move(idAOMax), std::move(idMrecMax));
    // A weak reference to the newest adapter: it does not keep the adapter alive, and a later
    // Create replaces it.
    ins = made;
    return made;
}

std::shared_ptr<MaxMediation> MaxMediation::Ins()
{
    // Empty before the first Create and after the last owner has let go, so callers must test the
    // result.
    return ins.lock();
}

bool MaxMediation::IsInitComplete()
{
    return sdkStarted.Started();
}

void MaxMediation::InitMediation(std::function<void()> onComplete)
{
    // The gate decides from its own state and this adapter's flag whether to ask. On a refusal no
    // further handler is added and InitializeSdk is not called again.
    if (!sdkStarted.ShouldAsk(isInitMax)) return;
    // The SDK's start belongs to the device, not to this adapter: the handler stays for the sandbox's life.
    Callbacks::OnSdkInitializedEvent.Add([onComplete = std::move(onComplete)](const max::SdkConfiguration&)
                                         { sdkStarted.Open(onComplete); });
    // The key comes from the current sandbox's settings; without a sandbox this step is skipped
    // and the start goes ahead.
    if (const sdk::sandbox::Sandbox* sandbox = sdk::sandbox::Sandbox::Current())
        max::MaxSdk::SetSdkKey(sandbox->settings().maxSdkKey);
    // Comes last, so that the handler is already listening and the key already set when the SDK
    // reports.
    max::MaxSdk::InitializeSdk();
}

// ---- Loads and requests --------------------------------------------------------------------------------------

template <MaxMediation::Format F> void MaxMediation::Load()
{
    // 1.
    FormatInfo<F>::SdkLoad(FormatInfo<F>::UnitId(*this));
    // 2.
    RaiseRequest<F>();
}

// Announces a load on the main-thread hub, where OnRequest logs it and stamps its start. On the
// main thread this happens at once. A load begun on an SDK thread, such as the one after a close,
// cannot touch the hub and goes through the queue.
template <MaxMediation::Format F> void MaxMediation::RaiseRequest()
{
    using Info = FormatInfo<F>;
    if (engine::IsMainThread())
    {
        Info::RequestEvent().Invoke(Info::UnitId(*this));
        return;
    }
    // Off the main thread the start is stamped now and only the raise waits for the queue.
    Info::StartLoadTime(*this).store(MediationHelper::RealNow());
    MediationHelper::Queue(weak_from_this(),
                           [](MaxMediation& self)
                           {
                               // Tells OnRequest to keep the earlier stamp. If the queue ran 300
                               // ms after the load began, a new stamp would make the load look 300
                               // ms shorter. The flag is set and cleared within this main-thread
                               // task, so it covers this raise alone.
                               self.deferredRequestRaise = true;
                               Info::RequestEvent().Invoke(Info::UnitId(self));
                               self.deferredRequestRaise = false;
                           });
}

template <MaxMediation::Format F> void MaxMediation::OnRequest(const std::string& unitId)
{
    using Info = FormatInfo<F>;
    engine::Log::Info(std::string(Info::tag) + " Request: " + MediationHelper::UnitLabel(unitId));
    // A raise made directly on the main thread has no stamp yet and gets it here; a deferred one
    // was stamped by RaiseRequest.
    if (!deferredRequestRaise) Info::StartLoadTime(*this).store(MediationHelper::RealNow());
}

template <MaxMediation::Format F> void MaxMediation::SubscribeRequest()
{
    auto& event = FormatInfo<F>::RequestEvent();
    const engine::EventToken token = event.Add(
        [weak = weak_from_this()](const std::string& unitId)
        {
            if (const auto self = weak.lock()) self->OnRequest<F>(unitId);
        });
    // Kept apart from the SDK removers because the destructor has to run these on the main thread.
    hubUnsubscribe.push_back([&event, token] { event.Remove(token); });
}

template <MaxMediation::Format F> int MaxMediation::MeasureLoadTime()
{
    using Info = FormatInfo<F>;
    // The start and the result are atomics, so this can run on the SDK thread and again from the
    // main-thread queue. Each run overwrites the stored time with the span from the last request
    // until now.
    const int loadTime = MediationHelper::LoadTimeMs(Info::StartLoadTime(*this).load(), MediationHelper::RealNow());
    Info::LoadTime(*this).store(loadTime);
    return loadTime;
}

template <MaxMediation::Format F> void MaxMediation::ArrangeReload(int failures)
{
    // Called from the queued part of OnAdLoadFailed. The count was captured when the load failed,
    // so a success or another failure in the meantime does not alter this delay.
    MediationHelper::DelayOnHost(std::string(FormatInfo<F>::tag) + " reload",
                                 MediationHelper::RetryDelaySeconds(failures),
                                 [weak = weak_from_this()]
                                 {
                                     // The timer holds no ownership: if the adapter goes away
                                     // during the delay, the reload is dropped.
                                     if (const auto self = weak.lock()) self->Load<F>();
                                 });
}

// ---- Full-screen formats -------------------------------------------------------------------------------------

void MaxMediation::InitializeInterstitial()
{
    InitializeFullScreen<Format::Interstitial>();
}

void MaxMediation::InitializeRWAds()
{
    InitializeFullScreen<Format::Rewarded>();
}

void MaxMediation::InitializeAOAds()
{
    InitializeFullScreen<Format::AppOpen>();
}

template <MaxMediation::Format F> void MaxMediation::InitializeFullScreen()
{
    using Info = FormatInfo<F>;
    // An empty id means the format is not in use. The flag makes repeated calls harmless; a second
    // round of subscriptions would report each event twice.
    if (Info::UnitId(*this).empty() || Info::IsInit(*this)) return;
    Info::IsInit(*this) = true;
    // Both subscriptions come before the load. On the main thread Load raises the request event
    // immediately, so without the first one the start time would not be stamped, and without the
    // second the result could be missed.
    SubscribeRequest<F>();
    SubscribeFullScreen<F>();
    Load<F>();
    engine::Log::Info(Info::initialize);
}

template <MaxMediation::Format F> void MaxMediation::SubscribeShared()
{
    using Lists = typename FormatInfo<F>::Lists;
    const std::weak_ptr<MaxMediation> weak = weak_from_this();
    // Locking gives a strong reference for the length of the handler, so the adapter cannot be
    // freed in the middle of it by its owner on another thread.
    Subscribe(Lists::OnAdLoadedEvent, sdkUnsubscribe,
              [weak](const std::string& unit, const max::AdInfo& info)
              {
                  if (const auto self = weak.lock()) self->OnAdLoaded<F>(unit, info);
              });
    Subscribe(Lists::OnAdLoadFailedEvent, sdkUnsubscribe,
              [weak](const std::string& unit, const max::ErrorInfo& error)
              {
                  if (const auto self = weak.lock()) self->OnAdLoadFailed<F>(unit, error);
              });
    Subscribe(Lists::OnAdClickedEvent, sdkUnsubscribe,
              [weak](const std::string& unit, const max::AdInfo& info)
              {
                  if (const auto self = weak.lock()) self->OnAdClicked<F>(unit, info);
              });
    Subscribe(Lists::OnAdRevenuePaidEvent, sdkUnsubscribe,
              [weak](const std::string& unit, const max::AdInfo& info)
              {
                  if (const auto self = weak.lock()) self->OnAdRevenuePaid<F>(unit, info);
              });
}

template <MaxMediation::Format F> void MaxMediation::SubscribeFullScreen()
{
    using Lists = typename FormatInfo<F>::Lists;
    const std::weak_ptr<MaxMediation> weak = weak_from_this();
    SubscribeShared<F>();
    Subscribe(Lists::OnAdDisplayedEvent, sdkUnsubscribe,
              [weak](const std::string&, const max::AdInfo& info)
              {
                  // Nothing of the adapter is used here, so testing for its end is enough and no
                  // strong reference is taken.
                  if (weak.expired()) return;
                  engine::Log::Info(std::string(FormatInfo<F>::tag) + " Displayed: " + info.placement);
              });
    Subscribe(Lists::OnAdDisplayFailedEvent, sdkUnsubscribe,
              [weak](const std::string& unit, const max::ErrorInfo& error, const max::AdInfo& info)
              {
                  if (const auto self = weak.lock()) self->OnAdDisplayFailed<F>(unit, error, info);
              });
    Subscribe(Lists::OnAdHiddenEvent, sdkUnsubscribe,
              [weak](const std::string&, const max::AdInfo& info)
              {
                  if (const auto self = weak.lock()) self->OnAdHidden<F>(info);
              });
    // Only the rewarded instance compiles this branch, so the event lists of the other formats
    // need no reward event.
    if constexpr (F == Format::Rewarded)
        Subscribe(Lists::OnAdReceivedRewardEvent, sdkUnsubscribe,
                  [weak](const std::string&, const max::Reward&, const max::AdInfo& info)
                  {
                      if (const auto self = weak.lock()) self->OnRewardReceived(info);
                  });
}

bool MaxMediation::IsInterstitialReady() const
{
    return max::MaxSdk::IsInterstitialReady(idFAMax);
}

bool MaxMediation::IsRWReady() const
{
    // Without an id the answer is false and the SDK is not asked about an empty unit.
    return !idRWMax.empty() && max::MaxSdk::IsRewardedAdReady(idRWMax);
}

bool MaxMediation::IsAOReady() const
{
    return !idAOMax.empty() && max::MaxSdk::IsAppOpenAdReady(idAOMax);
}

void MaxMediation::ShowInterstitial()
{
    // Raised before the SDK call, so listeners hear of the full-screen ad before it can cover the
    // game. Rewarded shows do the same, while ShowAppOpen goes straight to the SDK.
    Tarn_Event::Common::CallFullScreenAd.Invoke();
    max::MaxSdk::ShowInterstitial(idFAMax);
}

void MaxMediation::ShowRewarded()
{
    Tarn_Event::Common::CallFullScreenAd.Invoke();
    max::MaxSdk::ShowRewardedAd(idRWMax);
}

void MaxMediation::ShowAppOpen()
{
    max::MaxSdk::ShowAppOpenAd(idAOMax);
}

// ---- SDK-thread handlers -------------------------------------------------------------------------------------

template <MaxMediation::Format F> void MaxMediation::OnAdLoaded(const std::string& unit, const max::AdInfo& info)
{
    using Info = FormatInfo<F>;
    // Measured first, before logging and other work can add to the time.
    const int loadTime = MeasureLoadTime<F>();
    if constexpr (F == Format::Banner)
    {
        const bool autoShow = BN_IsAutoShow.load();
        engine::Log::Info(engine::FormatComposite("[BN Max] Loaded: {0} in {1}s, Latency {2}, Auto show {3}",
                                                  info.placement, loadTime, info.latencyMillis, autoShow));
        // Has to be set before ShowBanner, which marks the banner as showing only when it is
        // loaded.
        isLoadedBannerMax.store(true);
        // Runs directly on the thread of the SDK callback, without the queue; the banner flags are
        // atomics for that reason.
        if (autoShow) ShowBanner();
    }
    else
    {
        engine::Log::Info(std::string(Info::tag) + engine::FormatComposite(" Loaded: {0} in {1}s, Latency {2}",
                                                                           info.placement, loadTime,
                                                                           info.latencyMillis));
    }
    if constexpr (Info::resetsRetry) Info::RetryAttempt(*this).store(0);

    // Analytics belongs to the main thread, so the report is queued. The unit and info are copied,
    // because the handler's references cannot be relied on after it returns.
    MediationHelper::Queue(weak_from_this(),
                           [unit, info, loadTime](MaxMediation& self)
                           {
                               int reported = loadTime;
                               if constexpr (F == Format::Mrec)
                               {
                                   // The MREC flag changes on the main thread, so a ShowMrec that
                                   // runs before this task does not yet count the ad as loaded.
                                   self.isLoadedMrecMax.store(true);
                                   // The MREC time is taken again and so includes the wait in the
                                   // queue: a load of 800 ms whose task runs 50 ms later is
                                   // reported as 850. The other formats report the time measured
                                   // in the handler.
                                   reported = self.MeasureLoadTime<F>();
                               }
                               FirebaseEvent::LogEventAdRequest(info.adFormat, AdPlatform, info.networkName, unit, true,
                                                                reported);
                           });
}

template <MaxMediation::Format F>
void MaxMediation::OnAdLoadFailed(const std::string& unit, const max::ErrorInfo& error)
{
    using Info = FormatInfo<F>;
    const int loadTime = MeasureLoadTime<F>();
    engine::Log::Info(std::string(Info::tag) +
                      engine::FormatComposite(" Failed to load with error code: {0} in {1}s, Latency {2}",
                                              max::ToString(error.code), loadTime, error.latencyMillis));
    // The banner flag drops at once on the SDK thread, while the MREC flag waits for the queued
    // task below.
    if constexpr (F == Format::Banner) isLoadedBannerMax.store(false);
    // The atomic increment returns the new value, so the first failure passes 1 to the delay
    // calculation. The number is captured by value for the queued task.
    const int failures = ++Info::RetryAttempt(*this);

    MediationHelper::Queue(weak_from_this(),
                           [unit, loadTime, failures](MaxMediation& self)
                           {
                               // Scheduled before the report and from the main thread, since the
                               // delay runs on the host.
                               self.ArrangeReload<F>(failures);
                               int reported = loadTime;
                               if constexpr (F == Format::Mrec)
                               {
                                   self.isLoadedMrecMax.store(false);
                                   reported = self.MeasureLoadTime<F>();
                               }
                               // The network name is left empty, because no network delivered an
                               // ad.
                               FirebaseEvent::LogEventAdRequest(Info::failedFormat, AdPlatform, "", unit, false,
                                                                reported);
                           });
}

template <MaxMediation::Format F>
void MaxMediation::OnAdDisplayFailed(const std::string& unit, const max::ErrorInfo& error, const max::AdInfo& info)
{
    using Info = FormatInfo<F>;
    engine::Log::Info(std::string(Info::tag) + " Failed to display with error code: " + max::ToString(error.code));
    // The replacement load starts at once, without the retry delay and without raising the failure
    // count, since showing failed and not loading.
    Load<F>();
    MediationHelper::Queue(weak_from_this(),
                           [unit, info](MaxMediation&)
                           {
                               // A value of 0 is under the revenue cap, so the failed show is
                               // reported as long as the network name is not empty.
                               FirebaseEvent::LogEventAdImpression(info.adFormat, AdPlatform, info.networkName, unit,
                                                                   Info::Placement(), false, 0, "");
                           });
}

template <MaxMediation::Format F> void MaxMediation::OnAdClicked(const std::string& unit, const max::AdInfo& info)
{
    using Info = FormatInfo<F>;
    engine::Log::Info(std::string(Info::tag) + " Clicked: " + info.placement);
    // The placement is read inside the task, on the main thread, and not copied in the SDK
    // callback.
    MediationHelper::Queue(
        weak_from_this(), [unit, info](MaxMediation&)
        { FirebaseEvent::LogEventAdClick(info.adFormat, AdPlatform, info.networkName, unit, Info::Placement()); });
}

template <MaxMediation::Format F> void MaxMediation::OnAdHidden(const max::AdInfo& info)
{
    using Info = FormatInfo<F>;
    engine::Log::Info(std::string(Info::tag) + " Hidden: " + info.placement);
    if (AdsManager* host = AdsManager::Ins())
    {
        // Only raises a flag, as this may be an SDK thread; what follows a closed interstitial is
        // left to whoever reads it on the host.
        if constexpr (F == Format::Interstitial) host->isFAHidden.store(true);
        // The close time is recorded for rewarded and app-open ads too, not just for
        // interstitials.
        host->LastTimeAd.store(MediationHelper::RealNow());
    }
    else
    {
        engine::Log::Error(std::string(Info::tag) + " Hidden: no AdsManager to take the close");
    }
    // Loads the next ad even when no host took the close, so a missing AdsManager does not stop
    // the cycle.
    Load<F>();
}

template <MaxMediation::Format F> void MaxMediation::OnAdRevenuePaid(const std::string& unit, const max::AdInfo& info)
{
    using Info = FormatInfo<F>;
    engine::Log::Info(RevenueLine(Info::tag, info));
    MediationHelper::Queue(weak_from_this(),
                           [unit, info](MaxMediation&)
                           {
                               // Interstitials and rewarded ads are counted on the revenue event,
                               // not on display. The count comes before the report and does not
                               // depend on it, so an impression dropped by the revenue cap still
                               // counts.
                               if constexpr (F == Format::Interstitial) AdsManager::SetInterstitialCount();
                               if constexpr (F == Format::Rewarded) AdsManager::SetRewardCount();
                               FirebaseEvent::LogEventAdImpression(info.adFormat, AdPlatform, info.networkName, unit,
                                                                   Info::Placement(), true, info.revenue,
                                                                   RevenueCurrency);
                           });
}

template <MaxMediation::Format F>
void MaxMediation::OnAdExpandedOrCollapsed(const std::string& unit, const max::AdInfo& info, bool expanded)
{
    using Info = FormatInfo<F>;
    engine::Log::Info(std::string(Info::tag) + (expanded ? " Expanded: " : " Collapsed: ") + info.placement);
    // Banner changes are only logged; the MREC goes on to analytics. The handler is shared because
    // both formats have the same expand and collapse events.
    if constexpr (F != Format::Mrec) return;
    MediationHelper::Queue(weak_from_this(),
                           [unit, info, expanded](MaxMediation&)
                           {
                               // Both functions have the same signature, so one call below serves
                               // either event.
                               const auto log =
                                   expanded ? &FirebaseEvent::LogEventAdExpanded : &FirebaseEvent::LogEventAdCollapsed;
                               log(info.adFormat, AdPlatform, info.networkName, unit, AdsManager::ScreenName);
                           });
}

void MaxMediation::OnRewardReceived(const max::AdInfo& info)
{
    engine::Log::Info("[RW Max] Received Reward: " + info.placement);
    // The reward itself is not granted here: the handler sets an atomic flag on the host and
    // returns. Without a host there is nowhere to keep the flag, and the reward is only logged as
    // an error.
    if (AdsManager* host = AdsManager::Ins())
        host->isGetReward.store(true);
    else
        engine::Log::Error("[RW Max] Received Reward: no AdsManager to run the reward");
}

// ---- Banner --------------------------------------------------------------------------------------------------

void MaxMediation::InitializeBNAds()
{
    using Info = FormatInfo<Format::Banner>;
    if (idBNMax.empty() || isInitBN) return;
    // Cleared before subscribing and loading; done later, it could wipe out a result already
    // delivered on the SDK thread.
    isLoadedBannerMax.store(false);
    isInitBN = true;
    SubscribeRequest<Format::Banner>();
    SubscribeView<Format::Banner>();
    LoadBannerAd();
    engine::Log::Info(Info::initialize);
}

// Adds the expand and collapse events to the shared ones. Banner and MREC have no close that
// starts a new load, so the hidden and display-failed lists are not joined here.
template <MaxMediation::Format F> void MaxMediation::SubscribeView()
{
    using Lists = typename FormatInfo<F>::Lists;
    const std::weak_ptr<MaxMediation> weak = weak_from_this();
    SubscribeShared<F>();
    Subscribe(Lists::OnAdExpandedEvent, sdkUnsubscribe,
              [weak](const std::string& unit, const max::AdInfo& info)
              {
                  if (const auto self = weak.lock()) self->OnAdExpandedOrCollapsed<F>(unit, info, true);
              });
    Subscribe(Lists::OnAdCollapsedEvent, sdkUnsubscribe,
              [weak](const std::string& unit, const max::AdInfo& info)
              {
                  if (const auto self = weak.lock()) self->OnAdExpandedOrCollapsed<F>(unit, info, false);
              });
}

void MaxMediation::ShowBanner()
{
    max::MaxSdk::ShowBanner(idBNMax);
    // Before a load the SDK is still asked to show, but the showing flag stays as it was. The flag
    // therefore means shown with an ad loaded, not merely requested.
    if (isLoadedBannerMax.load()) isShowingBannerMax.store(true);
}

void MaxMediation::HiddenBanner()
{
    max::MaxSdk::HideBanner(idBNMax);
    // The loaded flag is kept, so a later ShowBanner can mark the banner as showing again without
    // a new load.
    isShowingBannerMax.store(false);
}

void MaxMediation::DestroyBanner()
{
    max::MaxSdk::DestroyBanner(idBNMax);
    isShowingBannerMax.store(false);
}

// ---- MREC ----------------------------------------------------------------------------------------------------

void MaxMediation::InitializeMRECAds()
{
    using Info = FormatInfo<Format::Mrec>;
    if (idMrecMax.empty() || isInitMREC) return;
    isLoadedMrecMax.store(false);
    isInitMREC = true;
    SubscribeRequest<Format::Mrec>();
    SubscribeView<Format::Mrec>();
    LoadMrec();
    engine::Log::Info(Info::initialize);
}

void MaxMediation::ShowMrec(const engine::SceneObject* target, const engine::Camera* camera)
{
    max::MaxSdk::ShowMRec(idMrecMax);
    // The same rule as for the banner: the showing flag is raised only when an ad has been loaded.
    if (isLoadedMrecMax.load()) isShowingMrecMax.store(true);
    // Without a target the ad is shown wherever it last stood, which is the centre if it has not
    // been moved.
    if (target != nullptr) SetupMrec(MediationHelper::ScreenPointOf(*target, camera));
}

void MaxMediation::UpdateMrecPos(const engine::SceneObject* target, const engine::Camera* camera)
{
    if (target == nullptr) return;
    SetupMrec(MediationHelper::ScreenPointOf(*target, camera));
}

engine::Vector2 MaxMediation::GetMrecSize() const
{
    return MediationHelper::MrecSize(MrecTag);
}

void MaxMediation::HiddenMrec()
{
    max::MaxSdk::HideMRec(idMrecMax);
    isShowingMrecMax.store(false);
}

void MaxMediation::DestroyMrec()
{
    max::MaxSdk::DestroyMRec(idMrecMax);
    isShowingMrecMax.store(false);
}

void MaxMediation::SetupMrec(const engine::Vector2& screenPoint)
{
    const std::optional<engine::Vector2> pos = GetPos(screenPoint);
    // No usable position means the ad stays where it is instead of jumping to a default place.
    if (!pos) return;
    // 3.
    max::MaxSdk::UpdateMRecPosition(idMrecMax, pos->x, pos->y);
}

std::optional<engine::Vector2> MaxMediation::GetPos(const engine::Vector2& screenPoint) const
{
    // Placed within the safe area: its left and top insets move the origin.
    const engine::Rect safe = engine::Screen::safeArea();
    // The top inset is what remains of the height above the safe area, whose y counts from the
    // bottom. With a height of 2400, a safe height of 2200 and y 80, it is 2400 - 2200 - 80 = 120.
    const float height = static_cast<float>(engine::Screen::height());
    return MediationHelper::MrecTopLeft(MrecTag, screenPoint, safe.x, height - safe.height - safe.y);
}

// ---- Debug texts ---------------------------------------------------------------------------------------------

std::string MaxMediation::GetInfoAd(const max::AdInfo* adInfo)
{
    if (adInfo == nullptr) return "AdInfo is null";
    const max::AdInfo& i = *adInfo;
    // The eCPM is the impression revenue times 1000, as in RevenueLine. The waterfall pointer may
    // be null and then reads as "null", so the text can be built from partly filled info.
    return "AdUnitId: " + i.adUnitIdentifier + "\n  AdFormat: " + i.adFormat + "\n  NetworkName: " + i.networkName +
           "\n  NetworkPlacement: " + i.networkPlacement + "\n  Placement: " + i.placement +
           "\n  CreativeId: " + i.creativeIdentifier + "\n" +
           engine::FormatComposite("  eCPM: {0}\n", i.revenue * 1000) + "  RevenuePrecision: " + i.revenuePrecision +
           "\n" + engine::FormatComposite("  LatencyMillis: {0}\n", i.latencyMillis) + "  DspName: " + i.dspName +
           "\n  WaterfallInfo: " + (i.waterfallInfo ? i.waterfallInfo->ToString() : std::string("null"));
}

std::string MaxMediation::GetInfoError(const max::ErrorInfo* errorInfo)
{
    // Null is answered with a fixed text, as in GetInfoAd, so a log call can pass on what it has
    // without testing it first.
    if (errorInfo == nullptr) return "ErrorInfo is null";
    const max::ErrorInfo& e = *errorInfo;
    return engine::FormatComposite("Code: {0}\n", max::ToString(e.code)) + "  Message: " + e.message + "\n" +
           engine::FormatComposite("  MediatedNetworkErrorCode: {0}\n", e.mediatedNetworkErrorCode) +
           "  MediatedNetworkErrorMessage: " + e.mediatedNetworkErrorMessage +
           "\n  AdLoadFailureInfo: " + e.adLoadFailureInfo + "\n" +
           engine::FormatComposite("  LatencyMillis: {0}\n", e.latencyMillis) +
           "  WaterfallInfo: " + (e.waterfallInfo ? e.waterfallInfo->ToString() : std::string("null"));
}

} // namespace Tarn_Library::NET
