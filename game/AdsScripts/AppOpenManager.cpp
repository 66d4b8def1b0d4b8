#include "game/AdsScripts/AppOpenManager.h"

#include "sdk/admob/FullScreenAd.h"
#include "sdk/max/MaxSdk.h"
#include "sdk/sandbox/Sandbox.h"

AppOpenManager& AppOpenManager::Instance()
{
    static AppOpenManager instance;
    return instance;
}

std::string AppOpenManager::MaxAppOpenId()
{
    const sdk::sandbox::Sandbox* sandbox = sdk::sandbox::Sandbox::Current();
    if (sandbox == nullptr) return {};
    const auto& units = sandbox->settings().units;
    const auto it = units.find("maxAppOpen");
    return it != units.end() ? it->second : std::string();
}

bool AppOpenManager::IsReady()
{
    const std::string unit = MaxAppOpenId();
    if (!unit.empty() && sdk::max::MaxSdk::IsAppOpenAdReady(unit)) return true;
    const AppOpenManager& self = Instance();
    return self.appOpenAd != nullptr && self.appOpenAd->CanShowAd();
}
