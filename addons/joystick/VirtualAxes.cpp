/*
 * Gives named axis objects on top of the engine's input system, which holds the values and decides
 * which names are registered. The registry here keeps just the objects, one per name and per
 * engine. Find makes an object on first request, and ReadAxis falls back to the raw axis when the
 * input system does not know the name.
 */
#include "addons/joystick/VirtualAxes.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"

#include <map>

namespace addons::joystick
{

namespace
{
// The axis objects of this engine by name.
struct AxisRegistry final : engine::EngineService
{
    explicit AxisRegistry(engine::Engine& /*engine*/) {}
    std::map<std::string, std::unique_ptr<VirtualAxis>, std::less<>> axes;
};

AxisRegistry& Registry()
{
    return engine::Engine::Current().Service<AxisRegistry>();
}
} // namespace

float VirtualAxis::GetValue() const
{
    return engine::Input::GetVirtualAxis(name_);
}

void VirtualAxis::Update(float value)
{
    engine::Input::SetVirtualAxis(name_, value);
}

bool VirtualAxes::AxisExists(std::string_view name)
{
    return Find(name) != nullptr;
}

VirtualAxis* VirtualAxes::Find(std::string_view name)
{
    if (!engine::Input::HasVirtualAxis(name)) return nullptr;
    // An axis registered directly with the input system has no object yet; it gets one here, and
    // later calls return the same pointer.
    auto& slot = Registry().axes[std::string(name)];
    if (!slot) slot.reset(new VirtualAxis(std::string(name)));
    return slot.get();
}

VirtualAxis& VirtualAxes::Register(std::string_view name)
{
    if (!engine::Input::HasVirtualAxis(name)) engine::Input::RegisterVirtualAxis(name);
    return *Find(name);
}

void VirtualAxes::Unregister(std::string_view name)
{
    auto& axes = Registry().axes;
    // Frees the axis object, so pointers handed out by Find or Register end here.
    if (const auto it = axes.find(name); it != axes.end()) axes.erase(it);
    engine::Input::UnregisterVirtualAxis(name);
}

void VirtualAxes::SetAxis(std::string_view name, float value)
{
    engine::Input::SetVirtualAxis(name, value); // an unregistered name logs one error
}

float VirtualAxes::ReadAxis(std::string_view name)
{
    if (Find(name)) return engine::Input::GetVirtualAxis(name);
    return engine::Input::GetAxisRaw(name);
}

} // namespace addons::joystick
