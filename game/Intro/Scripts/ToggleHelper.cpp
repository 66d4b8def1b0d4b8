/*
 * Connects a toggle's change event to the two handlers of the derived class when the component
 * wakes.
 */
#include "game/Intro/Scripts/ToggleHelper.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace _0::KelmiLib::Scripts::Common
{

void ToggleHelper::Awake()
{
    // With no toggle there is nothing to listen to, so the error names the object and setup ends.
    if (!toggle)
    {
        engine::Log::Errorf("ToggleHelper on '{}': no toggle", gameObject().name());
        return;
    }
    toggle->onValueChanged.AddListener(*this, [this](bool isOn) { isOn ? IsOnItem() : IsOffItem(); });
}

ZK_REFLECT(ToggleHelper, engine::Behaviour)
    .fullName("_0.KelmiLib.Scripts.Common.ToggleHelper")
    .field("toggle", &ToggleHelper::toggle)
    .field("graphicObject", &ToggleHelper::graphicObject)
    .method("IsOnItem", &ToggleHelper::IsOnItem);

} // namespace _0::KelmiLib::Scripts::Common
