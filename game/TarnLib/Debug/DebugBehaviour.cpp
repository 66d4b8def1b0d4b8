/*
 * Gates debug components on the setup flag: Admit stores the flag's answer for admitted(), and a
 * refusal warns and destroys the whole object, not just the component.
 */
#ifndef ZK_RELEASE
#include "game/TarnLib/Debug/DebugBehaviour.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/TarnLib/Common/Tarn_SETUP.h"

namespace Tarn_Library::Debug
{
namespace
{

// The object or one of its ancestors was already refused (or is going anyway).
bool TreeLeaving(const engine::SceneObject& object)
{
    for (const engine::Transform* t = &object.transform(); t != nullptr; t = t->parent())
        if (t->gameObject().destroyPending()) return true;
    return false;
}

} // namespace

bool DebugBehaviour::Admit()
{
    admitted_ = Common::Tarn_SETUP::IsDebug();
    if (admitted_) return true;
    // With several refused components in one tree, those that find the removal already pending
    // skip both the warning and the Destroy call.
    if (!TreeLeaving(gameObject()))
    {
        engine::Log::Warningf("[Debug] {} needs Tarn_SETUP.isDebug; \"{}\" removed", typeName(), name());
        engine::Destroy(&gameObject());
    }
    return false;
}

} // namespace Tarn_Library::Debug
#endif
