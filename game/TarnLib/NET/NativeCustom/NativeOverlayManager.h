#pragma once
// AdMob's own rendered native template ("overlay"): loads one for _unitId, renders the small template at the bottom
// and destroys it 5 s (scaled) after rendering. Nothing in the game calls it.
//
// Threads: the SDK answers the load on its worker; the answer is logged there and the ad is kept on the main thread
// through AdsManager::AdsEnqueueCallback.

#include "engine/core/Component.h"
#include "sdk/admob/NativeOverlayAd.h"

#include <functional>
#include <memory>
#include <string>

namespace Tarn_Library::NET::NativeCustom
{

class NativeOverlayManager : public engine::Behaviour
{
public:
    static constexpr float ShowSeconds = 5;

    std::string _unitId = sdk::admob::TestAdUnits::NativeOverlay;
    float timer = 0;
    bool isRender = false;

    const std::shared_ptr<sdk::admob::NativeOverlayAd>& NativeOverlayAd() const { return _nativeOverlayAd; }

    // Loads an overlay ad for `unitId`, logging the answer; `keep` gets a loaded ad on the main thread (queued).
    static void LoadOverlay(const std::string& unitId, const sdk::admob::NativeAdOptions& options,
                            std::function<void(std::shared_ptr<sdk::admob::NativeOverlayAd>)> keep);

    void RequestNative();
    void RenderAd();
    void DestroyAd();
    void RegisterEventHandlers(const std::shared_ptr<sdk::admob::NativeOverlayAd>& ad);

    void Update() override;

private:
    std::shared_ptr<sdk::admob::NativeOverlayAd> _nativeOverlayAd;
};

} // namespace Tarn_Library::NET::NativeCustom
