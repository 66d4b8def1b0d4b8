#pragma once
// Turns a UI toggle's changes into two editor-bound events; turning on also plays the click sound of the sound
// facade once the component has been created (nothing when the facade or its click sound is missing).

#include "engine/core/Component.h"
#include "engine/core/EditorEvent.h"
#include "engine/core/Object.h"
#include "engine/ui/Toggle.h"

namespace _0::KelmiLib::Scripts::Common::ToggleBase
{

class ToggleService : public engine::Behaviour
{
public:
    engine::Ref<engine::Toggle> toggle;
    engine::EditorEvent<> isOn;
    engine::EditorEvent<> isOff;
    bool isInitialized = false;

    engine::Toggle* Toggle() const { return toggle.Get(); }

    // Raises isOn, then plays the click sound.
    void IsOnItem();
    // Raises isOff.
    void IsOffItem();

    void Awake() override;
};

} // namespace _0::KelmiLib::Scripts::Common::ToggleBase
