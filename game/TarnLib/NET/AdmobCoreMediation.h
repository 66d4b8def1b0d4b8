#pragma once
// The AdMob mediation core (typeMediation 1): AdMob serves every format through one AdmobMediation. A component on
// the facade's mediationCoreObj, inert until the facade calls InitStats and InitializeMediation; main thread.

#include "game/TarnLib/NET/AdsCore.h"

#include <memory>

namespace Tarn_Library::NET
{

class AdmobMediation;

class AdmobCoreMediation final : public AdsCore
{
public:
    // ---- Start-up -----------------------------------------------------------------------------------------------
    // Once: makes the AdMob adapter from the AdMob ids and the settings asset's app-open id (empty without the
    // asset) and sets its banner auto-show from the facade's rules.
    void InitStats(const NetworkInfor& netInfor) override;
    // Starts the AdMob SDK; when it reports, starts the flagged formats in the order FA, RW, AO, BN, MREC.
    void InitializeMediation(bool initFA, bool initRW, bool initAO, bool initBN, bool initMRec) override;

    // ---- Formats, all forwarded to AdMob ------------------------------------------------------------------------
    void InitializeFAAds() override;
    bool IsFAReady() override;
    void ShowFA() override;
    void InitializeRWAds() override;
    bool IsRWReady() override;
    void ShowRewarded() override;
    void InitializeBNAds() override;
    bool IsBNReady() override; // the banner unit id is not empty
    void ShowBanner() override;
    void HiddenBanner() override;
    void DestroyBanner() override;
    void InitializeAOAds() override;
    bool IsAOReady() override; // false while the AdMob app-open block is on
    void ShowOpenApp() override;
    void InitializeMRECAds() override;
    bool IsMRECReady() override; // the MREC unit id is not empty
    void ShowMrec(engine::SceneObject& target, engine::Camera* camera) override;
    void ShowMrec(engine::SceneObject& target) override;
    engine::Vector2 GetMrecSize() override;
    void HiddenMrec() override;
    void DestroyMrec() override;
    void UpdateMrecPos(engine::SceneObject& target, engine::Camera* camera) override;
    void UpdateMrecPos(engine::SceneObject& target) override;

    std::shared_ptr<AdmobMediation> admobMediation; // none until InitStats
    bool isInitStats = false;
};

} // namespace Tarn_Library::NET
