/*
 * Routes each ad call to one of two network adapters, both made in InitStats from the ids and
 * switches it is given. InitStats has to run first: without it InitializeMediation only logs an
 * error, and the ready and show calls answer false or do nothing. Interstitial, rewarded and
 * banner calls are forwarded to the MAX adapter, MREC calls pass through OnMrecNetwork, and
 * app-open calls weigh both adapters. The hidden-event handlers may run on an SDK thread, so they
 * carry copied switches and a reference to the core, and use the core itself only on the main
 * thread.
 */
#include "game/TarnLib/NET/MaxCoreMediation.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Threads.h"
#include "game/TarnLib/Common/Tarn_Event.h"
#include "game/TarnLib/NET/AdmobMediation.h"
#include "game/TarnLib/NET/AdsManager.h"
#include "game/TarnLib/NET/MaxMediation.h"
#include "game/TarnLib/NET/MediationHelper.h"
#include "sdk/max/MaxSdkCallbacks.h"

#include <type_traits>

namespace Tarn_Library::NET
{
namespace
{

using AppOpenStatus = Common::Tarn_Event::MaxMediation::AppOpen;
using Callbacks = sdk::max::MaxSdkCallbacks;

// Runs fn on the main thread: at once when called there, else through the facade's queue while the core lives.
void OnMain(const engine::Ref<MaxCoreMediation>& core, void (*fn)(MaxCoreMediation&))
{
    // On the main thread fn runs inside the SDK's own callback, with no wait for the queue. It is
    // a plain function pointer, so a handler can hand it no captured state.
    if (engine::IsMainThread())
    {
        if (MaxCoreMediation* self = core.Get()) fn(*self);
        return;
    }
    AdsManager::AdsEnqueueCallback(
        [core, fn]
        {
            // The core may be destroyed between queueing and running, so the reference is resolved
            // here, and a dead core turns the task into nothing.
            if (MaxCoreMediation* self = core.Get()) fn(*self);
        });
}

} // namespace

// ---- Start-up ------------------------------------------------------------------------------------------------

void MaxCoreMediation::InitStats(const NetworkInfor& netInfor)
{
    // A second run would replace both adapters and add the hidden-event handlers again, so that
    // one closed ad would ask for two app-open shows.
    if (isInitStats) return;
    isInitStats = true;
    const NetworkInfor::MaxMediationInfor& maxIds = netInfor.MaxInforIns();
    // Create takes the ids in the order interstitial, rewarded, banner, app-open, MREC. They all
    // arrive as strings, so a swapped pair would still compile and load the wrong unit for a
    // format.
    maxMediation = MaxMediation::Create(maxIds.IdFA(), maxIds.IdRW(), maxIds.IdBN(), maxIds.IdOA(), maxIds.IdMREC());
    // Set before a banner can load, because the adapter's loaded handler reads this flag on the
    // SDK thread to decide whether to show at once.
    maxMediation->BN_IsAutoShow.store(MediationHelper::BannerAutoShow());
    const NetworkInfor::AdmobMediationInfor& admobIds = netInfor.AdmobInforIns();
    admobMediation = AdmobMediation::Create(admobIds.IdFA(), admobIds.IdRW(), admobIds.IdBN(),
                                            MediationHelper::AppOpenIdAdmob(), admobIds.IdMREC());
    const NetworkInfor::Type0Configs& type0 = netInfor.Type0();
    AO_isUseAllAdmob = type0.AO_UseAllAdmob();
    AO_isIgnoreBlockAOAfterAds = type0.AO_ShowAfterFullScreenAds();
    AO_isIgnoreBlockAOAfterAO = type0.AO_ShowAfterFullScreenAds2();
    Mrec_isUseAllAdmob = type0.MRec_UseAllAdmob();
    // Has to follow the copying of the switches, since the handlers capture their values here. A
    // later change to the fields does not reach the handlers.
    ListenToMaxHiddenEvents();
}

void MaxCoreMediation::ListenToMaxHiddenEvents()
{
    // The switches travel by value: the handlers read nothing of the core on the SDK thread.
    const engine::Ref<MaxCoreMediation> core(this);
    const bool afterAds = AO_isIgnoreBlockAOAfterAds;
    const bool afterAO = AO_isIgnoreBlockAOAfterAO;
    // Interstitial and rewarded closes obey the same switch and differ in the status text they
    // send. The switch is tested before OnMain, so with it off a close queues nothing.
    Callbacks::Interstitial::OnAdHiddenEvent.Add(*this,
                                                 [core, afterAds](const std::string&, const sdk::max::AdInfo&)
                                                 {
                                                     if (!afterAds) return;
                                                     OnMain(core, [](MaxCoreMediation& self)
                                                            { self.ShowAppOpenAfterFullScreen(StatusAfterFA); });
                                                 });
    Callbacks::Rewarded::OnAdHiddenEvent.Add(*this,
                                             [core, afterAds](const std::string&, const sdk::max::AdInfo&)
                                             {
                                                 if (!afterAds) return;
                                                 OnMain(core, [](MaxCoreMediation& self)
                                                        { self.ShowAppOpenAfterFullScreen(StatusAfterRW); });
                                             });
    Callbacks::AppOpen::OnAdHiddenEvent.Add(*this,
                                            [core, afterAO](const std::string&, const sdk::max::AdInfo&)
                                            {
                                                if (!afterAO) return;
                                                // Queued even when the event arrives on the main
                                                // thread, unlike the two handlers above, so the
                                                // AdMob show does not start inside MAX's hidden
                                                // callback.
                                                AdsManager::AdsEnqueueCallback(
                                                    [core]
                                                    {
                                                        if (MaxCoreMediation* self = core.Get())
                                                            self->ShowAdmobAppOpenAfterMax();
                                                    });
                                            });
}

// The MREC test is mirrored in the two callbacks, so one network loads it and the other leaves it
// alone. App-open loads on both, which gives ShowOpenApp a second network to fall back on.
void MaxCoreMediation::InitializeMediation(bool initFA, bool initRW, bool initAO, bool initBN, bool initMRec)
{
    // The callbacks below use the adapters without a null check. That rests on this test and on
    // InitStats setting both together, with nothing in this class resetting them.
    if (!maxMediation || !admobMediation)
    {
        engine::Log::Error("[MaxCoreMediation] InitializeMediation before InitStats: nothing started");
        return;
    }
    const engine::Ref<MaxCoreMediation> core(this);
    // A.
    maxMediation->InitMediation(
        [core, initFA, initRW, initAO, initBN, initMRec]
        {
            // The SDK may report after the core is gone; then no format is started.
            const MaxCoreMediation* self = core.Get();
            if (self == nullptr) return;
            MaxMediation& max = *self->maxMediation;
            if (initFA) max.InitializeInterstitial();
            if (initRW) max.InitializeRWAds();
            if (initAO) max.InitializeAOAds();
            if (initBN) max.InitializeBNAds();
            if (initMRec && !self->Mrec_isUseAllAdmob) max.InitializeMRECAds();
        });
    // B.
    admobMediation->InitMediation(
        [core, initAO, initMRec]
        {
            const MaxCoreMediation* self = core.Get();
            if (self == nullptr) return;
            AdmobMediation& admob = *self->admobMediation;
            if (initAO) admob.InitializeAppOpen();
            if (initMRec && self->Mrec_isUseAllAdmob) admob.InitializeMRECAds();
        });
}

// ---- Interstitial, rewarded, banner --------------------------------------------------------------------------

void MaxCoreMediation::InitializeFAAds()
{
    // Without the adapter the request is dropped and not repeated later; the other forwarding
    // methods below do the same.
    if (maxMediation) maxMediation->InitializeInterstitial();
}

bool MaxCoreMediation::IsFAReady()
{
    return maxMediation && maxMediation->IsInterstitialReady();
}

void MaxCoreMediation::ShowFA()
{
    if (maxMediation) maxMediation->ShowInterstitial();
}

void MaxCoreMediation::InitializeRWAds()
{
    if (maxMediation) maxMediation->InitializeRWAds();
}

bool MaxCoreMediation::IsRWReady()
{
    return maxMediation && maxMediation->IsRWReady();
}

void MaxCoreMediation::ShowRewarded()
{
    if (maxMediation) maxMediation->ShowRewarded();
}

void MaxCoreMediation::InitializeBNAds()
{
    if (maxMediation) maxMediation->InitializeBNAds();
}

bool MaxCoreMediation::IsBNReady()
{
    return maxMediation && maxMediation->IsBNReady();
}

void MaxCoreMediation::ShowBanner()
{
    if (maxMediation) maxMediation->ShowBanner();
}

void MaxCoreMediation::HiddenBanner()
{
    if (maxMediation) maxMediation->HiddenBanner();
}

void MaxCoreMediation::DestroyBanner()
{
    if (maxMediation) maxMediation->DestroyBanner();
}

// ---- App-open ------------------------------------------------------------------------------------------------

bool MaxCoreMediation::AdmobAppOpenBlocked() const
{
    return admobMediation && admobMediation->IsOpenAdsJustClosed();
}

bool MaxCoreMediation::AdmobAppOpenReady() const
{
    return admobMediation && admobMediation->IsAppOpenReady();
}

void MaxCoreMediation::InitializeAOAds()
{
    // Reaches the formats directly, not through the SDK start callbacks. The MAX adapter ignores
    // the call when it has no app-open id or has already initialized the format.
    if (maxMediation) maxMediation->InitializeAOAds();
    if (admobMediation) admobMediation->InitializeAppOpen();
}

bool MaxCoreMediation::IsAOReady()
{
    // The block is asked first and hides a ready MAX ad too, in step with ShowOpenApp.
    // AO_isUseAllAdmob plays no part here, since it decides which network shows and not whether an
    // ad exists.
    if (AdmobAppOpenBlocked()) return false;
    if (AdmobAppOpenReady()) return true;
    return maxMediation && maxMediation->IsAOReady();
}

// The status goes out before an ad is picked, so listeners get it even when neither network is
// ready. Example: with the switch on, AdMob empty and MAX ready, step 3 fails and step 4 shows
// MAX. With the switch off and both ready, MAX shows as well, and AdMob is reached only in step 5.
void MaxCoreMediation::ShowOpenApp()
{
    if (!maxMediation || !admobMediation) return;
    // 1.
    if (AdmobAppOpenBlocked()) return;
    // 2.
    AppOpenStatus::UpdateStatus.Invoke(StatusResume);
    // 3.
    if (AO_isUseAllAdmob && AdmobAppOpenReady())
    {
        admobMediation->ShowAppOpen();
        return;
    }
    // 4.
    if (maxMediation->IsAOReady())
    {
        maxMediation->ShowAppOpen();
        return;
    }
    // 5.
    if (AdmobAppOpenReady()) admobMediation->ShowAppOpen();
}

void MaxCoreMediation::ShowAppOpenAfterFullScreen(const char* status)
{
    // The switch was already tested in the handler. Neither the AdMob block nor IsAOReady is
    // consulted on this path, unlike in ShowOpenApp.
    if (!maxMediation) return;
    AppOpenStatus::UpdateStatus.Invoke(status);
    maxMediation->ShowAppOpen();
}

void MaxCoreMediation::ShowAdmobAppOpenAfterMax()
{
    if (!admobMediation) return;
    AppOpenStatus::UpdateStatus.Invoke(StatusAfterAO);
    admobMediation->ShowAppOpen();
}

// ---- MREC ----------------------------------------------------------------------------------------------------

template <class OnAdmob, class OnMax> auto MaxCoreMediation::OnMrecNetwork(OnAdmob onAdmob, OnMax onMax) const
{
    using Result = std::invoke_result_t<OnAdmob, AdmobMediation&>;
    // The switch alone picks the network, with no fallback to the other one when the chosen
    // adapter is absent. Both callables must return the same type, because the return type is
    // deduced from both lines; for void, Result() is simply an empty expression.
    if (Mrec_isUseAllAdmob) return admobMediation ? onAdmob(*admobMediation) : Result();
    return maxMediation ? onMax(*maxMediation) : Result();
}

void MaxCoreMediation::InitializeMRECAds()
{
    OnMrecNetwork([](AdmobMediation& admob) { admob.InitializeMRECAds(); },
                  [](MaxMediation& max) { max.InitializeMRECAds(); });
}

bool MaxCoreMediation::IsMRECReady()
{
    return OnMrecNetwork([](AdmobMediation& admob) { return admob.IsMrecReady(); },
                         [](MaxMediation& max) { return max.IsMRECReady(); });
}

void MaxCoreMediation::ShowMrec(engine::SceneObject& target, engine::Camera* camera)
{
    // The MAX adapter takes the target as a pointer and the AdMob adapter as a reference; the
    // address of a reference is not null, so MAX always positions the ad here.
    OnMrecNetwork([&](AdmobMediation& admob) { admob.ShowMrecAd(target, camera); },
                  [&](MaxMediation& max) { max.ShowMrec(&target, camera); });
}

void MaxCoreMediation::ShowMrec(engine::SceneObject& target)
{
    // A null camera is passed down to the adapter, which hands it on to the screen-point
    // calculation.
    ShowMrec(target, nullptr);
}

engine::Vector2 MaxCoreMediation::GetMrecSize()
{
    return OnMrecNetwork([](AdmobMediation& admob) { return admob.GetMrecSize(); },
                         [](MaxMediation& max) { return max.GetMrecSize(); });
}

void MaxCoreMediation::HiddenMrec()
{
    OnMrecNetwork([](AdmobMediation& admob) { admob.HiddenMrec(); }, [](MaxMediation& max) { max.HiddenMrec(); });
}

void MaxCoreMediation::DestroyMrec()
{
    OnMrecNetwork([](AdmobMediation& admob) { admob.DestroyMrecAd(); }, [](MaxMediation& max) { max.DestroyMrec(); });
}

void MaxCoreMediation::UpdateMrecPos(engine::SceneObject& target, engine::Camera* camera)
{
    OnMrecNetwork([&](AdmobMediation& admob) { admob.UpdateMrecPos(target, camera); },
                  [&](MaxMediation& max) { max.UpdateMrecPos(&target, camera); });
}

void MaxCoreMediation::UpdateMrecPos(engine::SceneObject& target)
{
    UpdateMrecPos(target, nullptr);
}

// The registered name is spelled with dots, unlike the C++ scope, so a lookup by full name has to
// use the dotted form.
ZK_REFLECT(MaxCoreMediation, AdsCore).fullName("Tarn_Library.NET.MaxCoreMediation");

} // namespace Tarn_Library::NET
