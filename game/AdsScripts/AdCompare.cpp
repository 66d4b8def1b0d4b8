/*
 * Gives the per-format ad units their common services: ad unit ids from the sandbox's settings,
 * eCPM lists parsed from JSON, and delayed reloads after a failure. A reload goes from RetryLater
 * into a coroutine hosted by AdManager, which holds the unit only weakly. Lookups and parsing
 * answer with empty values instead of failing.
 */
#include "game/AdsScripts/AdCompare.h"

#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "game/AdsScripts/AdManager.h"
#include "game/TarnLib/NET/MediationHelper.h"
#include "sdk/max/MaxSdk.h"
#include "sdk/sandbox/Sandbox.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace
{

// Parameters are taken by value because the coroutine outlives the call that starts it. The unit
// is locked only after the wait, so a pending retry does not keep it alive.
engine::Routine WaitRealThen(float seconds, std::weak_ptr<AdCompare> weak, std::function<void(AdCompare&)> reload)
{
    co_await engine::WaitRealSeconds(seconds);
    if (const auto unit = weak.lock()) reload(*unit);
}

} // namespace

bool AdCompare::IsMAXInit()
{
    return sdk::max::MaxSdk::IsInitialized();
}

std::vector<GAID> AdCompare::GetAdmobIds(std::string_view json)
{
    const nlohmann::json parsed = engine::JsonInput::Parse(json).value.value_or(nlohmann::json());
    if (!parsed.is_array()) return {};
    std::vector<GAID> ids;
    for (const nlohmann::json& entry : parsed)
    {
        // One bad element also discards the entries collected before it.
        if (!entry.is_object()) return {};
        GAID id;
        if (const auto unit = entry.find("Adunit"); unit != entry.end() && unit->is_string()) id.id = *unit;
        if (const auto ecpm = entry.find("Ecpm"); ecpm != entry.end() && ecpm->is_number()) id.value = *ecpm;
        ids.push_back(std::move(id));
    }
    std::stable_sort(ids.begin(), ids.end(), [](const GAID& a, const GAID& b) { return a.CompareTo(b) < 0; });
    return ids;
}

std::string AdCompare::SettingsUnit(std::string_view alias)
{
    const sdk::sandbox::Sandbox* sandbox = sdk::sandbox::Sandbox::Current();
    if (sandbox == nullptr) return {};
    const auto& units = sandbox->settings().units;
    const auto it = units.find(std::string(alias));
    return it != units.end() ? it->second : std::string();
}

void AdCompare::RetryLater(int failures, std::function<void(AdCompare&)> reload)
{
    AdManager* host = AdManager::instance();
    if (host == nullptr)
    {
        engine::Log::Error("[AdCompare] retry: no AdManager to host it; skipped");
        return;
    }
    // weak_from_this needs a unit owned by a shared_ptr; otherwise the pointer is empty and the
    // reload is silently dropped.
    host->StartRoutine(WaitRealThen(Tarn_Library::NET::MediationHelper::RetryDelaySeconds(failures), weak_from_this(),
                                    std::move(reload)));
}
