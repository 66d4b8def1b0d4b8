/*
 * Shared arithmetic and plumbing for ad adapters: retry delays, load times, MREC geometry, and the
 * hand-over of work to AdsManager. Delayed work runs as a routine on the AdsManager instance and
 * is dropped with a logged error when there is none, while queued work goes through its static
 * callback queue. The MREC functions all take the screen density from one checked read, so a bad
 * density yields a fallback instead of a division by zero. The start gates at the end share one
 * list, through which a sandbox teardown resets their started flags.
 */
#include "game/TarnLib/NET/MediationHelper.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/media/Camera.h"
#include "engine/media/Screen.h"
#include "engine/ui/RectTransformUtility.h"
#include "game/TarnLib/Common/DelayCallMaster.h"
#include "game/TarnLib/NET/AdsManager.h"
#include "game/TarnLib/NET/NetConfigsSO.h"
#include "sdk/max/MaxSdk.h"
#include "sdk/sandbox/Sandbox.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace Tarn_Library::NET
{

float MediationHelper::RetryDelaySeconds(int failures)
{
    // The clamp bounds the wait and keeps the shift valid: 3 failures give 1 << 3 = 8 s if the cap
    // allows it, and a zero or negative count gives 1 s.
    const int exponent = std::clamp(failures, 0, RetryCapExponent);
    return static_cast<float>(1 << exponent);
}

// Elapsed time in whole ms, fraction cut off: 12.5 s to 13.25 s gives 750. A clock that went
// backwards or a non-finite difference counts as 0.
int MediationHelper::LoadTimeMs(float startSeconds, float nowSeconds)
{
    const float ms = (nowSeconds - startSeconds) * 1000.0f;
    if (!std::isfinite(ms) || ms <= 0.0f) return 0;
    // Must precede the cast, since converting a float beyond the int range is undefined behaviour.
    if (ms >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(ms);
}

float MediationHelper::RealNow()
{
    return engine::Time::realtimeSinceStartup();
}

std::string MediationHelper::UnitLabel(std::string_view unitId)
{
    const sdk::sandbox::Sandbox* sandbox = sdk::sandbox::Sandbox::Current();
    return sandbox != nullptr ? sandbox->Label(unitId) : std::string(unitId);
}

AdsManager* MediationHelper::Host(std::string_view what)
{
    AdsManager* host = AdsManager::Ins();
    if (host == nullptr) engine::Log::Errorf("{}: no AdsManager to host it; skipped", what);
    return host;
}

// False means that the action was discarded and will not run, so a caller that keeps a pending
// state has to clear it itself.
bool MediationHelper::DelayOnHost(std::string_view what, float delaySeconds, std::function<void()> action)
{
    AdsManager* host = Host(what);
    if (host == nullptr) return false;
    host->StartRoutine(Common::DelayCallMaster::WaitAndDoIE(delaySeconds, std::move(action), false));
    return true;
}

void MediationHelper::Enqueue(std::function<void()> action)
{
    AdsManager::AdsEnqueueCallback(std::move(action));
}

std::string MediationHelper::AppOpenIdAdmob()
{
    const NetConfigsSO* settings = NetConfigsSO::Ins();
    if (settings == nullptr)
    {
        engine::Log::Errorf("[Mediation] settings asset \"{}\" is missing: no AdMob app-open unit",
                            NetConfigsSO::AssetName);
        return {};
    }
    return settings->AppOpenIdAdmob();
}

bool MediationHelper::BannerAutoShow()
{
    const AdsManager* facade = AdsManager::Ins();
    if (facade == nullptr) return false;
    const BannerInfor& banner = facade->AdsConfig().Banner();
    return banner.IsEnable() && banner.IsAutoShow();
}

engine::Vector2 MediationHelper::ScreenPointOf(const engine::SceneObject& target, const engine::Camera* camera)
{
    const engine::Vector3 world = target.transform().position();
    if (camera != nullptr)
    {
        const engine::Vector3 screen = camera->WorldToScreenPoint(world);
        return {screen.x, screen.y};
    }
    return engine::RectTransformUtility::WorldToScreenPoint(nullptr, world);
}

std::optional<float> MediationHelper::MrecDensity(std::string_view tag, std::string_view skipped)
{
    const float density = sdk::max::MaxSdkUtils::GetScreenDensity();
    // Written as a positive test so that a NaN density is refused too.
    if (density > 0) return density;
    engine::Log::Errorf("{} screen density {} is not positive: {}", tag, density, skipped);
    return std::nullopt;
}

engine::Vector2 MediationHelper::MrecSize(std::string_view tag)
{
    const std::optional<float> density = MrecDensity(tag, "MREC size (0, 0)");
    if (!density) return {0, 0};
    return {MrecWidth * *density, MrecHeight * *density};
}

// Turns a centre in screen pixels, y counted upwards, into the view's top-left corner in points, y
// counted downwards from the inset. With density 2, height 2000, insets 0 and 100 and the point
// (540, 1000), x is 540 / 2 - 150 = 120 and y is 900 / 2 - 125 = 325.
std::optional<engine::Vector2> MediationHelper::MrecTopLeft(std::string_view tag, const engine::Vector2& screenPoint,
                                                            float insetLeft, float insetTop)
{
    const std::optional<float> density = MrecDensity(tag, "MREC position skipped");
    if (!density) return std::nullopt;
    const float height = static_cast<float>(engine::Screen::height());
    return engine::Vector2((screenPoint.x - insetLeft) / *density - MrecWidth / 2,
                           (height - screenPoint.y - insetTop) / *density - MrecHeight / 2);
}

namespace
{

// Every gate, made during static initialisation; a sandbox's teardown closes them all.
std::vector<SdkStartGate*>& Gates()
{
    // A function-local static exists from its first use, so gates built during static
    // initialisation in other source files find it ready.
    static std::vector<SdkStartGate*> gates;
    return gates;
}

} // namespace

SdkStartGate::SdkStartGate()
{
    // The static initialiser runs once, so the first gate registers a single teardown that serves
    // later gates as well.
    static const bool resetRegistered = (sdk::sandbox::Sandbox::AddTeardown(
                                             []
                                             {
                                                 for (SdkStartGate* gate : Gates())
                                                     gate->started_.store(false);
                                             }),
                                         true);
    (void)resetRegistered;
    // The list keeps a plain pointer, so a gate must outlive the last teardown.
    Gates().push_back(this);
}

void SdkStartGate::Open(const std::function<void()>& onComplete)
{
    // Set before queueing, so that onComplete already finds the gate open when it runs.
    started_.store(true);
    AdsManager::AdsEnqueueCallback(onComplete);
}

} // namespace Tarn_Library::NET
