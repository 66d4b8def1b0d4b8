/*
 * Destroys its whole object, not just this component, on Awake unless the hack setting is on at
 * that moment.
 */
#include "game/TarnLib/Common/DebugToggle.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "game/TarnLib/Common/Tarn_SETUP.h"

namespace Tarn_Library::Common
{

void DebugToggle::Awake()
{
    if (Tarn_SETUP::IsHack()) return;
    engine::Destroy(&gameObject());
}

ZK_REFLECT(DebugToggle, engine::Behaviour).fullName("Tarn_Library.Common.DebugToggle");

} // namespace Tarn_Library::Common
