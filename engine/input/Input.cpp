/*
 * Forwards static input calls to the InputSystem service of the engine that is current at the time
 * of the call. Nothing is cached here, so the same call can answer differently once an engine
 * starts or goes away. Without one, reads fall back to false, zero or a default Touch, and writes
 * to virtual axes do nothing. Key edges and smoothed axes come from the frame sampled last, so two
 * reads of one key between samples agree.
 */
#include "engine/input/Input.h"

namespace engine
{

// Looks the service up on each call; the callers here test the result before they use it, because
// it is null when no engine is current.
InputSystem* Input::system()
{
    Engine* e = Engine::TryCurrent();
    return e ? &e->Service<InputSystem>() : nullptr;
}

bool Input::GetKey(KeyCode key)
{
    return system() && system()->GetKey(key);
}
bool Input::GetKeyDown(KeyCode key)
{
    return system() && system()->GetKeyDown(key);
}
bool Input::GetKeyUp(KeyCode key)
{
    return system() && system()->GetKeyUp(key);
}
bool Input::GetKey(std::string_view name)
{
    return system() && system()->GetKey(name);
}
bool Input::GetKeyDown(std::string_view name)
{
    return system() && system()->GetKeyDown(name);
}
bool Input::GetKeyUp(std::string_view name)
{
    return system() && system()->GetKeyUp(name);
}
bool Input::anyKey()
{
    return system() && system()->anyKey();
}
bool Input::anyKeyDown()
{
    return system() && system()->anyKeyDown();
}

bool Input::GetButton(std::string_view button)
{
    return system() && system()->GetButton(button);
}
bool Input::GetButtonDown(std::string_view button)
{
    return system() && system()->GetButtonDown(button);
}
bool Input::GetButtonUp(std::string_view button)
{
    return system() && system()->GetButtonUp(button);
}
float Input::GetAxis(std::string_view axis)
{
    return system() ? system()->GetAxis(axis) : 0.0f;
}
float Input::GetAxisRaw(std::string_view axis)
{
    return system() ? system()->GetAxisRaw(axis) : 0.0f;
}

Vector2 Input::mousePosition()
{
    return system() ? system()->mousePosition() : Vector2::zero();
}
Vector2 Input::mouseScrollDelta()
{
    return system() ? system()->mouseScrollDelta() : Vector2::zero();
}
bool Input::GetMouseButton(int button)
{
    return system() && system()->GetMouseButton(button);
}
bool Input::GetMouseButtonDown(int button)
{
    return system() && system()->GetMouseButtonDown(button);
}
bool Input::GetMouseButtonUp(int button)
{
    return system() && system()->GetMouseButtonUp(button);
}
bool Input::primaryPointerHeld()
{
    return system() && system()->primaryPointerHeld();
}

int Input::touchCount()
{
    return system() ? system()->touchCount() : 0;
}
Touch Input::GetTouch(int index)
{
    // Returned by value, so the caller's copy stays intact when the next sample rebuilds the list
    // that the system's own reference points into.
    return system() ? system()->GetTouch(index) : Touch{};
}

bool Input::RegisterVirtualAxis(std::string_view name)
{
    return system() && system()->RegisterVirtualAxis(name);
}
void Input::UnregisterVirtualAxis(std::string_view name)
{
    if (auto* s = system()) s->UnregisterVirtualAxis(name);
}
bool Input::HasVirtualAxis(std::string_view name)
{
    return system() && system()->HasVirtualAxis(name);
}
void Input::SetVirtualAxis(std::string_view name, float value)
{
    if (auto* s = system()) s->SetVirtualAxis(name, value);
}
float Input::GetVirtualAxis(std::string_view name)
{
    return system() ? system()->GetVirtualAxis(name) : 0.0f;
}

} // namespace engine
