#pragma once
// The MREC unit (MAX), created centred and placed centred on a target's screen point when shown. Failed loads
// create it again after 2^min(6, n) s of real time; the attempt counter never resets.

#include "engine/core/Math.h"
#include "game/AdsScripts/AdCompare.h"

namespace engine
{
class Camera;
class SceneObject;
} // namespace engine

class MRECCompare : public AdCompare
{
public:
    static constexpr float Width = 300, Height = 250; // density-independent units

    int mrecRetryAttempt = 0;
    bool isLoadedMrecMax = false;
    bool isShowingMrecMax = false;

    // With MAX started and an id: subscribes to the MAX MREC events (once) and creates the MREC centred.
    void Init(const std::string& unitId) override;
    bool CanShowAds() override { return isLoadedMrecMax; }
    // Shows a loaded MREC.
    void Show() override;
    // Shows the MREC centred on the target as the camera sees it (without a camera: an overlay canvas point).
    virtual void ShowMrec(engine::SceneObject* target, engine::Camera* camera);
    virtual void ShowMrec(engine::SceneObject* target);
    virtual void HideMrec();
    void DestroyMrec();

    // The top-left corner, in density-independent units, of an MREC centred on a screen point (pixels from the
    // bottom-left), for a screen density and a safe-area height in pixels; both rounded half to even.
    static engine::Vector2 PlacementFor(const engine::Vector2& screenPoint, float density, float safeAreaHeight);

private:
    void Create();
    bool subscribed = false;
};
