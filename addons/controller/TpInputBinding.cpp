/*
 * Answers button and axis queries for one binding by trying its keyboard name, then its gamepad
 * name, then its touch name. Touch holds live in a per-engine service that HoldTouch writes and
 * the queries read through FindHold. A touch press or release is recognised by comparing its
 * stored frame with the current one, so nothing has to clear it afterwards. GetButton and
 * GetAxisRaw call each other, but isAxis sends each call one way only, so they cannot loop.
 */
#include "addons/controller/TpInputBinding.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

#include <map>

namespace addons::controller
{

namespace
{

// Touch names held by HUD buttons, with the frame each went down or up.
struct TouchHolds final : engine::EngineService
{
    explicit TouchHolds(engine::Engine& /*engine*/) {}
    struct Hold
    {
        bool held = false;
        // Stays -1 when the first call for a name is a release, so that entry does not read as
        // released this frame.
        int changedFrame = -1;
    };
    // The transparent comparator lets find take a string_view without building a string for every
    // query.
    std::map<std::string, Hold, std::less<>> holds;

    const Hold* Find(std::string_view name) const
    {
        auto it = holds.find(name);
        return it == holds.end() ? nullptr : &it->second;
    }
};

// Null for an empty name, without a current engine, or before the service exists; callers treat
// all three as not held.
const TouchHolds::Hold* FindHold(std::string_view name)
{
    if (name.empty()) return nullptr;
    engine::Engine* e = engine::Engine::TryCurrent();
    const TouchHolds* holds = e ? e->FindService<TouchHolds>() : nullptr;
    return holds ? holds->Find(name) : nullptr;
}

engine::InputSystem* System()
{
    return engine::Input::system();
}

} // namespace

TpInputBinding::TpInputBinding(std::string keyboardName, std::string gamepadName, std::string touchName, bool axis)
    : keyboard(std::move(keyboardName)), gamepad(std::move(gamepadName)), touch(std::move(touchName)), isAxis(axis)
{
}

TpInputBinding TpInputBinding::Axis(std::string axisName)
{
    TpInputBinding b;
    b.keyboard = std::move(axisName);
    b.isAxis = true;
    return b;
}

bool TpInputBinding::GetButton() const
{
    engine::InputSystem* in = System();
    if (!useInput || !in) return false;
    // Any non-zero axis value counts as held, in either direction: -0.2 is held, 0 is not.
    if (isAxis) return GetAxisRaw() != 0;
    if (!keyboard.empty() && in->GetKey(keyboard)) return true;
    if (!gamepad.empty() && in->GetButton(gamepad)) return true;
    const auto* hold = FindHold(touch);
    return hold && hold->held;
}

bool TpInputBinding::GetButtonDown() const
{
    engine::InputSystem* in = System();
    // An axis keeps no previous value here, so it reports neither presses nor releases.
    if (!useInput || !in || isAxis) return false;
    if (!keyboard.empty() && in->GetKeyDown(keyboard)) return true;
    if (!gamepad.empty() && in->GetButtonDown(gamepad)) return true;
    const auto* hold = FindHold(touch);
    // A hold that began in frame 50 is a press only while the frame count is 50; from 51 on,
    // GetButton alone stays true.
    return hold && hold->held && hold->changedFrame == engine::Time::frameCount();
}

bool TpInputBinding::GetButtonUp() const
{
    engine::InputSystem* in = System();
    if (!useInput || !in || isAxis) return false;
    if (!keyboard.empty() && in->GetKeyUp(keyboard)) return true;
    if (!gamepad.empty() && in->GetButtonUp(gamepad)) return true;
    const auto* hold = FindHold(touch);
    return hold && !hold->held && hold->changedFrame == engine::Time::frameCount();
}

float TpInputBinding::GetAxisRaw() const
{
    engine::InputSystem* in = System();
    if (!useInput || !in) return 0;
    if (!isAxis) return GetButton() ? 1.0f : 0.0f;
    // The first non-zero value wins and values are not added: keyboard 0 and gamepad 0.4 give 0.4.
    // A virtual axis hides a real axis of the same name even while it reads 0.
    for (const std::string* name : {&keyboard, &gamepad, &touch})
    {
        if (name->empty()) continue;
        if (in->HasVirtualAxis(*name))
        {
            if (const float v = in->GetVirtualAxis(*name); v != 0) return v;
        }
        else if (in->HasAxis(*name))
        {
            if (const float v = in->GetAxisRaw(*name); v != 0) return v;
        }
    }
    return 0;
}

void TpInputBinding::HoldTouch(std::string_view name, bool held)
{
    auto& hold = engine::Engine::Current().Service<TouchHolds>().holds[std::string(name)];
    // Repeating the same state keeps the original frame; otherwise a button that reports its hold
    // every frame would look newly pressed each time.
    if (hold.held == held) return;
    hold.held = held;
    hold.changedFrame = engine::Time::frameCount();
}

bool TpInputBinding::TouchHeld(std::string_view name)
{
    const auto* hold = FindHold(name);
    return hold && hold->held;
}

ZK_REFLECT(TpInputBinding)
    .field("keyboard", &TpInputBinding::keyboard)
    .field("gamepad", &TpInputBinding::gamepad)
    .field("touch", &TpInputBinding::touch)
    .field("useInput", &TpInputBinding::useInput)
    .field("isAxis", &TpInputBinding::isAxis);

} // namespace addons::controller
