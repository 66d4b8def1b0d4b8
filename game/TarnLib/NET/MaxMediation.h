#pragma once
// The ad library's wrapper of the AppLovin MAX SDK for the MAX core: the SDK start-up, the full-screen formats
// interstitial (FA), rewarded (RW) and app-open (AO) with loads, back-off, load times, shows and analytics, and the
// banner (BN) and MREC views with the MREC placed over a target.
//
// Threads: MAX raises its events on its worker thread. There the adapter logs, measures load times, changes its retry
// counters and loaded-banner flag, starts reloads, asks for the auto-shown banner and sets the facade's isGetReward,
// isFAHidden and LastTimeAd (all atomics). Analytics, the facade's counters, the back-off and every hub raise are
// queued through AdsManager::AdsEnqueueCallback and run on the main thread in queue order; a load started off the
// main thread stamps its start at the call and queues its request raise. SDK handlers and queued work hold the
// adapter weakly. Every public operation except the static and counter reads is for the main thread.

#include "engine/core/Math.h"
#include "game/TarnLib/NET/MediationHelper.h"
#include "sdk/max/MaxTypes.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine
{
class Camera;
class SceneObject;
} // namespace engine

namespace Tarn_Library::NET
{

class MaxMediation : public std::enable_shared_from_this<MaxMediation>
{
    struct Passkey
    {
    };

public:
    static constexpr const char* AdPlatform = "applovin_max_sdk";
    static constexpr const char* RevenueCurrency = "USD";
    // The MREC in density-independent points.
    static constexpr float MrecWidth = MediationHelper::MrecWidth, MrecHeight = MediationHelper::MrecHeight;

    // ---- Construction and start-up ------------------------------------------------------------------------------
    // A new adapter, which becomes Ins.
    static std::shared_ptr<MaxMediation> Create(std::string idFAMax, std::string idRWMax, std::string idBNMax,
                                                std::string idAOMax, std::string idMrecMax);
    // The adapter made last, or none once it is gone. Main thread.
    static std::shared_ptr<MaxMediation> Ins();
    // The MAX SDK reported that it started. Set on the SDK thread; a new sandbox (a new device) starts it false.
    static bool IsInitComplete();

    // Hands the keys file's SDK key to the SDK (never logged) and starts it once; onComplete is queued for the main
    // thread when the SDK reports that it started. Nothing (onComplete never runs) when the SDK has started already
    // or this adapter asked before.
    void InitMediation(std::function<void()> onComplete);

    const std::string idFAMax, idRWMax, idBNMax, idAOMax, idMrecMax; // fixed at construction, read on any thread

    // ---- Interstitial, rewarded and app-open -------------------------------------------------------------------
    // Subscribes the format's handlers and loads once; nothing with an empty unit id or when already done.
    void InitializeInterstitial();
    void InitializeRWAds();
    void InitializeAOAds();
    bool IsInterstitialReady() const; // asks the SDK, also for an empty id
    bool IsRWReady() const;           // false for an empty id
    bool IsAOReady() const;           // false for an empty id
    // Raise Tarn_Event::Common::CallFullScreenAd, then ask the SDK to show; the facade checks readiness first.
    void ShowInterstitial();
    void ShowRewarded();
    // Asks the SDK to show the app-open ad without a readiness test (an ad that is not loaded fails to display).
    void ShowAppOpen();
    int InterstitialRetryAttempt() const { return interstitialRetryAttempt.load(); }
    int RewardedRetryAttempt() const { return rewardedRetryAttempt.load(); }
    int OpenAdsRetryAttempt() const { return openAdsRetryAttempt.load(); }

    // ---- Banner (bottom centre, adaptive) -----------------------------------------------------------------------
    std::atomic<bool> BN_IsAutoShow{false}; // show as soon as it loads; set by the MAX core, read on the SDK thread
    void InitializeBNAds();
    bool IsBNReady() const { return !idBNMax.empty() && isLoadedBannerMax.load(); }
    void ShowBanner(); // also from the SDK thread (auto-show)
    void HiddenBanner();
    void DestroyBanner(); // a destroyed banner still reports ready until a load fails
    int BannerRetryAttempt() const { return bannerRetryAttempt.load(); }
    bool IsLoadedBannerMax() const { return isLoadedBannerMax.load(); }
    bool IsShowingBannerMax() const { return isShowingBannerMax.load(); }

    // ---- MREC (300 x 250 points, centred on a target) ---------------------------------------------------------
    void InitializeMRECAds();
    bool IsMRECReady() const { return !idMrecMax.empty() && isLoadedMrecMax.load(); }
    // Shows the MREC; with a target, centres it on the target as seen by the camera (none: the target's world
    // position read as screen pixels). Without a target it stays where it was.
    void ShowMrec(const engine::SceneObject* target, const engine::Camera* camera);
    void ShowMrec(const engine::SceneObject* target) { ShowMrec(target, nullptr); }
    // The placement of the show without the show; nothing without a target.
    void UpdateMrecPos(const engine::SceneObject* target, const engine::Camera* camera);
    void UpdateMrecPos(const engine::SceneObject* target) { UpdateMrecPos(target, nullptr); }
    // 300 x 250 times the screen density, in screen pixels; (0, 0) (logged) for a density of 0 or less.
    engine::Vector2 GetMrecSize() const;
    void HiddenMrec();
    void DestroyMrec(); // a destroyed MREC still reports ready until a load fails
    int MrecRetryAttempt() const { return mrecRetryAttempt.load(); }
    bool IsLoadedMrecMax() const { return isLoadedMrecMax.load(); }
    bool IsShowingMrecMax() const { return isShowingMrecMax.load(); }

