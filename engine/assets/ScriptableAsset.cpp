/*
 * Registers the settings asset base with reflection, adding no fields.
 */
#include "engine/assets/ScriptableAsset.h"

#include "engine/core/Reflection.h"

namespace engine
{
ZK_REFLECT(ScriptableAsset);
} // namespace engine
