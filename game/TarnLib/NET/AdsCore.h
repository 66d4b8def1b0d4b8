#pragma once
// The abstract mediation core: decides which SDK adapter serves each ad format. The facade starts exactly one core
// (MaxCoreMediation for typeMediation 0, AdmobCoreMediation for 1, both components on its mediationCoreObj) and
// sends every format operation to it. All operations run on the main thread. The declaration order is the
// operations' slot order.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/TarnLib/NET/NetworkInfor.h"

namespace engine
{
class Camera;
class SceneObject;
} // namespace engine

namespace Tarn_Library::NET
{

class AdsCore : public engine::Behaviour
{
public:
    // ---- Start-up -------------------------------------------------------------------------------------------
    virtual void InitStats(const NetworkInfor& netInfor) = 0;                                                // 0
    virtual void InitializeMediation(bool initFA, bool initRW, bool initAO, bool initBN, bool initMRec) = 0; // 1

    // ---- Interstitial ---------------------------------------------------------------------------------------
    virtual void InitializeFAAds() = 0; // 2
    virtual bool IsFAReady() = 0;       // 3
    virtual void ShowFA() = 0;          // 4

    // ---- Rewarded -------------------------------------------------------------------------------------------
    virtual void InitializeRWAds() = 0; // 5
    virtual bool IsRWReady() = 0;       // 6
    virtual void ShowRewarded() = 0;    // 7

    // ---- Banner ---------------------------------------------------------------------------------------------
    virtual void InitializeBNAds() = 0; // 8
    virtual bool IsBNReady() = 0;       // 9
    virtual void ShowBanner() = 0;      // 10
    virtual void HiddenBanner() = 0;    // 11
    virtual void DestroyBanner() = 0;   // 12

    // ---- App-open -------------------------------------------------------------------------------------------
    virtual void InitializeAOAds() = 0; // 13
    virtual bool IsAOReady() = 0;       // 14
    virtual void ShowOpenApp() = 0;     // 15

    // ---- MREC: the two-argument forms centre it on a target seen by the camera (none: the target's own screen
    // point), the one-argument forms on a target in a screen-space UI layer ----------------------------------------
    virtual void InitializeMRECAds() = 0;                                                // 16
    virtual bool IsMRECReady() = 0;                                                      // 17
    virtual void ShowMrec(engine::SceneObject& target, engine::Camera* camera) = 0;      // 18
    virtual void ShowMrec(engine::SceneObject& target) = 0;                              // 19
    virtual engine::Vector2 GetMrecSize() = 0;                                           // 20, screen pixels
    virtual void HiddenMrec() = 0;                                                       // 21
    virtual void DestroyMrec() = 0;                                                      // 22
    virtual void UpdateMrecPos(engine::SceneObject& target, engine::Camera* camera) = 0; // 23
    virtual void UpdateMrecPos(engine::SceneObject& target) = 0;                         // 24

protected:
    AdsCore() = default;
};

} // namespace Tarn_Library::NET
