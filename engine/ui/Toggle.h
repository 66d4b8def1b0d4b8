#pragma once
// An on/off control. A click flips it while interactable. Any write that changes the value raises
// onValueChanged(new value), a write from code included; SetIsOnWithoutNotify changes it silently. In a group,
// turning one on turns the others off, and the group may refuse to let its last one go off.

#include "engine/core/EditorEvent.h"
#include "engine/ui/Selectable.h"

namespace engine
{

class ToggleGroup;

class Toggle final : public Selectable, public IPointerClickHandler
{
public:
    // Bound in data ("onValueChanged") and by runtime listeners.
    EditorEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    void SetIsOnSilently(bool on) { Set(on, false); }

    ToggleGroup* group() const { return group_.Get(); }
    // Moves the toggle to another group (or none).
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData& eventData) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct FieldAccess<Toggle>;
    void Set(bool on, bool notify);

    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};

} // namespace engine
