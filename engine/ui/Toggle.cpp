/*
 * Switches a control on and off and keeps its group informed. Clicks and code both go through Set,
 * which asks the group before switching off and tells it after switching on. A toggle is
 * registered with its group only while active and enabled.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/Reflection.h"
#include "engine/ui/ToggleGroup.h"

namespace engine
{

void Toggle::Set(bool on, bool notify)
{
    const bool before = isOn_;
    ToggleGroup* g = group();
    const bool inLiveGroup = g && g->isActiveAndEnabled() && isActiveAndEnabled();
    // The last toggle on in a group that does not allow switching off stays on.
    if (!on && before && inLiveGroup && !g->allowSwitchOff())
    {
        const auto active = g->ActiveToggles();
        // With two toggles on, either may still go off; only the last one is held.
        if (active.size() == 1 && active.front() == this) return;
    }
    // Stored before the calls below, so the group and listeners already read the new state.
    isOn_ = on;
    if (on && inLiveGroup) g->NotifyToggleOn(*this, notify);
    // Setting the same state again raises no event, though the group is still told of an "on".
    if (notify && isOn_ != before) onValueChanged.Invoke(isOn_);
}

void Toggle::SetGroup(ToggleGroup* group)
{
    // Leaves the old group first, so the toggle is not registered in two at once.
    if (ToggleGroup* old = this->group(); old && old != group) old->UnregisterToggle(*this);
    group_.Reset(group);
    if (group && isActiveAndEnabled())
    {
        group->RegisterToggle(*this);
        if (isOn_) group->NotifyToggleOn(*this);
    }
}

void Toggle::OnPointerClick(PointerEventData&)
{
    if (!IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnEnable()
{
    Selectable::OnEnable();
    if (ToggleGroup* g = group())
    {
        g->RegisterToggle(*this);
        // A toggle that comes back already on must announce itself, as the group did not count it
        // while it was disabled.
        if (isOn_ && g->isActiveAndEnabled()) g->NotifyToggleOn(*this);
    }
}

void Toggle::OnDisable()
{
    if (ToggleGroup* g = group()) g->UnregisterToggle(*this);
    Selectable::OnDisable();
}

template <> struct FieldAccess<Toggle>
{
    static constexpr auto isOn = &Toggle::isOn_;
    static constexpr auto group = &Toggle::group_;
};

ZK_REFLECT(Toggle, Selectable)
    .field("isOn", FieldAccess<Toggle>::isOn)
    .field("group", FieldAccess<Toggle>::group)
    .field("onValueChanged", &Toggle::onValueChanged);

} // namespace engine
