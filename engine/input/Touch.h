#pragma once
// One finger (or the mouse acting as a finger) as the game reads it this frame.

#include "engine/core/Math.h"

namespace engine
{

enum class TouchPhase
{
    Began,
    Moved,
    Stationary,
    Ended,
    Canceled
};

struct Touch
{
    int fingerId = 0; // stable while the finger is down; the mouse is kMouseFingerId
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;      // pixels from the bottom-left of the screen
    Vector2 deltaPosition; // movement since the last frame
    Vector2 pressPosition; // where the finger went down

    static constexpr int kMouseFingerId = -1;
};

} // namespace engine
