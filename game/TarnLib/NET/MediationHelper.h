#pragma once
// What the network adapters and cores share: the back-off of a failed load, the load-time measure, unit ids as log
// lines may show them, the facade as host of their delayed and queued calls, the SDKs' started gate, the MREC's
// geometry, and the settings the cores read when they make their adapters.

#include "engine/core/Math.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine
{
class Camera;
class SceneObject;
} // namespace engine

namespace Tarn_Library::NET
{

class AdsManager;

class MediationHelper
{
public:
    // Failures beyond this many all wait the longest back-off.
    static constexpr int RetryCapExponent = 6;

    // 2^min(6, failures) seconds; a count below 0 counts as 0.
    static float RetryDelaySeconds(int failures);
    // (now - start) x 1000 in single precision, truncated to whole milliseconds; a negative or non-finite span
    // gives 0 and a huge one saturates.
    static int LoadTimeMs(float startSeconds, float nowSeconds);
    // Real time since start-up, seconds; any thread.
    static float RealNow();

    // A unit id as a log line may show it: ids the keys file holds read as their alias. Any thread.
    static std::string UnitLabel(std::string_view unitId);

    // The facade that hosts the adapters' routines, or none with an error line naming `what`. Main thread.
    static AdsManager* Host(std::string_view what);
    // Runs `action` on the main thread after `delaySeconds` of scaled game time, hosted on the facade; false
    // (logged) when there is no facade. Main thread.
    static bool DelayOnHost(std::string_view what, float delaySeconds, std::function<void()> action);
    // Runs fn(adapter) on the main thread through the facade's queue, while the adapter lives. Any thread.
    template <class Adapter, class Fn> static void Queue(const std::weak_ptr<Adapter>& weak, Fn fn)
    {
        Enqueue(
            [weak, fn = std::move(fn)]() mutable
            {
                if (const auto self = weak.lock()) fn(*self);
            });
    }
    // AdsManager::AdsEnqueueCallback, for the header's templates. Any thread.
    static void Enqueue(std::function<void()> action);

    // ---- For the cores (main thread) ----
    // The settings asset's AdMob app-open unit id; empty (never initialised) without the asset.
    static std::string AppOpenIdAdmob();
    // The adapters' banner auto-show: the facade's rules enable the banner and ask for auto-show.
    static bool BannerAutoShow();

    // ---- MREC geometry (main thread) ----
    // The MREC in density-independent units.
    static constexpr float MrecWidth = 300, MrecHeight = 250;
    // The screen point (pixels from the bottom-left) of a target: through the camera, or without one its world
    // position read as screen pixels (a screen-space overlay).
    static engine::Vector2 ScreenPointOf(const engine::SceneObject& target, const engine::Camera* camera);
    // The screen density, or none with the error line "<tag> screen density <d> is not positive: <skipped>".
    static std::optional<float> MrecDensity(std::string_view tag, std::string_view skipped);
    // 300 x 250 times the screen density, in screen pixels; (0, 0) (logged under `tag`) for a density of 0 or less.
    static engine::Vector2 MrecSize(std::string_view tag);
    // The top-left corner, in density units from the top-left of the screen inset by `insetLeft` and `insetTop`
    // pixels, of an MREC centred on `screenPoint`; none (logged under `tag`) for a density of 0 or less.
    static std::optional<engine::Vector2> MrecTopLeft(std::string_view tag, const engine::Vector2& screenPoint,
                                                      float insetLeft = 0, float insetTop = 0);
};

// The started state of one network's SDK, owned by the simulated device: set on the SDK's thread when it reports,
// read on any thread, and false again for a new sandbox. One static per network.
class SdkStartGate
{
public:
    SdkStartGate();
    SdkStartGate(const SdkStartGate&) = delete;
    SdkStartGate& operator=(const SdkStartGate&) = delete;

    bool Started() const { return started_.load(); }
    // Whether an adapter should ask the SDK to start: not when it has started or `asked` is set; `asked` is set.
    bool ShouldAsk(bool& asked) const
    {
        if (Started() || asked) return false;
        asked = true;
        return true;
    }
    // The SDK reported: marks it started and queues onComplete for the main thread. Any thread.
    void Open(const std::function<void()>& onComplete);

private:
    std::atomic<bool> started_{false};
};

} // namespace Tarn_Library::NET
