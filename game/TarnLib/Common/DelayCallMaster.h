#pragma once
// Factories of timed routines. A factory only builds the routine; the caller runs it with StartRoutine on one of
// its behaviours, which bounds its life. Waits run in real time when isUsingUnscaleTime is set, else in game time.

#include "engine/core/Routine.h"

#include <functional>

namespace Tarn_Library::Common
{

class DelayCallMaster
{
public:
    // Waits `time` seconds, then calls OnComplete once.
    static engine::Routine WaitAndDoIE(float time, std::function<void()> OnComplete, bool isUsingUnscaleTime = false);
    // Calls action(0) at once, then action(1), action(2), ... every timeRate seconds; never ends by itself.
    static engine::Routine RepeatCall(float timeRate, std::function<void(int)> action, bool isUsingUnscaleTime = false);
    // Calls action at once, then every timeRate seconds; never ends by itself.
    static engine::Routine RepeatCall(float timeRate, std::function<void()> action, bool isUsingUnscaleTime = false);
    // For count 0 .. callTimes - 1: action(count), then a wait; lasts callTimes x timeRate seconds.
    static engine::Routine RepeatCall(float timeRate, int callTimes, std::function<void(int)> action,
                                      bool isUsingUnscaleTime = false);
    // Calls action at the end of the current frame.
    static engine::Routine WaitForEndOfFrame(std::function<void()> action);
    // Lets `frame` frames pass, then calls action; frame <= 0 calls it in the first step.
    static engine::Routine WaitForFrame(std::function<void()> action, int frame);

private:
    static engine::WaitAwaiter Wait(float seconds, bool isUsingUnscaleTime);
};

} // namespace Tarn_Library::Common