    // Load times of the last attempts, ms.
    int FaLoadTime() const { return fa_LoadTime.load(); }
    int RwLoadTime() const { return rw_LoadTime.load(); }
    int AoLoadTime() const { return ao_LoadTime.load(); }
    int BnLoadTime() const { return bn_LoadTime.load(); }
    int MrecLoadTime() const { return mrec_LoadTime.load(); }

    // ---- Debug texts -------------------------------------------------------------------------------------------
    static std::string GetInfoAd(const sdk::max::AdInfo* adInfo);          // "AdInfo is null" without one
    static std::string GetInfoError(const sdk::max::ErrorInfo* errorInfo); // "ErrorInfo is null" without one

    MaxMediation(Passkey, std::string idFAMax, std::string idRWMax, std::string idBNMax, std::string idAOMax,
                 std::string idMrecMax);
    ~MaxMediation();
    MaxMediation(const MaxMediation&) = delete;
    MaxMediation& operator=(const MaxMediation&) = delete;

private:
    enum class Format
    {
        Interstitial,
        Rewarded,
        AppOpen,
        Banner,
        Mrec,
    };
    template <Format F> struct FormatInfo; // per-format constants and fields (MaxMediation.cpp)

    template <Format F> void InitializeFullScreen();
    template <Format F> void SubscribeRequest();
    template <Format F> void SubscribeShared(); // load answers, clicks and revenue
    template <Format F> void SubscribeFullScreen();
    template <Format F> void SubscribeView(); // banner and MREC
    // The format's own load (LoadInterstitial, LoadRewardedAd, LoadOpenAds, LoadBannerAd, LoadMrec).
    template <Format F> void Load();
    template <Format F> void RaiseRequest();
    template <Format F> void OnRequest(const std::string& unitId);
    template <Format F> int MeasureLoadTime();
    template <Format F> void ArrangeReload(int failures);

    void LoadBannerAd() { Load<Format::Banner>(); }
    void LoadMrec() { Load<Format::Mrec>(); }

    // SDK-thread handlers.
    template <Format F> void OnAdLoaded(const std::string& unit, const sdk::max::AdInfo& info);
    template <Format F> void OnAdLoadFailed(const std::string& unit, const sdk::max::ErrorInfo& error);
    template <Format F>
    void OnAdDisplayFailed(const std::string& unit, const sdk::max::ErrorInfo& error, const sdk::max::AdInfo& info);
    template <Format F> void OnAdClicked(const std::string& unit, const sdk::max::AdInfo& info);
    template <Format F> void OnAdHidden(const sdk::max::AdInfo& info);
    template <Format F> void OnAdRevenuePaid(const std::string& unit, const sdk::max::AdInfo& info);
    template <Format F>
    void OnAdExpandedOrCollapsed(const std::string& unit, const sdk::max::AdInfo& info, bool expanded);
    void OnRewardReceived(const sdk::max::AdInfo& info);

    void SetupMrec(const engine::Vector2& screenPoint);
    std::optional<engine::Vector2> GetPos(const engine::Vector2& screenPoint) const;

    static inline std::weak_ptr<MaxMediation> ins; // main thread

    // Main thread.
    bool isInitMax = false;
    bool isInitAO = false, isInitFA = false, isInitRW = false, isInitBN = false, isInitMREC = false;
    bool deferredRequestRaise = false; // a request raised by the queue after a load off the main thread

    // Written on the SDK thread, read anywhere. Start stamps are real s since start-up; load times ms.
    std::atomic<int> interstitialRetryAttempt{0}; // reset by a successful load
    std::atomic<float> fa_StartLoadTime{0};
    std::atomic<int> fa_LoadTime{0};
    std::atomic<int> rewardedRetryAttempt{0};
    std::atomic<float> rw_StartLoadTime{0};
    std::atomic<int> rw_LoadTime{0};
    std::atomic<int> bannerRetryAttempt{0}; // never reset
    std::atomic<bool> isLoadedBannerMax{false};
    std::atomic<bool> isShowingBannerMax{false};
    std::atomic<float> bn_StartLoadTime{0};
    std::atomic<int> bn_LoadTime{0};
    std::atomic<int> openAdsRetryAttempt{0};
    std::atomic<float> ao_StartLoadTime{0};
    std::atomic<int> ao_LoadTime{0};
    std::atomic<int> mrecRetryAttempt{0}; // never reset
    std::atomic<bool> isLoadedMrecMax{false};
    std::atomic<bool> isShowingMrecMax{false};
    std::atomic<float> mrec_StartLoadTime{0};
    std::atomic<int> mrec_LoadTime{0};

    // Removal of the SDK subscriptions (any thread) and of the hub subscriptions (main thread).
    std::vector<std::function<void()>> sdkUnsubscribe;
    std::vector<std::function<void()>> hubUnsubscribe;
};

} // namespace Tarn_Library::NET
