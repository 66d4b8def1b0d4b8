/*
 * Holds handles to the registered toggles and keeps them to one on at a time by calling back into
 * their setters. No on state is stored here: queries walk toggles_ in registration order and ask
 * each live toggle. NotifyToggleOn switches the others off once one has gone on, while
 * EnsureValidState, run from Start, repairs a group that begins with none or several on.
 */
#include "engine/ui/ToggleGroup.h"

#include "engine/core/Reflection.h"
#include "engine/ui/Toggle.h"

#include <algorithm>

namespace engine
{

bool ToggleGroup::AnyTogglesOn() const
{
    return GetFirstActiveToggle() != nullptr;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const
{
    std::vector<Toggle*> out;
    for (const auto& r : toggles_)
        if (Toggle* t = r.Get(); t && t->isOn()) out.push_back(t);
    return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const
{
    for (const auto& r : toggles_)
        if (Toggle* t = r.Get(); t && t->isOn()) return t;
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback)
{
    const bool allowed = allowSwitchOff_;
    // Lifts the group's refusal to lose its last toggle while the loop runs.
    allowSwitchOff_ = true;
    // Loops over a copy, because SetIsOn raises events whose listeners may register or unregister
    // toggles and so invalidate iterators into toggles_.
    const auto toggles = toggles_;
    for (const auto& r : toggles)
        if (Toggle* t = r.Get())
        {
            if (sendCallback)
                t->SetIsOn(false);
            else
                t->SetIsOnWithoutNotify(false);
        }
    allowSwitchOff_ = allowed;
}

void ToggleGroup::EnsureValidState()
{
    std::erase_if(toggles_, [](const Ref<Toggle>& r) { return !r; });
    if (!allowSwitchOff_ && !AnyTogglesOn() && !toggles_.empty()) toggles_.front()->SetIsOn(true);
    const auto active = ActiveToggles();
    // Starts at 1 to keep the first in registration order: with A off and B and C on, active is
    // {B, C} and only C is turned off.
    for (size_t i = 1; i < active.size(); ++i)
        active[i]->SetIsOn(false);
}

void ToggleGroup::RegisterToggle(Toggle& toggle)
{
    if (!Contains(toggle)) toggles_.emplace_back(&toggle);
}

void ToggleGroup::UnregisterToggle(Toggle& toggle)
{
    std::erase_if(toggles_, [&](const Ref<Toggle>& r) { return !r || r.Get() == &toggle; });
}

bool ToggleGroup::Contains(const Toggle& toggle) const
{
    return std::any_of(toggles_.begin(), toggles_.end(), [&](const Ref<Toggle>& r) { return r.Get() == &toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool sendCallback)
{
    const auto toggles = toggles_;
    for (const auto& r : toggles)
    {
        Toggle* t = r.Get();
        if (!t || t == &toggle || !t->isOn()) continue;
        if (sendCallback)
            t->SetIsOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    }
}

template <> struct FieldAccess<ToggleGroup>
{
    static constexpr auto allowSwitchOff = &ToggleGroup::allowSwitchOff_;
};

ZK_REFLECT(ToggleGroup, Behaviour).field("allowSwitchOff", FieldAccess<ToggleGroup>::allowSwitchOff);

} // namespace engine
