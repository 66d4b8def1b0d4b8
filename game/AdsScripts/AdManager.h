#pragma once
// The game's gate to the ad library: interstitials by placement, rewarded videos with a completion callback, the
// banner and the MREC, the break-time counter, and the ad-revenue reports of the per-format units. What really
// shows (placement rules, intervals, readiness, the active network) is the library facade's decision. A persistent
// scene singleton; main thread.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/AdsScripts/BannerCompare.h"
#include "game/AdsScripts/ImmersiveController.h"
#include "game/AdsScripts/InterstitialConpare.h"
#include "game/AdsScripts/MRECCompare.h"
#include "game/AdsScripts/RewardCompare.h"

#include <functional>
#include <memory>
#include <string>

namespace engine
{
class Camera;
class SceneObject;
} // namespace engine

namespace sdk::max
{
struct AdInfo;
}

class AdManager : public engine::Behaviour
{
public:
    // ---- The facade -----------------------------------------------------------------------------------------
    // The first facade created, or none.
    static AdManager* instance() { return instance_.Get(); }
    // The facade; when there is none, a new object "Admanager" with it.
    static AdManager* GetInstance();

    // ---- Fields ---------------------------------------------------------------------------------------------
    float ads_time = -100;      // real s since start-up of the last full-screen ad of the per-format units
    std::string interPosition;  // placement the interstitial unit puts into its analytics
    std::string rewardPosition; // placement the rewarded unit puts into its analytics
    bool isAdmobInit = false;   // the per-format start-up has initialised AdMob
    float breakAds = 0;         // unscaled s since the last interstitial request or granted reward; never stored
    ImmersiveController immersiveController;
    // The per-format units; empty unless the per-format start-up runs.
    std::shared_ptr<BannerCompare> bannerView;
    std::shared_ptr<InterstitialConpare> interView;
    std::shared_ptr<RewardCompare> rewardView;
    std::shared_ptr<MRECCompare> MRECView;

    // ---- Interstitial and rewarded ---------------------------------------------------------------------------
    // Sends "tarn_inter_show_ready", asks the library for an interstitial, restarts the break counter and sends
    // "inter_" + placement, whether or not an ad then shows.
    void ShowAdUnit(const std::string& placement);
    // Asks for a rewarded video; a granted reward restarts the break counter, then runs `done`. Refused: logs
    // "Reward video is disabled" and never calls back.
    void ShowRewardVideo(std::function<void()> done, const std::string& placement);
    bool IsReady();     // the rewarded unit can show
    bool IsReadySkip(); // the interstitial unit can show
    // True once ads_time plus the remote switch ads_time lies before the real time since start-up.
    bool CanShowForceAds();

    // ---- Banner, MREC, app-open ------------------------------------------------------------------------------
    void ShowBanner();
    void HideBanner();
    // The MREC unit's MREC centred on the target (as the camera sees it); the placement is not used.
    void ShowMREC(const std::string& placement, engine::SceneObject* target);
    void ShowMREC(const std::string& placement, engine::SceneObject* target, engine::Camera* camera);
    void HideMREC();
    // No effect: app-open ads come from the library's own trigger.
    void ShowOpenAds();

    // ---- Revenue reports of the per-format units -------------------------------------------------------------
    // Adjust record unless revenue is above 0.5 USD.
    static void SendAdjustRevenueMAX(double revenue, const std::string& unitId, const std::string& placement,
                                     const std::string& networkName);
    // "ad_impression" when 0 < revenue <= 0.5 USD.
    static void SendFirebaseRevenueMAX(double revenue, const sdk::max::AdInfo& adInfo);
    // Adjust record of micros / 1e6 in the currency.
    static void SendAdjustRevenueAdmob(double valueMicros, const std::string& currencyCode);
    // "ad_impression" when the value is above 0.
    static void SendFirebaseRevenueAdmob(double valueMicros, const std::string& currencyCode);

    // ---- Per-format start-up (nothing in the game calls it) --------------------------------------------------
    // Starts AdMob (then: isAdmobInit, the banner unit's and the app-open holder's AdMob requests) and MAX with the
    // settings' key (then: the MAX app-open handlers and load, and one real-time routine making the units:
    // banner, 1 s later interstitial, 2 s later rewarded and MREC). The banner unit is made here at once.
    void InitSDK();

    void Awake() override;

private:
    static engine::Routine InitUnits(engine::Ref<AdManager> facade);
    bool maxInitHandled = false; // the MAX start-up notice was acted on

    // The MREC unit when it can show.
    MRECCompare* ShowableMrec();

    static inline engine::Ref<AdManager> instance_;
};
