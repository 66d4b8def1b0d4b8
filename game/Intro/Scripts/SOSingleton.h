#pragma once
// An empty settings-asset base.

#include "engine/assets/ScriptableAsset.h"

namespace _0::WexloLib::Scripts::Common
{

class SOSingleton : public engine::ScriptableAsset
{
};

} // namespace _0::WexloLib::Scripts::Common
