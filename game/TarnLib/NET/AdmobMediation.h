#pragma once
// The ad library's wrapper of the AdMob SDK, serving one mediation core: the SDK start-up, the full-screen formats
// interstitial (FA), rewarded (RW) and app-open (AO) with their loads, back-off, shows, analytics and the game pause
// around an app-open ad, and the banner and MREC views.
//
// Threads: the SDK answers on its worker thread. There the adapter only logs, keeps a loaded ad, starts the reload
// after a close or a failed show, and sets the facade's reward flag; every analytics call, hub raise, flag of the
// facade or of the formats and every back-off is queued through AdsManager::AdsEnqueueCallback and runs on the main
// thread in queue order. Queued work and SDK handlers hold the adapter weakly and skip it once it is gone. Every
// public operation except the static reads is for the main thread.

#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/tween/TweenHandle.h"
#include "game/TarnLib/NET/LoadedAdSlot.h"
#include "game/TarnLib/NET/MediationHelper.h"
#include "sdk/admob/AdTypes.h"
#include "sdk/admob/BannerView.h"
#include "sdk/admob/FullScreenAd.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine
{
class Camera;
class SceneObject;
} // namespace engine

namespace Tarn_Library::NET
{

class AdmobMediation : public std::enable_shared_from_this<AdmobMediation>
{
    struct Passkey
    {
    };

public:
    static constexpr const char* AdPlatform = "admob_sdk";
    // The MREC in density-independent units.
    static constexpr float MrecWidth = MediationHelper::MrecWidth, MrecHeight = MediationHelper::MrecHeight;

    // ---- Construction and start-up ------------------------------------------------------------------------------
    // A new adapter, which becomes Ins. With Tarn_SETUP::UseAdmobTestID the network's published test units replace
    // the given ids (the banner test unit also serves the MREC).
    static std::shared_ptr<AdmobMediation> Create(std::string idFA, std::string idRW, std::string idBN,
                                                  std::string idAO, std::string idMrec);
    // The adapter made last, or none once it is gone. Main thread.
    static std::shared_ptr<AdmobMediation> Ins();
    // The AdMob SDK reported that it started. Set on the SDK thread; any thread reads it; a new sandbox (a new
    // device) starts it false again.
    static bool IsInitComplete();

    // Starts the SDK once; onComplete is queued for the main thread when the SDK reports that it started. Does
    // nothing (onComplete never runs) when the SDK has started already or this adapter asked before.
    void InitMediation(std::function<void()> onComplete);

    const std::string idFA, idRW, idBN, idAO, idMrec; // unit ids; fixed at construction, read on any thread

    // ---- Interstitial, rewarded and app-open -------------------------------------------------------------------
    // First load of the format; nothing with an empty unit id or when already initialised.
    void InitializeInterstitial();
    void InitializeRewarded();
    void InitializeAppOpen();
    // An ad of the format is held and the SDK says it can be shown.
    bool IsInterstitialReady() const;
    bool IsRWReady() const;
    bool IsAppOpenReady() const;
    // Raise Tarn_Event::Common::CallFullScreenAd, then show the held ad; the facade checks readiness first.
    void ShowInterstitial();
    void ShowRewarded();
    // Shows a ready app-open ad with the game paused (time scale 0) until it closes or fails to show; then the
    // time scale is 1 (whatever it was before) and the physics step 0.02. Nothing when no ad is ready.
    void ShowAppOpen();
    // An app-open ad was shown and 5 s (game time) since its close or failed show have not passed yet.
    bool IsOpenAdsJustClosed() const { return isOpenAdsJustOpened; }

    // ---- Banner (bottom, full-width adaptive) ---------------------------------------------------------------
    bool BN_IsAutoShow = false; // set by the cores: banner enabled and auto-show
    // Makes the view once (with an id); with BN_IsAutoShow it also requests.
    void InitializeBNAds();
    // Shows a hidden view again, else (making the view when there is none) requests an ad.
    void ShowBannerAd();
    bool IsBNReady() const { return !idBN.empty(); } // nothing about a loaded ad
    void HiddenBanner();                             // only a view that has loaded
    void DestroyBnAd();
    bool IsLoadedBanner() const { return isLoadedBanner; }
    bool IsHidingBanner() const { return isHidingBanner; }

    // ---- MREC (300 x 250 units, centred on a target) ----------------------------------------------------------
    void InitializeMRECAds(); // no view yet: the first show makes it at its target
    // Shows a hidden view again, else (making the view at the target when there is none) requests an ad. Without a
    // camera the target's world position is its screen point (screen-space overlay).
    void ShowMrecAd(const engine::SceneObject& targetObj, const engine::Camera* camera);
    // Moves a loaded view onto the target.
    void UpdateMrecPos(const engine::SceneObject& targetObj, const engine::Camera* camera);
    // 300 x 250 times the screen density, in screen pixels; (0, 0) (logged) for a density of 0 or less.
    engine::Vector2 GetMrecSize() const;
    bool IsMrecReady() const { return !idMrec.empty(); }
    void HiddenMrec(); // only a view that has loaded
    void DestroyMrecAd();
    bool IsLoadedMrec() const { return isLoadedMrec; }
    bool IsHidingMrec() const { return isHidingMrec; }

