/*
 * Registers SOSingleton with the reflection system under its full dotted name, based on
 * ScriptableAsset.
 */
#include "game/Intro/Scripts/SOSingleton.h"

#include "engine/core/Reflection.h"

namespace _0::WexloLib::Scripts::Common
{

ZK_REFLECT(SOSingleton, engine::ScriptableAsset).fullName("_0.WexloLib.Scripts.Common.SOSingleton");

} // namespace _0::WexloLib::Scripts::Common
