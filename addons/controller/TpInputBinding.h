#pragma once
// One input of the template, named on each device: a keyboard key, a gamepad button or axis, and an on-screen
// (touch) name that a HUD button can hold. Axis bindings read a named axis (a registered virtual axis first).

#include <string>
#include <string_view>

namespace addons::controller
{

class TpInputBinding
{
public:
    std::string keyboard;
    std::string gamepad;
    std::string touch;
    bool useInput = true;
    bool isAxis = false;

    TpInputBinding() = default;
    TpInputBinding(std::string keyboardName, std::string gamepadName = {}, std::string touchName = {},
                   bool axis = false);
    // An axis binding ("Horizontal", "Vertical", or a virtual axis).
    static TpInputBinding Axis(std::string axisName);

    // ---- Reads (none of them while not in use) ---------------------------------------------------------
    bool inUse() const { return useInput; }
    bool GetButton() const;     // held on any device
    bool GetButtonDown() const; // pressed this frame on any device
    bool GetButtonUp() const;   // released this frame on any device
    float GetAxisRaw() const;   // axis: -1..1; button: 1 held, 0 not

    // ---- On-screen holds (per engine) ------------------------------------------------------------------
    // A HUD button holding or releasing the touch name (e.g. "W"); held since this frame counts as a press.
    static void HoldTouch(std::string_view name, bool held);
    static bool TouchHeld(std::string_view name);
};

} // namespace addons::controller
