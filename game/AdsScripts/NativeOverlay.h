#pragma once
// A sample component for AdMob's native overlay template, driven by editor-bound buttons: load, render at the
// centre, show, hide, destroy.

#include "engine/core/Component.h"
#include "sdk/admob/AdTypes.h"
#include "sdk/admob/NativeOverlayAd.h"

#include <memory>
#include <string>

class NativeOverlay : public engine::Behaviour
{
public:
    std::string _adUnitId = sdk::admob::TestAdUnits::NativeOverlay;

    const std::shared_ptr<sdk::admob::NativeOverlayAd>& OverlayAd() const { return _nativeOverlayAd; }

    void LoadAd();
    void RenderAd();
    void ShowAd();
    void HideAd();
    void DestroyAd();

    void Start() override; // starts AdMob ("Init admob" once done)

private:
    std::shared_ptr<sdk::admob::NativeOverlayAd> _nativeOverlayAd;
};
