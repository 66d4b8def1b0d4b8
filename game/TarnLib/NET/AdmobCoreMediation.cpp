/*
 * Passes the facade's calls on to one AdmobMediation and turns them into no-ops, false or a zero
 * size while that adapter does not exist. InitStats must run first because it creates the adapter;
 * InitializeMediation then starts the SDK and, from its completion callback, the wanted formats.
 * After that the methods hold no state of their own and the adapter does the work.
 */
#include "game/TarnLib/NET/AdmobCoreMediation.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "game/TarnLib/NET/AdmobMediation.h"
#include "game/TarnLib/NET/AdsManager.h"
#include "game/TarnLib/NET/MediationHelper.h"

namespace Tarn_Library::NET
{

void AdmobCoreMediation::InitStats(const NetworkInfor& netInfor)
{
    // A second call returns here, so the adapter and the ads it has loaded are not replaced.
    if (isInitStats) return;
    isInitStats = true;
    const NetworkInfor::AdmobMediationInfor& ids = netInfor.AdmobInforIns();
    // All five arguments are strings, so a wrong order would compile. Create expects interstitial,
    // rewarded, banner, app-open, MREC.
    admobMediation =
        AdmobMediation::Create(ids.IdFA(), ids.IdRW(), ids.IdBN(), MediationHelper::AppOpenIdAdmob(), ids.IdMREC());
    // Must be set before InitializeBNAds runs, since that method reads the flag once to decide
    // whether to request a banner at once.
    admobMediation->BN_IsAutoShow = MediationHelper::BannerAutoShow();
}

void AdmobCoreMediation::InitializeMediation(bool initFA, bool initRW, bool initAO, bool initBN, bool initMRec)
{
    if (!admobMediation)
    {
        engine::Log::Error("[AdmobCoreMediation] InitializeMediation before InitStats: nothing started");
        return;
    }
    // The completion callback may run after this component is gone, so it captures a Ref and looks
    // the component up again instead of keeping a raw this.
    const engine::Ref<AdmobCoreMediation> core(this);
    admobMediation->InitMediation(
        [core, initFA, initRW, initAO, initBN, initMRec]
        {
            const AdmobCoreMediation* self = core.Get();
            if (self == nullptr) return;
            // Needs no null check: the request was only made after admobMediation had been found
            // set.
            AdmobMediation& admob = *self->admobMediation;
            if (initFA) admob.InitializeInterstitial();
            if (initRW) admob.InitializeRewarded();
            if (initAO) admob.InitializeAppOpen();
            if (initBN) admob.InitializeBNAds();
            if (initMRec) admob.InitializeMRECAds();
        });
}

void AdmobCoreMediation::InitializeFAAds()
{
    if (admobMediation) admobMediation->InitializeInterstitial();
}

bool AdmobCoreMediation::IsFAReady()
{
    return admobMediation && admobMediation->IsInterstitialReady();
}

void AdmobCoreMediation::ShowFA()
{
    if (admobMediation) admobMediation->ShowInterstitial();
}

void AdmobCoreMediation::InitializeRWAds()
{
    if (admobMediation) admobMediation->InitializeRewarded();
}

bool AdmobCoreMediation::IsRWReady()
{
    return admobMediation && admobMediation->IsRWReady();
}

void AdmobCoreMediation::ShowRewarded()
{
    if (admobMediation) admobMediation->ShowRewarded();
}

void AdmobCoreMediation::InitializeBNAds()
{
    if (admobMediation) admobMediation->InitializeBNAds();
}

bool AdmobCoreMediation::IsBNReady()
{
    return admobMediation && admobMediation->IsBNReady();
}

void AdmobCoreMediation::ShowBanner()
{
    if (admobMediation) admobMediation->ShowBannerAd();
}

void AdmobCoreMediation::HiddenBanner()
{
    if (admobMediation) admobMediation->HiddenBanner();
}

void AdmobCoreMediation::DestroyBanner()
{
    if (admobMediation) admobMediation->DestroyBnAd();
}

void AdmobCoreMediation::InitializeAOAds()
{
    if (admobMediation) admobMediation->InitializeAppOpen();
}

bool AdmobCoreMediation::IsAOReady()
{
    // Even a loaded app-open ad is reported as not ready during the block, which keeps a second
    // one from following straight after the first.
    if (!admobMediation || admobMediation->IsOpenAdsJustClosed()) return false;
    return admobMediation->IsAppOpenReady();
}

void AdmobCoreMediation::ShowOpenApp()
{
    if (admobMediation) admobMediation->ShowAppOpen();
}

void AdmobCoreMediation::InitializeMRECAds()
{
    if (admobMediation) admobMediation->InitializeMRECAds();
}

bool AdmobCoreMediation::IsMRECReady()
{
    return admobMediation && admobMediation->IsMrecReady();
}

void AdmobCoreMediation::ShowMrec(engine::SceneObject& target, engine::Camera* camera)
{
    if (admobMediation) admobMediation->ShowMrecAd(target, camera);
}

void AdmobCoreMediation::ShowMrec(engine::SceneObject& target)
{
    // No camera is given, so a null one is passed on; the adapter accepts that and hands it to the
    // screen-point conversion.
    if (admobMediation) admobMediation->ShowMrecAd(target, nullptr);
}

engine::Vector2 AdmobCoreMediation::GetMrecSize()
{
    // A caller that lays out around the MREC gets 0 by 0 before InitStats.
    return admobMediation ? admobMediation->GetMrecSize() : engine::Vector2(0, 0);
}

void AdmobCoreMediation::HiddenMrec()
{
    if (admobMediation) admobMediation->HiddenMrec();
}

void AdmobCoreMediation::DestroyMrec()
{
    if (admobMediation) admobMediation->DestroyMrecAd();
}

void AdmobCoreMediation::UpdateMrecPos(engine::SceneObject& target, engine::Camera* camera)
{
    if (admobMediation) admobMediation->UpdateMrecPos(target, camera);
}

void AdmobCoreMediation::UpdateMrecPos(engine::SceneObject& target)
{
    if (admobMediation) admobMediation->UpdateMrecPos(target, nullptr);
}

ZK_REFLECT(AdmobCoreMediation, AdsCore).fullName("Tarn_Library.NET.AdmobCoreMediation");

} // namespace Tarn_Library::NET
