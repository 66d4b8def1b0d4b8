/*
 * Links nested coroutines into one chain that shares a single timer. Awaiting a routine hands it
 * the caller's timer and starts it at once, and its end passes control back to the parent. Waits
 * store their due time, frame or condition in the timer, with the coroutine to continue as its
 * leaf.
 */
#include "engine/core/Routine.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineTimer.h"

#include <exception>

namespace engine
{

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept
{
    auto& p = h.promise();
    // After a cancel the parent is not resumed, so the rest of the chain stays suspended.
    if (p.parent && !(p.timer && p.timer->cancelled))
        return p.parent;
    // Only the outermost routine marks the timer done; a finished child says nothing about its
    // parent.
    if (!p.parent && p.timer)
        p.timer->done = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception()
{
    try
    {
        throw;
    }
    catch (const std::exception& e)
    {
        Log::Errorf("Routine ended by an exception: {}", e.what());
    }
    catch (...)
    {
        Log::Error("Routine ended by an exception");
    }
    // Cancelling the shared timer makes an exception in a child end its callers too, as final
    // suspend then skips the parent.
    if (timer)
        timer->cancelled = true;
}

std::coroutine_handle<> Routine::await_suspend(Handle caller) noexcept
{
    auto& child = handle_.promise();
    child.timer = caller.promise().timer;
    child.parent = caller;
    if (child.timer)
        child.timer->leaf = handle_;
    // Returning the handle transfers control straight to the child without growing the stack.
    return handle_;
}

bool RoutineHandle::IsRunning() const
{
    auto t = timer_.lock();
    return t && !t->ended();
}

void RoutineHandle::await_suspend(Routine::Handle caller) const
{
    // The weak pointer keeps no timer alive, and an expired one counts as ended.
    WaitAwaiter w{WaitKind::Until, 0, [t = timer_] {
                      auto s = t.lock();
                      return !s || s->ended();
                  }};
    w.await_suspend(caller);
}

bool WaitAwaiter::await_ready() const noexcept { return kind == WaitKind::Frames && amount <= 0; }

void WaitAwaiter::await_suspend(Routine::Handle caller) noexcept
{
    RoutineTimer* t = caller.promise().timer;
    if (!t)
        return;
    Engine* engine = Engine::TryCurrent();
    const auto& time = engine->time();
    t->leaf = caller;
    t->wait = kind;
    t->startFrame = time.frameCount;
    // Drops the previous wait's condition along with whatever it captured.
    t->condition = {};
    switch (kind)
    {
    case WaitKind::ScaledSeconds: t->due = time.time + amount; break;
    case WaitKind::RealSeconds: t->due = engine->realtimeSinceStartup() + amount; break;
    // The fraction is cut off: at frame 100, an amount of 2.5 is due at frame 102.
    case WaitKind::Frames: t->dueFrame = time.frameCount + static_cast<int>(amount); break;
    case WaitKind::Until: t->condition = condition; break;
    default: break;
    }
}

} // namespace engine
