#pragma once
// The controller template input's registry of virtual axes (on-screen sticks feed them). A registered axis
// replaces the keyboard axis of the same name for the template's input: ReadAxis gives the registered value when
// the name is registered, else the keyboard's raw axis. Values live in the engine's input system, so
// engine::Input::GetVirtualAxis reads them too.

#include <memory>
#include <string>
#include <string_view>

namespace addons::joystick
{

class VirtualAxis
{
public:
    const std::string& name() const { return name_; }
    float GetValue() const;
    void Update(float value);

private:
    friend class VirtualAxes;
    explicit VirtualAxis(std::string name) : name_(std::move(name)) {}
    std::string name_;
};

class VirtualAxes
{
public:
    static bool AxisExists(std::string_view name);
    // The registered axis; none when the name is not registered.
    static VirtualAxis* Find(std::string_view name);
    // Creates and registers the axis (an existing one is returned as it is).
    static VirtualAxis& Register(std::string_view name);
    static void Unregister(std::string_view name);
    // Sets a registered axis; an unregistered name is one error line and no change.
    static void SetAxis(std::string_view name, float value);
    // The registered axis's value, else the keyboard axis's raw value.
    static float ReadAxis(std::string_view name);
};

} // namespace addons::joystick
