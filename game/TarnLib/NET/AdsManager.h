#pragma once
// The ad library's facade: a scene singleton holding the current network record and ad rules, starting one
// mediation core from them, offering one static operation per format, capping interstitials by placement and
// time, and running on the main thread, once per frame, what the SDK callbacks leave behind (the reward
// continuation, the interstitial done-callback, then one queued callback). Status texts go to the per-format
// status events of Tarn_Event::Common. Every static operation copes with a missing facade: configuration reads
// see the creation defaults and the core counts as missing.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/TarnLib/NET/AdsCallbackQueue.h"
#include "game/TarnLib/NET/AdsCore.h"
#include "game/TarnLib/NET/NetworkInfor.h"
#include "game/TarnLib/NET/StructAdsConfig.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace engine
{
class Camera;
class SceneObject;
} // namespace engine

namespace Tarn_Library::NET
{

class AdsManager : public engine::Behaviour
{
public:
    using NetworkInfor = NET::NetworkInfor;
    using StructAdsConfig = NET::StructAdsConfig;
    using Action = std::function<void()>;
    using NativeInfoPair =
        std::pair<std::optional<NetworkInfor::AdmobMediationInfor::NativeInfo>, std::optional<NativeInfor::PosInfo>>;

    // Preference keys of the lifetime counters of interstitials and rewarded ads that reported revenue.
    static constexpr const char* InterstitialCountKey = "Interstitial count";
    static constexpr const char* RewardCountKey = "Reward count";

    // ---- The facade -----------------------------------------------------------------------------------------
    // The first facade created, or none; a later one destroys its own object.
    static AdsManager* Ins() { return ins.Get(); }
    // Carries both core components; the chosen core is taken from it by type (scene data).
    engine::Ref<engine::SceneObject> mediationCoreObj;
    // The started core; none until InitMediation picks one.
    AdsCore* AdsCoreIns() const { return adsCore.Get(); }
    // Current ad rules and network record; creation defaults until the first InitAdsConfig / InitDataNetwork.
    const StructAdsConfig& AdsConfig() const { return adsConfig; }
    const NetworkInfor& NetInfor() const { return netInfor; }

    // Written by the adapters on SDK threads or in queued continuations, read and cleared on the main thread.
    std::atomic<float> LastTimeAd{0};     // real s since start-up when the last full-screen ad closed
    std::atomic<bool> isGetReward{false}; // the user earned the reward
    std::atomic<bool> isFAHidden{false};  // the shown interstitial closed
    Action rwAction;                      // pending reward continuation (main thread)
    Action faAction;                      // pending interstitial done-callback (main thread)
    bool isCallInitMediation = false;     // InitMediation has run

    // Callbacks waiting for the main thread; producers on any thread, drained one per frame by the facade.
    static inline AdsCallbackQueue AdsThreadCallback;

    // Main thread. Placement label of banner and MREC analytics (set by the start-up ad calls).
    static inline std::string ScreenName;
    // Main thread. Placement of the interstitial, rewarded and app-open ad last sent to the core.
    static inline std::string LastInterstitialPos, LastRewardedPos, LastAppOpenPos;

    // Debug switches of the ad overlay: skip interstitials / grant rewards without an ad. Release builds keep them
    // off (setting them there is refused with a warning).
    static bool ignoreInterstitial() { return ignoreInterstitial_; }
    static bool ignoreReward() { return ignoreReward_; }
    static void SetIgnoreInterstitial(bool on);
    static void SetIgnoreReward(bool on);

    // The registered component class that serves each typeMediation value (0 "MaxCoreMediation", 1
    // "AdmobCoreMediation"); tests put a double in place and restore the defaults.
    static void SetCoreClassName(int typeMediation, std::string className);
    static void ResetCoreClassNames();

    // ---- Start-up and configuration -------------------------------------------------------------------------
    // Parses a "dataNetwork" text and replaces the network record; no record (empty or bad text) gives the
    // creation defaults. The text is logged only in debug, with its unit ids masked.
    static void InitDataNetwork(std::string_view json);
    // The same for an "ads_config" text and the ad rules.
    static void InitAdsConfig(std::string_view json);
    // Picks and starts the core once per launch (unless the settings ask for a manual start).
    static void InitMediation();
    // Manual starts of formats the settings leave out of the automatic start; each raises one status text.
    static void InitInterstitialManually();
    static void InitRewardManually();
    static void InitBannerManually();
    static void InitMrecManually();
    static void InitAppOpenManually();

    // ---- Counters -------------------------------------------------------------------------------------------
    static int GetInterstitialCount();
    static int GetRewardCount();
    // Adds one and sets the user property "inter_count" / "reward_count" to the new value.
    static void SetInterstitialCount();
    static void SetRewardCount();

    // ---- Interstitial ---------------------------------------------------------------------------------------
    // Caps by placement and interval; `done` runs exactly once: inside the call when nothing is shown, else after
    // the shown ad closes (a shown ad that fails to display leaves it pending).
    static void ShowInterstitial(std::string_view placement, Action done = {});
    static bool IsInterstitialReady();

    // ---- Rewarded -------------------------------------------------------------------------------------------
    // True when the ad was handed to the core (or the reward granted by the debug switch); the continuation runs
    // on the frame after the user earns the reward.
    static bool ShowRewardVideo(std::string_view placement, Action onRewardSuccess = {});
    static bool IsRewardedReady();

    // ---- Banner (no effect while the banner is disabled) -----------------------------------------------------
    static void ShowBanner();
    static void HideBanner();
    static void DestroyBanner();

    // ---- MREC (no effect, or false, while the MREC is disabled; UpdatePos and GetSizeMrec always forward) ----
    static void ShowMrec(engine::SceneObject& target);
    static void ShowMrec(engine::SceneObject& target, engine::Camera* camera);
    static void HideMrec();
    static void DestroyMrec();
    static bool IsMrecReady();
    static void UpdatePos(engine::SceneObject& target);
    static void UpdatePos(engine::SceneObject& target, engine::Camera* camera);
    static engine::Vector2 GetSizeMrec(); // screen pixels; (0, 0) without a core

    // ---- App-open and native --------------------------------------------------------------------------------
    static bool IsOpenAppReady();
    static bool IsNativeAble();
    // The unit and rule records of the first native placement named `placement`, when both lists hold its index.
    static NativeInfoPair GetNativeInfo(std::string_view placement);

    // ---- Main-thread queue ----------------------------------------------------------------------------------
    // Appends an action for the main thread; ignores an empty one. Safe from any thread, also from inside a
    // drained action.
    static void AdsEnqueueCallback(Action action);
    // Clears the statics of one run (placements, debug switches, waiting callbacks); done when the run's engine goes.
    static void ResetRunStatics();

    // ---- Lifecycle ------------------------------------------------------------------------------------------
    void Awake() override;
    void Start() override;  // engine log output follows Tarn_SETUP::IsDebug
    void Update() override; // the per-frame drain

private:
    static void InterstitialDisplay(std::string_view placement, Action done);
    static const StructAdsConfig& Rules();
    static AdsCore* Core();

    static inline engine::Ref<AdsManager> ins;
    static inline bool ignoreInterstitial_ = false;
    static inline bool ignoreReward_ = false;

    engine::Ref<AdsCore> adsCore;
    StructAdsConfig adsConfig;
    NetworkInfor netInfor;
};

} // namespace Tarn_Library::NET
