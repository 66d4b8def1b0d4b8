#pragma once
// Base of toggles handled in code: a change of the toggle calls IsOnItem or IsOffItem.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Toggle.h"

namespace _0::KelmiLib::Scripts::Common
{

class ToggleHelper : public engine::Behaviour
{
public:
    engine::Ref<engine::Toggle> toggle;
    engine::Ref<engine::SceneObject> graphicObject;

    engine::Toggle* Toggle() const { return toggle.Get(); }

    virtual void IsOnItem() = 0;

    // Adds the change handler to the toggle.
    void Awake() override;

protected:
    virtual void IsOffItem() = 0;
};

} // namespace _0::KelmiLib::Scripts::Common
