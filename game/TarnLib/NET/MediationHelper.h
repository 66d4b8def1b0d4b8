#pragma once
// What the network adapters and cores share: the back-off of a failed load, the load-time measure, unit ids as log
// lines may show them, the facade as host of their delayed calls, the screen point of an MREC target, and the settings
// the cores read when they make their adapters.

#include "engine/core/Math.h"

#include <functional>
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

    // ---- For the cores (main thread) ----
    // The settings asset's AdMob app-open unit id; empty (never initialised) without the asset.
    static std::string AppOpenIdAdmob();
    // The adapters' banner auto-show: the facade's rules enable the banner and ask for auto-show.
    static bool BannerAutoShow();

    // The screen point (pixels from the bottom-left) of a target: through the camera, or without one its world
    // position read as screen pixels (a screen-space overlay). Main thread.
    static engine::Vector2 ScreenPointOf(const engine::SceneObject& target, const engine::Camera* camera);
};

} // namespace Tarn_Library::NET
