#pragma once
// Scheduler entry of one routine or one delayed call (engine internal).

#include "engine/core/Routine.h"

#include <functional>
#include <string>

namespace engine
{

struct RoutineTimer
{
    uint64_t seq = 0;
    Behaviour* owner = nullptr; // cleared when the timer ends

    // Routine.
    Routine::Handle frame;      // outermost frame (owned)
    std::coroutine_handle<> leaf; // innermost suspended frame, resumed next
    WaitKind wait = WaitKind::None;
    double due = 0;
    int dueFrame = 0;
    int startFrame = 0;
    std::function<bool()> condition;

    // Delayed call.
    bool isInvoke = false;
    std::string method;
    float period = 0; // > 0 for repeating calls

    bool running = false;
    bool done = false;      // ended normally
    bool cancelled = false; // stopped; the frame is destroyed as soon as it is not running

    bool ended() const { return done || cancelled; }
    // Destroys the frame if it is not running.
    void Release()
    {
        if (!running && frame)
        {
            auto f = frame;
            frame = {};
            f.destroy();
        }
    }
};

} // namespace engine
