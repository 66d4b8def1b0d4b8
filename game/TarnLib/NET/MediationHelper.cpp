#include "game/TarnLib/NET/MediationHelper.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/media/Camera.h"
#include "engine/ui/RectTransformUtility.h"
#include "game/TarnLib/Common/DelayCallMaster.h"
#include "game/TarnLib/NET/AdsManager.h"
#include "game/TarnLib/NET/NetConfigsSO.h"
#include "sdk/sandbox/Sandbox.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tarn_Library::NET
{

float MediationHelper::RetryDelaySeconds(int failures)
{
    const int exponent = std::clamp(failures, 0, RetryCapExponent);
    return static_cast<float>(1 << exponent);
}

int MediationHelper::LoadTimeMs(float startSeconds, float nowSeconds)
{
    const float ms = (nowSeconds - startSeconds) * 1000.0f;
    if (!std::isfinite(ms) || ms <= 0.0f) return 0;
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

bool MediationHelper::DelayOnHost(std::string_view what, float delaySeconds, std::function<void()> action)
{
    AdsManager* host = Host(what);
    if (host == nullptr) return false;
    host->StartRoutine(Common::DelayCallMaster::WaitAndDoIE(delaySeconds, std::move(action), false));
    return true;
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

} // namespace Tarn_Library::NET
