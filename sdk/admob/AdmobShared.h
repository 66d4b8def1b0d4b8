#pragma once
// Pieces the AdMob formats share: response infos, errors and paid values made from the sandbox's decisions.

#include "sdk/admob/AdTypes.h"
#include "sdk/sandbox/Sandbox.h"

#include <nlohmann/json.hpp>

namespace sdk::admob::detail
{

// The serving network of a unit ("AdMob Network" unless the sandbox names another).
std::string NetworkName(const sandbox::UnitSettings& unit);
ResponseInfo MakeResponseInfo(sandbox::Sandbox& sb, const std::string& unitId, const sandbox::LoadPlan& plan);
LoadAdError MakeLoadError(sandbox::Sandbox& sb, const std::string& unitId, const sandbox::LoadPlan& plan);
AdValue MakeAdValue(const sandbox::UnitSettings& unit);
nlohmann::json ToJson(const AdValue& value);
nlohmann::json ToJson(const AdError& error);

} // namespace sdk::admob::detail
