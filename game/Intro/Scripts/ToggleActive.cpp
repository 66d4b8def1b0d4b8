/*
 * Walks the list front to back and hands each object to the shared show or hide helper, so both
 * directions act in the same order.
 */
#include "game/Intro/Scripts/ToggleActive.h"

#include "engine/core/Reflection.h"
#include "game/Intro/Scripts/CommonHelper.h"

namespace _0::KelmiLib::Scripts::Common::ToggleBase
{

using _0::WexloLib::Scripts::Common::CommonHelper;

void ToggleActive::Show()
{
    // Entries go on exactly as Get() returns them, null included.
    for (const auto& object : gameObjects)
        CommonHelper::ShowObject(object.Get());
}

void ToggleActive::Hide()
{
    for (const auto& object : gameObjects)
        CommonHelper::HideObject(object.Get());
}

ZK_REFLECT(ToggleActive, engine::Behaviour)
    .fullName("_0.KelmiLib.Scripts.Common.ToggleBase.ToggleActive")
    .field("gameObjects", &ToggleActive::gameObjects)
    .method("Show", &ToggleActive::Show)
    .method("Hide", &ToggleActive::Hide);

} // namespace _0::KelmiLib::Scripts::Common::ToggleBase
