/*
 * Loads, shows and reports AdMob ads for three full-screen formats and two view formats through
 * shared templates, with a traits struct per format supplying its fields, texts, events and unit
 * id. The public methods run on the main thread; SDK callbacks log at once and hand reports and
 * flag changes to the main thread through MediationHelper::Queue. Full-screen ads are loaded again
 * after a close, a failed show or a failed load, whereas views are requested when shown. Callbacks
 * hold weak pointers, so a late answer does not touch a destroyed adapter. Create the adapter
 * first, start the SDK with InitMediation, then initialize the formats.
 */
#include "game/TarnLib/NET/AdmobMediation.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "game/TarnLib/Common/MotiqManager.h"
#include "game/TarnLib/Common/Tarn_Event.h"
#include "game/TarnLib/Common/Tarn_SETUP.h"
#include "game/TarnLib/NET/AdsManager.h"
#include "game/TarnLib/NET/FirebaseEvent.h"
#include "game/TarnLib/NET/MediationHelper.h"
#include "sdk/admob/MobileAds.h"

#include <cmath>
#include <limits>

namespace Tarn_Library::NET
{
namespace
{

namespace admob = sdk::admob;
using Common::Tarn_Event;

// One gate shared by all adapters in the process. The SDK's started state therefore outlives a
// single adapter, and IsInitComplete can be static.
SdkStartGate sdkStarted;

constexpr const char* MrecTag = "[MREC Admob]";
// How long isOpenAdsJustOpened stays set after an app-open ad has closed or failed to show,
// counted from that moment and not from the opening.
constexpr float AppOpenBlockSeconds = 5;
// Written back after an app-open pause whatever step was in force before it.
constexpr float DefaultFixedStep = 0.02f;

// Filled by position in the traits below, so a new or moved field must be changed in all three
// initializers. The fields are nearly all plain text and the compiler would not notice two swapped
// ones.
struct FullScreenTexts
{
    const char* tag;
    const char* adFormat;
    const char* initialize;
    const char* loadFailed;
    const char* loaded;
    const char* paid;
    const char* impression;
    const char* clicked;
    const char* opened;
    const char* closed;
    const char* showFailed;
    bool showFailedWithError; // the failed-show line ends with the error's text
};

// Also filled by position. Note that loaded comes before loadFailed here, while FullScreenTexts
// has them the other way round; copying a block from one kind to the other would swap the two
// messages.
struct ViewTexts
{
    const char* adFormat;
    const char* loading;
    const char* loaded;
    const char* loadFailed;
    const char* paid;
    const char* impression;
    const char* clicked;
    const char* opened;
    const char* closed;
    const char* hide;
    const char* destroy;
};

// Gives an empty source name when the response carries no loaded adapter, so callers can report
// without a check of their own.
std::string SourceOf(const admob::ResponseInfo& info)
{
    const auto& loaded = info.GetLoadedAdapterResponseInfo();
    return loaded ? loaded->adSourceName : std::string();
}

// The SDK's micros in currency units, computed in single precision.
float CurrencyUnits(const admob::AdValue& value)
{
    // For example 2500 micros become 0.0025. A float holds whole numbers exactly only up to
    // 16777216, so amounts above about 16.78 units may lose their last micros.
    return static_cast<float>(value.valueMicros) / 1000000.0f;
}

// Converting NaN or an out-of-range float to int is undefined in C++, so those cases are settled
// first. 12.9 gives 12, -3.7 gives -3, and 3e9 gives 2147483647. The upper test uses >= because
// the largest int rounds up to 2147483648 as a float, which is already out of range.
int TruncToInt(float value)
{
    if (std::isnan(value)) return 0;
    if (value >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

} // namespace

// ---- Per-format constants and fields -------------------------------------------------------------------------

template <> struct AdmobMediation::FullScreenFormat<AdmobMediation::FullScreen::Interstitial>
{
    using Ad = admob::InterstitialAd;
    using Events = Tarn_Event::AdmobMediation::Interstitial;
    static constexpr FullScreenTexts texts{"[FA Admob]",
                                           "INTER",
                                           "[FA Admob] Initialize Interstitial",
                                           "[FA Admob] Interstitial ad failed to load an ad with error : ",
                                           "[FA Admob] Interstitial ad loaded with response : ",
                                           "[FA Admob] Revenue Paid: ",
                                           "[FA Admob] recorded an impression.",
                                           "[FA Admob] was clicked.",
                                           "[FA Admob] full screen content opened.",
                                           "[FA Admob] full screen content closed.",
                                           "[FA Admob] failed to open full screen content.",
                                           false};
    // Returns the holder, not the ad. Callers go through load, exchange and store because SDK
    // callbacks replace the ad while the main thread may be asking for it.
    static auto& Field(AdmobMediation& m) { return m._interstitialAd; }
    static const auto& Field(const AdmobMediation& m) { return m._interstitialAd; }
    static bool& IsInit(AdmobMediation& m) { return m.isInitFA; }
    static int& RetryAttempt(AdmobMediation& m) { return m.fa_RetryAttempt; }
    static float& StartLoadTime(AdmobMediation& m) { return m.fa_StartLoadTime; }
    static int& LoadTime(AdmobMediation& m) { return m.fa_LoadTime; }
    static const std::string& UnitId(const AdmobMediation& m) { return m.idFA; }
    // Read when a report is made, so it names the position the facade holds at that moment, not
    // the one at load time.
    static const std::string& Placement() { return AdsManager::LastInterstitialPos; }
};

template <> struct AdmobMediation::FullScreenFormat<AdmobMediation::FullScreen::Rewarded>
{
    using Ad = admob::RewardedAd;
    using Events = Tarn_Event::AdmobMediation::Rewarded;
    static constexpr FullScreenTexts texts{"[RW Admob]",
                                           "REWARDED",
                                           "[RW Admob] Initialize Rewarded",
                                           "[RW Admob] Rewarded ad failed to load: ",
                                           "[RW Admob] Rewarded ad loaded with response: ",
                                           "[RW Admob] Rewarded Ad Revenue Paid: ",
                                           "[RW Admob] Rewarded impression recorded.",
                                           "[RW Admob] Rewarded ad clicked.",
                                           "[RW Admob] Rewarded fullscreen opened.",
                                           "[RW Admob] Rewarded fullscreen closed.",
                                           "[RW Admob] Rewarded fullscreen failed to open: ",
                                           true};
    static auto& Field(AdmobMediation& m) { return m._rewardedAd; }
    static const auto& Field(const AdmobMediation& m) { return m._rewardedAd; }
    static bool& IsInit(AdmobMediation& m) { return m.isInitRW; }
    static int& RetryAttempt(AdmobMediation& m) { return m.rw_RetryAttempt; }
    static float& StartLoadTime(AdmobMediation& m) { return m.rw_StartLoadTime; }
    static int& LoadTime(AdmobMediation& m) { return m.rw_LoadTime; }
    static const std::string& UnitId(const AdmobMediation& m) { return m.idRW; }
    static const std::string& Placement() { return AdsManager::LastRewardedPos; }
};

template <> struct AdmobMediation::FullScreenFormat<AdmobMediation::FullScreen::AppOpen>
{
    using Ad = admob::AppOpenAd;
    using Events = Tarn_Event::AdmobMediation::AppOpen;
    static constexpr FullScreenTexts texts{"[AO Admob]",
                                           "APPOPEN",
                                           "[AO Admob] Initialize App Open",
                                           "[AO Admob] App Open ad failed to load: ",
                                           "[AO Admob] App Open ad loaded with response: ",
                                           "[AO Admob] Revenue Paid: ",
                                           "[AO Admob] recorded an impression.",
                                           "[AO Admob] was clicked.",
                                           "[AO Admob] full screen content opened.",
                                           "[AO Admob] full screen content closed.",
                                           "[AO Admob] failed to open full screen content.",
                                           false};
    static auto& Field(AdmobMediation& m) { return m._appOpenAd; }
    static const auto& Field(const AdmobMediation& m) { return m._appOpenAd; }
    static bool& IsInit(AdmobMediation& m) { return m.isInitAO; }
    static int& RetryAttempt(AdmobMediation& m) { return m.ao_RetryAttempt; }
    static float& StartLoadTime(AdmobMediation& m) { return m.ao_StartLoadTime; }
    static int& LoadTime(AdmobMediation& m) { return m.ao_LoadTime; }
    static const std::string& UnitId(const AdmobMediation& m) { return m.idAO; }
    static const std::string& Placement() { return AdsManager::LastAppOpenPos; }
};

template <> struct AdmobMediation::ViewFormat<AdmobMediation::View::Banner>
{
    using Events = Tarn_Event::AdmobMediation::Banner;
    static constexpr ViewTexts texts{"BANNER",
                                     "[BN Admob] Loading banner ad.",
                                     "[BN Admob] Banner view loaded an ad with response : ",
                                     "[BN Admob] Banner view failed to load an ad with error : ",
                                     "[BN Admob] Revenue Paid: ",
                                     "[BN Admob] recorded an impression.",
                                     "[BN Admob] was clicked.",
                                     "[BN Admob] full screen content opened.",
                                     "[BN Admob] full screen content closed.",
                                     "[BN Admob] Hide banner view.",
                                     "[BN Admob] Destroying banner view."};
    // A plain shared pointer, unlike the holders of the full-screen ads. It may be read and
    // replaced on the main thread only; the SDK handlers work with a weak pointer of their own
    // instead of this field.
    static std::shared_ptr<admob::BannerView>& Field(AdmobMediation& m) { return m._bannerView; }
    static bool& IsLoaded(AdmobMediation& m) { return m.isLoadedBanner; }
    static bool& IsHiding(AdmobMediation& m) { return m.isHidingBanner; }
    static float& StartLoadTime(AdmobMediation& m) { return m.bn_StartLoadTime; }
    static int& LoadTime(AdmobMediation& m) { return m.bn_LoadTime; }
    static const std::string& UnitId(const AdmobMediation& m) { return m.idBN; }
    // Views report the current screen name, where the full-screen formats report the last position
    // kept for them by the facade.
    static const std::string& Placement() { return AdsManager::ScreenName; }
};

template <> struct AdmobMediation::ViewFormat<AdmobMediation::View::Mrec>
{
    using Events = Tarn_Event::AdmobMediation::Mrec;
    static constexpr ViewTexts texts{"MREC",
                                     "[MREC Admob] Loading mrec ad.",
                                     "[MREC Admob] view loaded an ad with response : ",
                                     "[MREC Admob] view failed to load an ad with error : ",
                                     "[MREC Admob] Revenue Paid: ",
                                     "[MREC Admob] recorded an impression.",
                                     "[MREC Admob] was clicked.",
                                     "[MREC Admob] full screen content opened.",
                                     "[MREC Admob] full screen content closed.",
                                     "[Mrec Admob] Hide mrec view.",
                                     "[Mrec Admob] Destroying mrec view."};
    static std::shared_ptr<admob::BannerView>& Field(AdmobMediation& m) { return m._mrecView; }
    static bool& IsLoaded(AdmobMediation& m) { return m.isLoadedMrec; }
    static bool& IsHiding(AdmobMediation& m) { return m.isHidingMrec; }
    static float& StartLoadTime(AdmobMediation& m) { return m.mrec_StartLoadTime; }
    static int& LoadTime(AdmobMediation& m) { return m.mrec_LoadTime; }
    static const std::string& UnitId(const AdmobMediation& m) { return m.idMrec; }
    static const std::string& Placement() { return AdsManager::ScreenName; }
};

namespace
{

// The handlers the full-screen ads and the views take alike: revenue, impression, click and opened content, each
// logged on the SDK thread and reported on the main thread. `sourceOf` gives the served source, on the SDK thread.
template <class Format, class Target, class SourceFn>
void AddSharedHandlers(Target& target, const std::weak_ptr<AdmobMediation>& weak, SourceFn sourceOf)
{
    target.OnAdPaid.Add(
        [weak, sourceOf](const admob::AdValue& value)
        {
            if (weak.expired()) return;
            const float units = CurrencyUnits(value);
            engine::Log::Info(Format::texts.paid + engine::ToText(units));
            // The source is read here, while the callback runs, and travels with the queued step.
            // Reading it inside the step would be too late for a view, which may carry a different
            // ad by then.
            MediationHelper::Queue(weak,
                                   [source = sourceOf(), value, units](AdmobMediation& self)
                                   {
                                       const std::string& unitId = Format::UnitId(self);
                                       // The impression goes to analytics from the paid callback
                                       // because the revenue is known only here. The impression
                                       // callback below just raises its event; logging there as
                                       // well would count one impression twice.
                                       FirebaseEvent::LogEventAdImpression(
                                           Format::texts.adFormat, AdmobMediation::AdPlatform, source, unitId,
                                           Format::Placement(), true, units, value.currencyCode);
                                       Format::Events::OnAdPaid.Invoke(unitId, value);
                                   });
        });
    target.OnAdImpressionRecorded.Add(
        [weak]
        {
            if (weak.expired()) return;
            engine::Log::Info(Format::texts.impression);
            MediationHelper::Queue(weak, [](AdmobMediation& self)
                                   { Format::Events::OnAdImpressionRecorded.Invoke(Format::UnitId(self)); });
        });
    target.OnAdClicked.Add(
        [weak, sourceOf]
        {
            if (weak.expired()) return;
            engine::Log::Info(Format::texts.clicked);
            MediationHelper::Queue(weak,
                                   [source = sourceOf()](AdmobMediation& self)
                                   {
                                       // The unit id is taken from the adapter inside the queued
                                       // step, so only the source has to be carried over from the
                                       // SDK thread.
                                       const std::string& unitId = Format::UnitId(self);
                                       FirebaseEvent::LogEventAdClick(Format::texts.adFormat,
                                                                      AdmobMediation::AdPlatform, source, unitId,
                                                                      Format::Placement());
                                       Format::Events::OnAdClicked.Invoke(unitId);
                                   });
        });
    target.OnAdFullScreenContentOpened.Add(
        [weak]
        {
            if (weak.expired()) return;
            engine::Log::Info(Format::texts.opened);
            MediationHelper::Queue(weak, [](AdmobMediation& self)
                                   { Format::Events::OnAdFullScreenContentOpened.Invoke(Format::UnitId(self)); });
        });
}

// The answer to a format's load, on the main thread: the load time stored, the hub raise and the request record.
template <class Format> void ReportLoadAnswer(AdmobMediation& self, const admob::ResponseInfo& info)
{
    const std::string& unitId = Format::UnitId(self);
    // Measures from the start time that Load or RequestView recorded on the main thread. Both
    // answer variants use the same start, so failed requests get a duration too.
    const int loadTime = MediationHelper::LoadTimeMs(Format::StartLoadTime(self), MediationHelper::RealNow());
    // Stored before the event is raised, so a listener that reads the field sees the time of this
    // load and not of the previous one.
    Format::LoadTime(self) = loadTime;
    Format::Events::OnAdLoaded.Invoke(unitId, info);
    FirebaseEvent::LogEventAdRequest(Format::texts.adFormat, AdmobMediation::AdPlatform, SourceOf(info), unitId, true,
                                     loadTime);
}

template <class Format> void ReportLoadAnswer(AdmobMediation& self, const admob::LoadAdError& error)
{
    const std::string& unitId = Format::UnitId(self);
    const int loadTime = MediationHelper::LoadTimeMs(Format::StartLoadTime(self), MediationHelper::RealNow());
    Format::LoadTime(self) = loadTime;
    Format::Events::OnAdLoadFailed.Invoke(unitId, error);
    // No adapter served the request, so the source stays empty and the success argument is false;
    // the duration is still reported.
    FirebaseEvent::LogEventAdRequest(Format::texts.adFormat, AdmobMediation::AdPlatform, "", unitId, false, loadTime);
}

} // namespace

// ---- Construction and start-up -------------------------------------------------------------------------------

AdmobMediation::AdmobMediation(Passkey, std::string idFA, std::string idRW, std::string idBN, std::string idAO,
                               std::string idMrec)
    : idFA(std::move(idFA)), idRW(std::move(idRW)), idBN(std::move(idBN)), idAO(std::move(idAO)),
      idMrec(std::move(idMrec))
{
}

// In test mode all five given ids are dropped, empty ones included, and the MREC shares the
// banner's test unit. The adapter must be owned by a shared_ptr from the start because its
// callbacks are built on weak_from_this().
std::shared_ptr<AdmobMediation> AdmobMediation::Create(std::string idFA, std::string idRW, std::string idBN,
                                                       std::string idAO, std::string idMrec)
{
    namespace test = admob::TestAdUnits;
    std::shared_ptr<AdmobMediation> made =
        Common::Tarn_SETUP::UseAdmobTestID()
            ? std::make_shared<AdmobMediation>(Passkey{}, test::Interstitial, test::Rewarded, test::Banner,
                                               test::AppOpen, test::Banner)
            : std::make_shared<AdmobMediation>(Passkey{}, std::move(idFA), std::move(idRW), std::move(idBN),
                                               std::move(idAO), std::move(idMrec));
    // Ins() locks this reference, so it does not keep the adapter alive: the caller has to hold
    // the returned pointer. A later Create takes over the place of the earlier adapter.
    ins = made;
    return made;
}

std::shared_ptr<AdmobMediation> AdmobMediation::Ins()
{
    return ins.lock();
}

bool AdmobMediation::IsInitComplete()
{
    return sdkStarted.Started();
}

void AdmobMediation::InitMediation(std::function<void()> onComplete)
{
    // When the gate declines, the method returns without calling onComplete. Callers should not
    // count on one callback per call.
    if (!sdkStarted.ShouldAsk(isInit)) return;
    // The callback captures no adapter, only onComplete. Whoever passes onComplete must therefore
    // check that its own objects still exist, as AdmobCoreMediation does with its Ref.
    admob::MobileAds::Initialize([onComplete = std::move(onComplete)](const admob::InitializationStatus&)
                                 { sdkStarted.Open(onComplete); });
}

// ---- Full-screen formats -------------------------------------------------------------------------------------

void AdmobMediation::InitializeInterstitial()
{
    InitializeFormat<FullScreen::Interstitial>();
}

void AdmobMediation::InitializeRewarded()
{
    InitializeFormat<FullScreen::Rewarded>();
}

void AdmobMediation::InitializeAppOpen()
{
    InitializeFormat<FullScreen::AppOpen>();
}

bool AdmobMediation::IsInterstitialReady() const
{
    return IsFormatReady<FullScreen::Interstitial>();
}

bool AdmobMediation::IsRWReady() const
{
    return IsFormatReady<FullScreen::Rewarded>();
}

bool AdmobMediation::IsAppOpenReady() const
{
    return IsFormatReady<FullScreen::AppOpen>();
}

template <AdmobMediation::FullScreen F> void AdmobMediation::InitializeFormat()
{
    using Format = FullScreenFormat<F>;
    // An empty unit id switches the format off for good, and the flag makes repeated calls
    // harmless to a running load. Without it, a second call would go to Load and destroy an ad
    // that is ready to show.
    if (Format::UnitId(*this).empty() || Format::IsInit(*this)) return;
    Format::IsInit(*this) = true;
    Load<F>();
    engine::Log::Info(Format::texts.initialize);
}

template <AdmobMediation::FullScreen F> bool AdmobMediation::IsFormatReady() const
{
    // Takes a shared copy first, so the ad stays alive between the null test and CanShowAd() even
    // if a reload swaps the field in between.
    const auto ad = FullScreenFormat<F>::Field(*this).load();
    return ad != nullptr && ad->CanShowAd();
}

void AdmobMediation::ShowInterstitial()
{
    // Raised before the ad is looked up, so listeners hear of the attempt even when nothing is
    // shown. ShowRewarded does the same; ShowAppOpen does not raise it.
    Tarn_Event::Common::CallFullScreenAd.Invoke();
    const auto ad = _interstitialAd.load();
    // Only a missing ad is caught here. Whether a loaded one can still be shown is answered by
    // IsInterstitialReady(), which the caller should ask first.
    if (ad == nullptr)
    {
        engine::Log::Warning("[FA Admob] ShowInterstitial without a loaded interstitial: nothing shown");
        return;
    }
    ad->Show();
}

void AdmobMediation::ShowRewarded()
{
    Tarn_Event::Common::CallFullScreenAd.Invoke();
    const auto ad = _rewardedAd.load();
    if (ad == nullptr)
    {
        engine::Log::Warning("[RW Admob] ShowRewarded without a loaded rewarded ad: nothing shown");
        return;
    }
    // The reward arrives through the callback given to Show, separately from the close handler
    // attached at load time. The weak pointer lets it do nothing if the adapter is destroyed while
    // the ad is on screen.
    ad->Show(
        [weak = weak_from_this()](const admob::Reward& reward)
        {
            if (const auto self = weak.lock()) self->OnReward(reward);
        });
}

void AdmobMediation::ShowAppOpen()
{
    // 1.
    const auto ad = _appOpenAd.load();
    // Tested before the game is paused and the flags change. An ad that cannot be shown thus
    // leaves the time scale and the block untouched.
    if (ad == nullptr || !ad->CanShowAd()) return;
    // Without a live host for the close-wait routine nothing would end the pause, so the game is not paused then.
    AdsManager* host = MediationHelper::Host("[AO Admob] app-open pause");
    if (host != nullptr && !host->isActiveAndEnabled())
    {
        engine::Log::Error("[AO Admob] app-open pause: the AdsManager is inactive; skipped");
        host = nullptr;
    }
    // 2.
    if (host != nullptr) engine::Time::SetTimeScale(0);
    // 3. A clear armed by an earlier close must not end this show's block early.
    openAdsJustOpenedClear.Kill();
    // Starts the block at the moment of showing. It is cleared only by the delay that
    // OnFullScreenEnded arms, so it covers the whole time on screen plus the seconds after it.
    isOpenAdsJustOpened = true;
    // Must be reset before the wait routine starts. A true left over from the previous app-open ad
    // would satisfy the routine immediately and let the game run on behind the new one.
    isOpenAdsClose = false;
    // 4.
    if (host != nullptr) host->StartRoutine(WaitOpenAdsClose(weak_from_this()));
    // 5.
    ad->Show();
}

engine::Routine AdmobMediation::WaitOpenAdsClose(std::weak_ptr<AdmobMediation> weak)
{
    // Named, not a temporary of the co_await: GCC 12 destroys such a temporary twice when the routine is ended
    // while it waits (its host destroyed), which would release the adapter's weak count twice.
    const std::function<bool()> closed = [weak]
    {
        const auto self = weak.lock();
        // A destroyed adapter counts as closed. Otherwise nobody could set the flag any more and
        // the game would stay at time scale 0.
        return self == nullptr || self->isOpenAdsClose;
    };
    engine::WaitAwaiter untilClosed = engine::WaitUntil(closed);
    co_await untilClosed;
    // Sets the scale to 1 and does not restore an earlier value. This runs after a failed show as
    // well, because that path sets isOpenAdsClose too.
    engine::Time::SetTimeScale(1);
    engine::Time::SetFixedDeltaTime(DefaultFixedStep);
}

void AdmobMediation::ArmOpenAdsJustOpenedClear()
{
    // Restarts the countdown instead of letting two run. With closes at 10 s and 13 s, the block
    // ends at 18 s; the first timer would have ended it at 15 s.
    openAdsJustOpenedClear.Kill();
    openAdsJustOpenedClear = Common::MotiqManager::Ins().TweenDelay(
        AppOpenBlockSeconds,
        [weak = weak_from_this()]
        {
            if (const auto self = weak.lock()) self->isOpenAdsJustOpened = false;
        },
        false);
}

// Runs on the main thread at start-up and for delayed reloads, and in the SDK's own callback after
// a close or failed show. Exchanging the field with null makes the format not ready at once and
// hands the old ad to exactly one caller, so two overlapping loads cannot both destroy it. The
// unit id must not be empty, which InitializeFormat has checked before the first load.
template <AdmobMediation::FullScreen F> void AdmobMediation::Load()
{
    using Format = FullScreenFormat<F>;
    using Ad = typename Format::Ad;
    const std::weak_ptr<AdmobMediation> weak = weak_from_this();
    // 1.
    if (const std::shared_ptr<Ad> old = Format::Field(*this).exchange(nullptr)) old->Destroy();
    // 2.
    Ad::Load(Format::UnitId(*this), admob::AdRequest{},
             [weak](std::shared_ptr<Ad> ad, std::optional<admob::LoadAdError> error)
             {
                 // The strong pointer is held for the whole call, so the adapter cannot disappear
                 // halfway through handling the answer.
                 if (const auto self = weak.lock()) self->OnLoadAnswer<F>(std::move(ad), error);
             });
    // 3.
    MediationHelper::Queue(weak,
                           [](AdmobMediation& self)
                           {
                               // Queued instead of done directly because Load may be running in an
                               // SDK callback, while the time fields and event listeners belong to
                               // the main thread.
                               Format::StartLoadTime(self) = MediationHelper::RealNow();
                               Format::Events::OnAdRequest.Invoke(Format::UnitId(self));
                           });
}

template <AdmobMediation::FullScreen F, class Ad>
void AdmobMediation::OnLoadAnswer(std::shared_ptr<Ad> ad, const std::optional<admob::LoadAdError>& error)
{
    using Format = FullScreenFormat<F>;
    // 1.
    if (error || ad == nullptr)
    {
        // An answer with neither error nor ad is turned into an error with code -1. Logging, the
        // reload and the request report can then treat it like an ordinary failure.
        const admob::LoadAdError failure =
            error ? *error : admob::LoadAdError(-1, admob::kErrorDomain, "The SDK answered without an ad.", {});
        engine::Log::Error(Format::texts.loadFailed + failure.ToString());
        MediationHelper::Queue(weak_from_this(), [failure](AdmobMediation& self) { self.OnLoadFailed<F>(failure); });
        return;
    }
    // 2. The handlers are attached before the ad is published, so a shown ad always reports.
    const admob::ResponseInfo info = ad->GetResponseInfo();
    engine::Log::Info(Format::texts.loaded + info.ToString());
    // Decided at compile time per format, so the rewarded ad goes through its own registration
    // method and the other two use the template directly.
    if constexpr (F == FullScreen::Rewarded)
        RegisterRewardedEventHandlers(*ad);
    else
        RegisterEventHandlers<F>(*ad);
    // From here on the ready checks can see the ad, possibly before the queued OnLoaded has raised
    // the load event. Code that polls for readiness must not assume the event came first.
    Format::Field(*this).store(std::move(ad));
    MediationHelper::Queue(weak_from_this(), [info](AdmobMediation& self) { self.OnLoaded<F>(info); });
}

// Increments the failure count and lets it determine the reload delay: the first failure passes 1
// to RetryDelaySeconds, the second 2. The reload is scheduled before the failure is reported, so
// it does not depend on what the listeners do. Runs on the main thread, queued by OnLoadAnswer.
template <AdmobMediation::FullScreen F> void AdmobMediation::OnLoadFailed(const admob::LoadAdError& error)
{
    using Format = FullScreenFormat<F>;
    // 1.
    const int failures = ++Format::RetryAttempt(*this);
    // 2.
    MediationHelper::DelayOnHost(std::string(Format::texts.tag) + " reload",
                                 MediationHelper::RetryDelaySeconds(failures),
                                 [weak = weak_from_this()]
                                 {
                                     // The adapter is looked up again when the delay ends; if it
                                     // is gone by then, the reload is dropped.
                                     if (const auto self = weak.lock()) self->Load<F>();
                                 });
    // 3.
    ReportLoadAnswer<Format>(*this, error);
}

template <AdmobMediation::FullScreen F> void AdmobMediation::OnLoaded(const admob::ResponseInfo& info)
{
    // Only reports. The ad itself was already published in OnLoadAnswer, so nothing here may be
    // needed for showing it.
    ReportLoadAnswer<FullScreenFormat<F>>(*this, info);
}

template <AdmobMediation::FullScreen F> void AdmobMediation::RegisterEventHandlers(admob::FullScreenAd& ad)
{
    using Format = FullScreenFormat<F>;
    const std::weak_ptr<AdmobMediation> weak = weak_from_this();
    // Read once, as each load brings a new ad object with its own handlers. The copy stays usable
    // after the reload has destroyed the ad, when the queued reports still need the name.
    const std::string source = SourceOf(ad.GetResponseInfo());

    AddSharedHandlers<Format>(ad, weak, [source] { return source; });
    ad.OnAdFullScreenContentClosed.Add(
        [weak, source]
        {
            // A strong pointer is needed here, unlike in the shared handlers, because Load is
            // called on the adapter directly in this callback.
            const auto self = weak.lock();
            if (self == nullptr) return;
            engine::Log::Info(Format::texts.closed);
            // Asks for the next ad at once, without waiting for the main thread to run again. It
            // also takes the finished ad out of the field, so the format is not ready until the
            // new one has loaded.
            self->Load<F>();
            // The empty optional marks a normal close; the failure handler below passes its error
            // to the same method.
            MediationHelper::Queue(weak, [source](AdmobMediation& s) { s.OnFullScreenEnded<F>(source, std::nullopt); });
        });
    ad.OnAdFullScreenContentFailed.Add(
        [weak, source](const admob::AdError& error)
        {
            const auto self = weak.lock();
            if (self == nullptr) return;
            if (Format::texts.showFailedWithError)
                engine::Log::Info(Format::texts.showFailed + error.ToString());
            else
                engine::Log::Info(Format::texts.showFailed);
            // A failed show uses up the ad like a close does, so a new one is requested here as
            // well, without the growing delay that failed loads get.
            self->Load<F>();
            MediationHelper::Queue(weak, [source, error](AdmobMediation& s) { s.OnFullScreenEnded<F>(source, error); });
        });
}

// Adds nothing to the common handlers: the reward itself is delivered by the callback that
// ShowRewarded passes to Show.
void AdmobMediation::RegisterRewardedEventHandlers(admob::FullScreenAd& ad)
{
    RegisterEventHandlers<FullScreen::Rewarded>(ad);
}

template <AdmobMediation::FullScreen F>
void AdmobMediation::OnFullScreenEnded(const std::string& source, const std::optional<admob::AdError>& showError)
{
    using Format = FullScreenFormat<F>;
    const std::string& unitId = Format::UnitId(*this);
    // A failed show takes its own path and returns early. It neither moves LastTimeAd nor marks
    // the interstitial as hidden, since no ad was seen.
    if (showError)
    {
        if constexpr (F == FullScreen::AppOpen)
        {
            // Releases WaitOpenAdsClose. It has to happen on failure too, or the pause that
            // ShowAppOpen began would have no end.
            isOpenAdsClose = true;
            ArmOpenAdsJustOpenedClear();
        }
        // Logged as an impression with success false, revenue 0 and no currency. Successful
        // impressions are logged by the paid handler instead.
        FirebaseEvent::LogEventAdImpression(Format::texts.adFormat, AdPlatform, source, unitId, Format::Placement(),
                                            false, 0, "");
        Format::Events::OnAdFullScreenContentFailed.Invoke(unitId, *showError);
        return;
    }
    if constexpr (F == FullScreen::AppOpen)
    {
        isOpenAdsClose = true;
        ArmOpenAdsJustOpenedClear();
    }
    if (AdsManager* host = MediationHelper::Host(std::string(Format::texts.tag) + " close"))
    {
        // Written before the close event is raised, so a listener that checks the time since the
        // last ad already sees this one. Both fields on the host are written through store().
        host->LastTimeAd.store(MediationHelper::RealNow());
        if constexpr (F == FullScreen::Interstitial) host->isFAHidden.store(true);
    }
    Format::Events::OnAdFullScreenContentClosed.Invoke(unitId);
}

// Sets the facade's reward flag directly in the callback and does not wait for the queue, so the
// flag cannot be held up behind other queued steps. Only the event for listeners is queued.
// Without an AdsManager the flag is lost and an error is logged, but the event is still raised.
void AdmobMediation::OnReward(const admob::Reward& reward)
{
    engine::Log::Info("[RW Admob] Received Reward");
    if (AdsManager* host = AdsManager::Ins())
        host->isGetReward.store(true);
    else
        engine::Log::Error("[RW Admob] Received Reward: no AdsManager to run the reward");
    MediationHelper::Queue(weak_from_this(), [reward](AdmobMediation& self)
                           { Tarn_Event::AdmobMediation::Rewarded::OnPlayerReceivedReward.Invoke(self.idRW, reward); });
}

// ---- Banner --------------------------------------------------------------------------------------------------

void AdmobMediation::InitializeBNAds()
{
    // Works once per adapter: later calls leave the existing view and its flags as they are. An
    // empty id keeps the banner off.
    if (idBN.empty() || isInitBN) return;
    isLoadedBanner = false;
    isHidingBanner = false;
    isInitBN = true;
    CreateBannerView();
    // The view exists already, so ShowBannerAd goes straight to the request and a single load
    // results. Without auto-show the view stays empty until ShowBannerAd is called.
    if (BN_IsAutoShow) ShowBannerAd();
}

void AdmobMediation::CreateBannerView()
{
    // 1.
    engine::Log::Info("[BN Admob] Creating banner view");
    // 2.
    if (_bannerView) DestroyBnAd();
    // 3.
    _bannerView = admob::BannerView::Create(
        idBN, admob::AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(admob::AdSize::FullWidth),
        admob::AdPosition::Bottom);
    // Must follow the assignment of _bannerView, because the listeners are attached to the view in
    // that field. No load has been requested yet at this point, so no answer can be missed.
    ListenToBnAdEvents();
}

void AdmobMediation::ShowBannerAd()
{
    // The function runs only if there is no view, for example after DestroyBnAd().
    ShowView<View::Banner>([this] { CreateBannerView(); });
}

void AdmobMediation::HiddenBanner()
{
    HideView<View::Banner>();
}

void AdmobMediation::DestroyBnAd()
{
    DestroyView<View::Banner>();
}

void AdmobMediation::ListenToBnAdEvents()
{
    ListenToViewEvents<View::Banner>();
}

// ---- MREC ----------------------------------------------------------------------------------------------------

void AdmobMediation::InitializeMRECAds()
{
    // Unlike the banner, this creates no view and requests nothing. The position depends on the
    // target object, which is first known in ShowMrecAd.
    if (idMrec.empty() || isInitMrec) return;
    isLoadedMrec = false;
    isHidingMrec = false;
    isInitMrec = true;
}

void AdmobMediation::ShowMrecAd(const engine::SceneObject& targetObj, const engine::Camera* camera)
{
    // The captures by reference hold because ShowView calls the function before it returns. The
    // position is computed only when a view is created; to move an existing one, call
    // UpdateMrecPos.
    ShowView<View::Mrec>([&] { CreateMrecView(GetMrecPos(targetObj, camera)); });
}

void AdmobMediation::UpdateMrecPos(const engine::SceneObject& targetObj, const engine::Camera* camera)
{
    // Moves are ignored until the ad has loaded. A caller that follows a moving target has to call
    // again afterwards.
    if (!_mrecView || !isLoadedMrec) return;
    const std::optional<engine::Vector2> pos = GetMrecPos(targetObj, camera);
    // Without a usable position the view stays where it is, in contrast to creation, which falls
    // back to the centre.
    if (!pos) return;
    engine::Log::Info(engine::FormatComposite("[MREC Admob] update pos to {0}",
                                              "(" + engine::ToText(pos->x) + ", " + engine::ToText(pos->y) + ")"));
    _mrecView->SetPosition(TruncToInt(pos->x), TruncToInt(pos->y));
}

engine::Vector2 AdmobMediation::GetMrecSize() const
{
    return MediationHelper::MrecSize(MrecTag);
}

void AdmobMediation::HiddenMrec()
{
    HideView<View::Mrec>();
}

void AdmobMediation::DestroyMrecAd()
{
    DestroyView<View::Mrec>();
}

void AdmobMediation::CreateMrecView(const std::optional<engine::Vector2>& pos)
{
    // 1.
    engine::Log::Info("[Mrec Admob] Creating mrec view");
    // Destroying first also clears the loaded and hidden flags, so the new view does not inherit
    // the state of the old one.
    if (_mrecView) DestroyMrecAd();
    // 2.
    if (!pos)
    {
        engine::Log::Warning("[MREC] Create MRec without a position: centred on the screen");
        _mrecView = admob::BannerView::Create(idMrec, admob::AdSize::MediumRectangle(), admob::AdPosition::Center);
    }
    else
    {
        // Fractions are cut off, not rounded: 100.9 becomes 100. UpdateMrecPos converts the same
        // way, so an unchanged position does not shift the view.
        const int x = TruncToInt(pos->x);
        const int y = TruncToInt(pos->y);
        engine::Log::Info(engine::FormatComposite("[MREC] Create MRec at pos: {0}, {1}", x, y));
        // 3.
        _mrecView = admob::BannerView::Create(idMrec, admob::AdSize::MediumRectangle(), x, y);
    }
    // Attached for both ways of creating the view, and before ShowView goes on to request the ad.
    ListenToMrecAdEvents();
}

// Works in two steps: the target's screen point first, then the top-left corner of the MREC for
// that point. Only the second step can come back empty, and the callers treat that in their own
// ways.
std::optional<engine::Vector2> AdmobMediation::GetMrecPos(const engine::SceneObject& targetObj,
                                                          const engine::Camera* camera) const
{
    // 1.
    const engine::Vector2 screen = MediationHelper::ScreenPointOf(targetObj, camera);
    // 2.
    return ConvertScreenPosToMrecPos(screen);
}

std::optional<engine::Vector2> AdmobMediation::ConvertScreenPosToMrecPos(const engine::Vector2& screenPos) const
{
    return MediationHelper::MrecTopLeft(MrecTag, screenPos);
}

void AdmobMediation::ListenToMrecAdEvents()
{
    ListenToViewEvents<View::Mrec>();
}

// ---- Views ---------------------------------------------------------------------------------------------------

template <AdmobMediation::View V> void AdmobMediation::ShowView(const std::function<void()>& create)
{
    using Format = ViewFormat<V>;
    std::shared_ptr<admob::BannerView>& view = Format::Field(*this);
    // 1.
    if (Format::IsHiding(*this) && view)
    {
        // A hidden view is simply shown again: no new ad is requested, no request event is raised
        // and the load time stays. A view that is not hidden falls through to the request below,
        // so showing it twice asks for a second ad in the same view.
        Format::IsHiding(*this) = false;
        view->Show();
        return;
    }
    // 2.
    if (!view) create();
    // 3.
    RequestView<V>();
}

template <AdmobMediation::View V> void AdmobMediation::HideView()
{
    using Format = ViewFormat<V>;
    const std::shared_ptr<admob::BannerView>& view = Format::Field(*this);
    // A view that is still loading is not hidden by this call; the hidden flag stays false, and
    // the next ShowView requests an ad instead of only showing the view.
    if (!view || !Format::IsLoaded(*this)) return;
    Format::IsHiding(*this) = true;
    engine::Log::Info(Format::texts.hide);
    view->Hide();
}

template <AdmobMediation::View V> void AdmobMediation::DestroyView()
{
    using Format = ViewFormat<V>;
    // Taken by reference because the reset at the end must empty the adapter's field and not a
    // local copy.
    std::shared_ptr<admob::BannerView>& view = Format::Field(*this);
    if (!view) return;
    // Both flags describe the view being destroyed. A hidden flag left set would make ShowView
    // treat the next view as one that only needs showing.
    Format::IsLoaded(*this) = false;
    Format::IsHiding(*this) = false;
    engine::Log::Info(Format::texts.destroy);
    view->Destroy();
    // Emptying the field makes the next ShowView create a new view. Load answers still queued for
    // this one no longer match the field and leave the flags alone.
    view.reset();
}

template <AdmobMediation::View V> void AdmobMediation::RequestView()
{
    using Format = ViewFormat<V>;
    engine::Log::Info(Format::texts.loading);
    // Requires a view in the field. ShowView guarantees that by calling create() first, and both
    // create functions assign one.
    Format::Field(*this)->LoadAd(admob::AdRequest{});
    // Set directly, where Load uses the queue, because views are requested on the main thread
    // only.
    Format::StartLoadTime(*this) = MediationHelper::RealNow();
    Format::Events::OnAdRequest.Invoke(Format::UnitId(*this));
}

template <AdmobMediation::View V> void AdmobMediation::ListenToViewEvents()
{
    using Format = ViewFormat<V>;
    const std::shared_ptr<admob::BannerView>& view = Format::Field(*this);
    const std::weak_ptr<AdmobMediation> weak = weak_from_this();
    // The handlers are stored in the view itself, so a strong pointer in them would form a cycle
    // and the view would never be freed.
    const std::weak_ptr<admob::BannerView> weakView = view;
    // The served source of the view's current ad; read on the SDK thread (the view guards it).
    const auto sourceOf = [weakView]
    {
        const auto v = weakView.lock();
        return v ? SourceOf(v->GetResponseInfo()) : std::string();
    };

    view->OnBannerAdLoaded.Add(
        [weak, weakView]
        {
            const auto v = weakView.lock();
            if (weak.expired() || v == nullptr) return;
            const admob::ResponseInfo info = v->GetResponseInfo();
            engine::Log::Info(Format::texts.loaded + info.ToString());
            // Passes the view along as a strong pointer. It stays alive until the step has run, so
            // its address cannot be reused by a newer view and the comparison in OnViewLoaded is
            // reliable.
            MediationHelper::Queue(weak, [v, info](AdmobMediation& self) { self.OnViewLoaded<V>(v, info); });
        });
    view->OnBannerAdLoadFailed.Add(
        [weak](const admob::LoadAdError& error)
        {
            if (weak.expired()) return;
            engine::Log::Error(Format::texts.loadFailed + error.ToString());
            MediationHelper::Queue(weak, [error](AdmobMediation& self) { self.OnViewLoadFailed<V>(error); });
        });
    AddSharedHandlers<Format>(*view, weak, sourceOf);
    // Attached apart from the shared handlers because the two kinds differ here: for a view the
    // close only raises an event, while a full-screen ad also loads its successor.
    view->OnAdFullScreenContentClosed.Add(
        [weak]
        {
            if (weak.expired()) return;
            engine::Log::Info(Format::texts.closed);
            MediationHelper::Queue(weak, [](AdmobMediation& self)
                                   { Format::Events::OnAdFullScreenContentClosed.Invoke(Format::UnitId(self)); });
        });
}

template <AdmobMediation::View V>
void AdmobMediation::OnViewLoaded(const std::shared_ptr<admob::BannerView>& view, const admob::ResponseInfo& info)
{
    using Format = ViewFormat<V>;
    // A view destroyed or replaced since it loaded leaves the current view's flags alone.
    if (Format::Field(*this) == view)
    {
        Format::IsHiding(*this) = false;
        Format::IsLoaded(*this) = true;
    }
    // Reported even if the view has been replaced since, because the request was made and answered
    // all the same.
    ReportLoadAnswer<Format>(*this, info);
}

template <AdmobMediation::View V> void AdmobMediation::OnViewLoadFailed(const admob::LoadAdError& error)
{
    // No reload is scheduled here, unlike for the full-screen formats, and the view stays in its
    // field. The next ShowView sends a new request through that same view.
    ReportLoadAnswer<ViewFormat<V>>(*this, error);
}

// ---- Debug texts ---------------------------------------------------------------------------------------------

std::string AdmobMediation::GetAdRev(const admob::AdValue* adValue)
{
    // Accepts null, so the debug text can be built before any revenue has been reported. The
    // amount goes through the same single-precision conversion as the analytics value.
    if (adValue == nullptr) return "AdValue is null";
    return engine::FormatComposite("  Revenue: {0}{1}", CurrencyUnits(*adValue), adValue->currencyCode);
}

std::string AdmobMediation::GetInfoAd(const admob::ResponseInfo* info)
{
    if (info == nullptr) return "AdInfo is null";
    const auto& loaded = info->GetLoadedAdapterResponseInfo();
    // A response without a loaded adapter gets a text of its own, so it can be told apart from a
    // missing response.
    if (!loaded) return "AdapterResponseInfo is null";
    std::string text = "=== Adapter Response Info ===\n";
    text += "AdapterClassName: " + loaded->adapterClassName + "\n";
    text += "AdSourceId: " + loaded->adSourceId + "\n";
    text += "AdSourceName: " + loaded->adSourceName + "\n";
    text += "AdSourceInstanceId: " + loaded->adSourceInstanceId + "\n";
    text += "AdSourceInstanceName: " + loaded->adSourceInstanceName + "\n";
    text += "AdUnitMapping:\n";
    // A missing mapping prints "null", while an existing but empty one leaves the heading with
    // nothing below it.
    if (loaded->adUnitMapping)
        for (const auto& [key, value] : *loaded->adUnitMapping)
            text += "  " + key + " => " + value + "\n";
    else
        text += "  null\n";
    text += engine::FormatComposite("LatencyMillis: {0}", loaded->latencyMillis) + "\n";
    text += "AdError: " + (loaded->adError ? loaded->adError->GetMessage() : std::string("null")) + "\n";
    text += engine::FormatComposite("ToString(): {0}", loaded->ToString());
    return text;
}

} // namespace Tarn_Library::NET
