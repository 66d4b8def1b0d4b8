#pragma once
// Toggles of which at most one is on; unless switching off is allowed, exactly one stays on (the first registered
// is turned on when the group starts with none on).

#include "engine/core/Component.h"

#include <vector>

namespace engine
{

class Toggle;
template <class T> struct FieldAccess;

class ToggleGroup final : public Behaviour
{
public:
    bool allowSwitchOff() const { return allowSwitchOff_; }
    void SetAllowSwitchOff(bool on) { allowSwitchOff_ = on; }

    bool AnyTogglesOn() const;
    // The toggles that are on, in registration order.
    std::vector<Toggle*> ActiveToggles() const;
    Toggle* GetFirstActiveToggle() const;
    // Turns every toggle off (allowed or not), raising their events when sendCallback.
    void SetAllTogglesOff(bool sendCallback = true);
    // One on when switching off is not allowed, and never more than one.
    void EnsureValidState();

    // ---- Used by Toggle ------------------------------------------------------------------------------------
    void RegisterToggle(Toggle& toggle);
    void UnregisterToggle(Toggle& toggle);
    // `toggle` went on: the others go off.
    void NotifyToggleOn(Toggle& toggle, bool sendCallback = true);
    bool Contains(const Toggle& toggle) const;

protected:
    void Start() override { EnsureValidState(); }

private:
    friend struct FieldAccess<ToggleGroup>;
    bool allowSwitchOff_ = false;
    std::vector<Ref<Toggle>> toggles_;
};

} // namespace engine
