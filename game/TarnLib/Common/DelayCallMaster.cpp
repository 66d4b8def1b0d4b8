/*
 * Builds coroutines that run a callback after a delay, at intervals or after some frames. The
 * timed ones share Wait to choose between game time and real time. Callbacks are taken by value,
 * so the coroutine keeps its own copy across suspensions, and an empty one is skipped while the
 * waiting still takes place.
 */
#include "game/TarnLib/Common/DelayCallMaster.h"

namespace Tarn_Library::Common
{

engine::WaitAwaiter DelayCallMaster::Wait(float seconds, bool isUsingUnscaleTime)
{
    return isUsingUnscaleTime ? engine::WaitRealSeconds(seconds) : engine::WaitSeconds(seconds);
}

engine::Routine DelayCallMaster::WaitAndDoIE(float time, std::function<void()> OnComplete, bool isUsingUnscaleTime)
{
    co_await Wait(time, isUsingUnscaleTime);
    if (OnComplete) OnComplete();
}

engine::Routine DelayCallMaster::RepeatCall(float timeRate, std::function<void(int)> action, bool isUsingUnscaleTime)
{
    for (int count = 0;; ++count)
    {
        if (action) action(count);
        co_await Wait(timeRate, isUsingUnscaleTime);
    }
}

engine::Routine DelayCallMaster::RepeatCall(float timeRate, std::function<void()> action, bool isUsingUnscaleTime)
{
    while (true)
    {
        if (action) action();
        co_await Wait(timeRate, isUsingUnscaleTime);
    }
}

engine::Routine DelayCallMaster::RepeatCall(float timeRate, int callTimes, std::function<void(int)> action,
                                            bool isUsingUnscaleTime)
{
    // With callTimes 3 and timeRate 2 the action runs at 0, 2 and 4 seconds and the routine ends
    // at 6; callTimes of 0 or less ends it at once.
    for (int count = 0; count < callTimes; ++count)
    {
        if (action) action(count);
        co_await Wait(timeRate, isUsingUnscaleTime);
    }
}

engine::Routine DelayCallMaster::WaitForEndOfFrame(std::function<void()> action)
{
    co_await engine::EndOfFrame();
    if (action) action();
}

engine::Routine DelayCallMaster::WaitForFrame(std::function<void()> action, int frame)
{
    for (int i = 0; i < frame; ++i)
        co_await engine::NextFrame();
    if (action) action();
}

} // namespace Tarn_Library::Common
