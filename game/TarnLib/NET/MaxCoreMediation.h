#pragma once
// The AppLovin MAX mediation core (typeMediation 0): MAX serves interstitial, rewarded and banner; the app-open ad
// comes from AdMob or MAX in a fixed order of preference, the MREC from MAX or (by switch) from AdMob, and an
// app-open ad can follow a closed full-screen ad. A component on the facade's mediationCoreObj, inert until the facade
// calls InitStats and InitializeMediation; main thread, except the MAX hidden-event handlers, which defer to the
// main thread through the facade's queue when they are called elsewhere.

#include "game/TarnLib/NET/AdsCore.h"

#include <memory>
#include <string>

namespace Tarn_Library::NET
{

class AdmobMediation;
class MaxMediation;

class MaxCoreMediation final : public AdsCore
{
public:
    // Status texts on Tarn_Event::MaxMediation::AppOpen::UpdateStatus.
    static constexpr const char* StatusResume = "Show AO Max resume application";
    static constexpr const char* StatusAfterFA = "Show AO Max after FA";
    static constexpr const char* StatusAfterRW = "Show AO Max after RW";
    static constexpr const char* StatusAfterAO = "Show AO admob after AO max";

    // ---- Start-up -----------------------------------------------------------------------------------------------
    // Once: makes the MAX adapter (MAX ids) and the AdMob adapter (AdMob ids and the settings asset's app-open id,
    // empty without the asset), copies the type0 switches and listens to MAX's full-screen hidden events.
    void InitStats(const NetworkInfor& netInfor) override;
    // Starts MAX, then AdMob; each starts its formats when its SDK reports (MAX: FA, RW, AO, BN, MREC unless taken
    // from AdMob; AdMob: AO, and the MREC when taken from AdMob).
    void InitializeMediation(bool initFA, bool initRW, bool initAO, bool initBN, bool initMRec) override;

    // ---- Formats ------------------------------------------------------------------------------------------------
    void InitializeFAAds() override;
    bool IsFAReady() override;
    void ShowFA() override;
    void InitializeRWAds() override;
    bool IsRWReady() override;
    void ShowRewarded() override;
    void InitializeBNAds() override;
    bool IsBNReady() override;
    void ShowBanner() override;
    void HiddenBanner() override;
    void DestroyBanner() override;
    void InitializeAOAds() override; // both networks
    // False while the AdMob app-open block is on; else AdMob's ready ad, else MAX's.
    bool IsAOReady() override;
    // The resume app-open: AdMob first when AO_isUseAllAdmob, else MAX, else AdMob; nothing during the block.
    void ShowOpenApp() override;
    // The MREC operations go to AdMob when Mrec_isUseAllAdmob, else to MAX.
    void InitializeMRECAds() override;
    bool IsMRECReady() override;
    void ShowMrec(engine::SceneObject& target, engine::Camera* camera) override;
    void ShowMrec(engine::SceneObject& target) override;
    engine::Vector2 GetMrecSize() override;
    void HiddenMrec() override;
    void DestroyMrec() override;
    void UpdateMrecPos(engine::SceneObject& target, engine::Camera* camera) override;
    void UpdateMrecPos(engine::SceneObject& target) override;

    std::shared_ptr<MaxMediation> maxMediation;     // none until InitStats
    std::shared_ptr<AdmobMediation> admobMediation; // none until InitStats
    // Copies of the type0 switches, made once by InitStats.
    bool AO_isUseAllAdmob = false;           // ao_UseAllAdmob
    bool AO_isIgnoreBlockAOAfterAds = false; // ao_ShowAfterFullScreenAds
    bool AO_isIgnoreBlockAOAfterAO = false;  // ao_ShowAfterFullScreenAds2
    bool Mrec_isUseAllAdmob = false;         // mrec_UseAllAdmob
    bool isInitStats = false;

private:
    bool AdmobAppOpenBlocked() const;
    bool AdmobAppOpenReady() const;
    void ListenToMaxHiddenEvents();
    // A MAX interstitial or rewarded ad closed: with the switch, a MAX app-open show follows.
    void ShowAppOpenAfterFullScreen(const char* status);
    // A MAX app-open ad closed: with the switch, an AdMob app-open show follows.
    void ShowAdmobAppOpenAfterMax();
    // The MREC's network: onAdmob(AdMob adapter) when Mrec_isUseAllAdmob, else onMax(MAX adapter); without that
    // adapter nothing runs and the result is a default value (false, (0, 0)).
    template <class OnAdmob, class OnMax> auto OnMrecNetwork(OnAdmob onAdmob, OnMax onMax) const;
};

} // namespace Tarn_Library::NET
