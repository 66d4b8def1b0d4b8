// The per-format start-up of the game facade.

#include "engine/core/Log.h"
#include "game/AdsScripts/AdCompare.h"
#include "game/AdsScripts/AdManager.h"
#include "game/AdsScripts/AppOpenManager.h"
#include "game/TarnLib/NET/AdsManager.h"
#include "sdk/admob/MobileAds.h"
#include "sdk/max/MaxSdk.h"
#include "sdk/max/MaxSdkCallbacks.h"
#include "sdk/sandbox/Sandbox.h"

namespace
{

using Tarn_Library::NET::AdsManager;

// Without a current sandbox the key is empty, and InitSDK still goes on with it.
std::string MaxSdkKey()
{
    const sdk::sandbox::Sandbox* sandbox = sdk::sandbox::Sandbox::Current();
    return sandbox != nullptr ? sandbox->settings().maxSdkKey : std::string();
}

// Runs fn on the main thread while the facade lives (SDK threads in, main thread out).
void QueueOnFacade(const engine::Ref<AdManager>& facade, std::function<void(AdManager&)> fn)
{
    AdsManager::AdsEnqueueCallback(
        [facade, fn = std::move(fn)]
        {
            if (AdManager* self = facade.Get()) fn(*self);
        });
}

} // namespace

void AdManager::InitSDK()
{
    // Made before either SDK starts because the AdMob answer calls RequestAdmob on it. Its MAX id
    // follows later, in InitUnits. A repeated call keeps the existing unit.
    if (!bannerView) bannerView = std::make_shared<BannerCompare>();
    // Both SDK callbacks can outlive this object, so they capture a Ref that QueueOnFacade checks
    // on the main thread.
    const engine::Ref<AdManager> self(this);
    // 1.
    sdk::admob::MobileAds::Initialize(
        [self](const sdk::admob::InitializationStatus&)
        {
            QueueOnFacade(self,
                          [](AdManager& facade)
                          {
                              facade.isAdmobInit = true;
                              if (facade.bannerView) facade.bannerView->RequestAdmob();
                              AppOpenManager::Instance().RequestAdmob();
                          });
        });
    // 2.
    sdk::max::MaxSdkCallbacks::OnSdkInitializedEvent.Add(
        [self](const sdk::max::SdkConfiguration&)
        {
            // 3.
            QueueOnFacade(self,
                          [](AdManager& facade)
                          {
                              // The notice can come more than once, for example when InitSDK is
                              // called twice and adds two listeners. exchange returns the old
                              // value: the first pass gets false and goes on, later ones get true
                              // and stop, so the units are not made again. The flag is touched
                              // only on the main thread and needs no lock.
                              if (std::exchange(facade.maxInitHandled, true)) return;
                              // The handlers go in before the first load so that no event of that
                              // ad is missed.
                              AppOpenManager::Instance().SubscribeMaxHandlers();
                              AppOpenManager::Instance().RequestMAX();
                              facade.StartRoutine(InitUnits(engine::Ref<AdManager>(&facade)));
                          });
        });
    // The listener is already added and the key is set before InitializeSdk, which depends on
    // both.
    sdk::max::MaxSdk::SetSdkKey(MaxSdkKey());
    sdk::max::MaxSdk::InitializeSdk();
}

// Static with a Ref because the facade may be destroyed during a wait; it is checked again after
// each one. Counted from the start, the banner gets its id at 0 s, the interstitial is made at 1
// s, and the rewarded unit and MREC at 3 s.
engine::Routine AdManager::InitUnits(engine::Ref<AdManager> facade)
{
    if (!facade) co_return;
    if (facade->bannerView) facade->bannerView->Init(AdCompare::SettingsUnit("maxBanner"));
    co_await engine::WaitRealSeconds(1);
    if (!facade) co_return;
    facade->interView = std::make_shared<InterstitialConpare>();
    facade->interView->Init(AdCompare::SettingsUnit("maxInterstitial"));
    co_await engine::WaitRealSeconds(2);
    if (!facade) co_return;
    facade->rewardView = std::make_shared<RewardCompare>();
    facade->rewardView->Init(AdCompare::SettingsUnit("maxRewarded"));
    facade->MRECView = std::make_shared<MRECCompare>();
    facade->MRECView->Init(AdCompare::SettingsUnit("maxMrec"));
}