    // ---- Read-outs for the overlay (main thread) ---------------------------------------------------------------
    int FaRetryAttempt() const { return fa_RetryAttempt; }
    int RwRetryAttempt() const { return rw_RetryAttempt; }
    int AoRetryAttempt() const { return ao_RetryAttempt; }
    int FaLoadTime() const { return fa_LoadTime; } // ms
    int RwLoadTime() const { return rw_LoadTime; }
    int AoLoadTime() const { return ao_LoadTime; }
    int BnLoadTime() const { return bn_LoadTime; }
    int MrecLoadTime() const { return mrec_LoadTime; }

    // ---- Debug texts -------------------------------------------------------------------------------------------
    // "  Revenue: {value}{currency}", or "AdValue is null".
    static std::string GetAdRev(const sdk::admob::AdValue* adValue);
    // The served adapter's record, one field a line; "AdInfo is null" / "AdapterResponseInfo is null" without one.
    static std::string GetInfoAd(const sdk::admob::ResponseInfo* info);

    AdmobMediation(Passkey, std::string idFA, std::string idRW, std::string idBN, std::string idAO, std::string idMrec);
    AdmobMediation(const AdmobMediation&) = delete;
    AdmobMediation& operator=(const AdmobMediation&) = delete;

private:
    enum class FullScreen
    {
        Interstitial,
        Rewarded,
        AppOpen,
    };
    enum class View
    {
        Banner,
        Mrec,
    };
    template <FullScreen F> struct FullScreenFormat; // per-format constants and fields (AdmobMediation.cpp)
    template <View V> struct ViewFormat;

    template <FullScreen F> void InitializeFormat();
    template <FullScreen F> bool IsFormatReady() const;
    template <FullScreen F> void Load(); // the format's own load (LoadInterstitial, LoadRewarded, LoadAppOpen)
    template <FullScreen F, class Ad>
    void OnLoadAnswer(std::shared_ptr<Ad> ad, const std::optional<sdk::admob::LoadAdError>& error);
    template <FullScreen F> void RegisterEventHandlers(sdk::admob::FullScreenAd& ad);
    template <FullScreen F> void OnLoadFailed(const sdk::admob::LoadAdError& error);
    template <FullScreen F> void OnLoaded(const sdk::admob::ResponseInfo& info);
    template <FullScreen F>
    void OnFullScreenEnded(const std::string& source, const std::optional<sdk::admob::AdError>& showError);
    void RegisterRewardedEventHandlers(sdk::admob::FullScreenAd& ad);
    void OnReward(const sdk::admob::Reward& reward);
    static engine::Routine WaitOpenAdsClose(std::weak_ptr<AdmobMediation> weak);
    void ArmOpenAdsJustOpenedClear();

    void CreateBannerView();
    void ListenToBnAdEvents();
    void CreateMrecView(const std::optional<engine::Vector2>& pos);
    std::optional<engine::Vector2> GetMrecPos(const engine::SceneObject& targetObj, const engine::Camera* camera) const;
    std::optional<engine::Vector2> ConvertScreenPosToMrecPos(const engine::Vector2& screenPos) const;
    void ListenToMrecAdEvents();
    template <View V> void ListenToViewEvents();
    // Shows a hidden view again, else (create() making the view when there is none) requests an ad.
    template <View V> void ShowView(const std::function<void()>& create);
    template <View V> void HideView();    // only a view that has loaded
    template <View V> void DestroyView(); // clears the view's flags
    template <View V> void RequestView();
    template <View V>
    void OnViewLoaded(const std::shared_ptr<sdk::admob::BannerView>& view, const sdk::admob::ResponseInfo& info);
    template <View V> void OnViewLoadFailed(const sdk::admob::LoadAdError& error);

    static inline std::weak_ptr<AdmobMediation> ins; // main thread

    // Main thread unless noted.
    bool isInit = false;
    bool isInitAO = false, isInitFA = false, isInitRW = false, isInitBN = false, isInitMrec = false;
    bool isOpenAdsJustOpened = false;
    bool isOpenAdsClose = false;
    engine::TweenHandle openAdsJustOpenedClear; // the armed 5 s clear; cancelled by the next show

    // The loaded ads: stored on the SDK thread, read on the main thread, swapped whole so a reader always holds a
    // live ad.
    LoadedAdSlot<sdk::admob::InterstitialAd> _interstitialAd;
    int fa_RetryAttempt = 0;    // never reset
    float fa_StartLoadTime = 0; // real s, stamped by the queued request continuation
    int fa_LoadTime = 0;        // ms
    LoadedAdSlot<sdk::admob::RewardedAd> _rewardedAd;
    int rw_RetryAttempt = 0;
    float rw_StartLoadTime = 0;
    int rw_LoadTime = 0;
    int ao_RetryAttempt = 0;
    LoadedAdSlot<sdk::admob::AppOpenAd> _appOpenAd;
    float ao_StartLoadTime = 0;
    int ao_LoadTime = 0;

    std::shared_ptr<sdk::admob::BannerView> _bannerView;
    bool isLoadedBanner = false;
    bool isHidingBanner = false;
    float bn_StartLoadTime = 0;
    int bn_LoadTime = 0;

    std::shared_ptr<sdk::admob::BannerView> _mrecView;
    bool isLoadedMrec = false;
    bool isHidingMrec = false;
    float mrec_StartLoadTime = 0;
    int mrec_LoadTime = 0;
};

} // namespace Tarn_Library::NET
