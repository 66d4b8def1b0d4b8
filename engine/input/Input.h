#pragma once
// Static reads of the running engine's input (see InputSystem for the rules). Without a running engine every
// read is false or zero.

#include "engine/input/InputSystem.h"

namespace engine
{

class Input
{
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);
    static bool anyKey();
    static bool anyKeyDown();

    static bool GetButton(std::string_view button);
    static bool GetButtonDown(std::string_view button);
    static bool GetButtonUp(std::string_view button);
    static float GetAxis(std::string_view axis);
    static float GetAxisRaw(std::string_view axis);

    static Vector2 mousePosition();
    static Vector2 mouseScrollDelta();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static bool primaryPointerHeld();

    static int touchCount();
    static Touch GetTouch(int index);

    static bool RegisterVirtualAxis(std::string_view name);
    static void UnregisterVirtualAxis(std::string_view name);
    static bool HasVirtualAxis(std::string_view name);
    static void SetVirtualAxis(std::string_view name, float value);
    static float GetVirtualAxis(std::string_view name);

    // The running engine's input system; none without an engine.
    static InputSystem* system();
};

} // namespace engine
