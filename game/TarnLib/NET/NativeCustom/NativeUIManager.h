#pragma once
// A native-ad slot on a panel of the game's canvas. Bound once to a placement of the ad rules, it loads AdMob native
// ads through a price waterfall (high, medium, all prices; all prices alone with useAllPrice), pauses after a pass in
// which every step failed, hands a loaded ad to its element binders, refreshes a shown ad every reloadTime seconds,
// and reports requests, revenue and SDK results to analytics and to Tarn_Event::AdmobMediation::NativeAdvance.
//
// Threads: the slot, its routines and its per-frame step run on the main thread, where the SDK also delivers the
// loaded and failed events. The paid event arrives on the AdMob worker: its handler reads only the unit and
// placement captured when that ad loaded and queues everything through AdsManager::AdsEnqueueCallback. Waiting
// routines are hosted on AdsManager::Ins (the slot's own object is inactive while hidden) and hold the slot weakly.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "sdk/admob/NativeAd.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine
{
class Texture2D;
}

namespace Tarn_Library::NET::NativeCustom
{

class NativeUIBase;

class NativeUIManager : public engine::Behaviour
{
public:
    using Action = std::function<void()>;

    // Scaled seconds the slot waits, while shown, after a pass in which every step failed.
    static constexpr float RequestFailPauseSeconds = 10;
    static constexpr const char* AdFormat = "NATIVE";
    static constexpr const char* AdPlatform = "admob_sdk";

    // ---- Editor data ---------------------------------------------------------------------------------------
    std::vector<engine::Ref<NativeUIBase>> elements; // the slot's element binders, set up in this order
    std::string defaultPrice = "FREE";
    std::string defaultStore = "STORE";
    float defaultStar = 4.5f; // rating shown when the ad's is below 0.5
    std::string defaultAdBody = "We apologize for any inconvenience the advertisement may cause!";
    std::string defaultAdHeadLine = "ADVERTISEMENT";
    engine::Ref<engine::Texture2D> defaultIcon, defaultImage; // none: the element hides / keeps its picture
    std::string defaultButtonText = "GET IT!";
    std::string defaultAdvertiserText = "Google";

    // ---- Placement state (from the binding) ----------------------------------------------------------------
    bool useAllPrice = false;
    std::string hiId, meId, allId;
    bool isAutoReload = false;
    float reloadTime = 0; // s
    float refreshTimer = 0;
    bool refreshFlag = false;

    // ---- Read-outs for the debug overlay ----------------------------------------------------------------------
    float RefreshTimer() const { return refreshTimer; }
    bool RefreshFlag() const { return refreshFlag; }
    int CurrentRequestOrder() const { return _currentRequestOrder; }
    const std::string& CurrentId() const { return _currentId; }
    bool WaitingWhenRequestFail() const { return _isWaitingWhenRequestFail; }
    float WatingWhenRequestFailTimer() const { return _watingWhenRequestFailTimer; }
    bool Requesting() const { return _isRequesting; }
    bool Loaded() const { return _isLoaded; }
    bool ShowingAd() const { return _isShowingAd; }
    bool ShowingUI() const { return _isShowingUI; }
    bool IsReady() const { return _isLoaded; }
    const std::string& Pos() const { return pos; }
    int NativeLoadTime() const { return native_LoadTime; } // ms, of the last load
    const std::shared_ptr<sdk::admob::NativeAd>& NativeAd() const { return _nativeAd; }

    // ---- Operations ----------------------------------------------------------------------------------------
    // Binds the slot to `placement` on the first call (later calls keep it) and, when no load is running, starts a
    // waterfall request. True when no load was running before the call, also when nothing could be requested.
    bool Request(const std::string& placement);
    // Binds a loaded ad to the elements (arming the refresh countdown); without one starts a request. False when
    // the slot is disabled, already shows its ad, or has no ad yet.
    bool Show();
    // Drops the ad with the UI kept, requests a new one and shows it once it has loaded.
    void RefreshAd();
    // Resets the waterfall, drops the ad (hiding the slot when deactiveUI) and runs onComplete once no load runs.
    void FinishNative(bool deactiveUI, Action onComplete);
    // Waits until an ad is loaded, then shows it.
    static engine::Routine WaitAdReadyToShow(engine::Ref<NativeUIManager> slot);
    // The two above for buttons bound in data (their answer is dropped).
    void RequestAt(std::string placement);
    void ShowAd();
    // Fills `elements` with every binder among the slot's children.
    void GetElements();

    // The ad's picture as a texture of its size, made once per loaded ad and freed with it; none without a slot ad.
    engine::Texture2D* TextureOf(const sdk::admob::AdTexture& asset);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void InitStats(const std::string& placement);
    void Request();
    const std::string& GetId(int order) const;
    void ResetState();
    void OnNativeAdLoaded(const std::string& unitId, const std::shared_ptr<sdk::admob::NativeAd>& ad);
    void OnAdFailedToLoad(const std::string& unitId, const sdk::admob::LoadAdError& error);
    void ArmRefresh();
    void ShowAdToUI();
    void DestroyNativeAd();
    void DeactiveUI();
    int ElapsedLoadMs() const;

    int _currentRequestOrder = 0; // 0 high, 1 medium, 2 all prices
    std::string _currentId;
    bool _isWaitingWhenRequestFail = false;
    float _watingWhenRequestFailTimer = 0;
    bool _isInitStats = false;
    bool _isAble = false;
    bool _isRequesting = false;
    bool _isLoaded = false;
    bool _isShowingAd = false;
    bool _isShowingUI = false;
    std::shared_ptr<sdk::admob::NativeAd> _nativeAd;
    std::vector<engine::Ref<engine::Texture2D>> adTextures; // made from _nativeAd's pictures
    int _maxRequestOrder = 0;
    bool _callFinish = false;
    std::string pos;
    float native_StartLoadTime = 0; // real s since start-up
    int native_LoadTime = 0;        // ms
};

} // namespace Tarn_Library::NET::NativeCustom
