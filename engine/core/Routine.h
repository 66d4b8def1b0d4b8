#pragma once
// Timed routines as C++20 coroutines owned by a behaviour.
//
//   Routine Blink() { while (true) { Toggle(); co_await WaitSeconds(0.5f); } }
//   StartRoutine(Blink());
//
// The first step runs inside StartRoutine. A routine ends when it returns, when it is stopped by handle or by
// StopAllRoutines, or when its owner is disabled, deactivated or destroyed; its frame is destroyed then, so it
// never runs on a dead component. Awaiting a Routine runs it nested and resumes the caller when it ends.

#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

namespace engine
{

class Behaviour;
struct RoutineTimer;

class Routine
{
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter
    {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type
    {
        RoutineTimer* timer = nullptr;   // the scheduler entry of the outermost routine
        std::coroutine_handle<> parent;  // set when awaited as a nested routine
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept
    {
        if (this != &other)
        {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() { Reset(); }

    // Nested use: `co_await Child();` runs Child's first step now and resumes here when Child ends.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle caller) noexcept;
    void await_resume() const noexcept {}

    // Gives up ownership of the frame (the scheduler takes it).
    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    void Reset()
    {
        if (handle_)
            handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Handle to a started routine; empty when StartRoutine refused. Weak: never keeps the routine alive.
class RoutineHandle
{
public:
    RoutineHandle() = default;
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    // Awaitable: waits until the routine has ended (tested once per frame).
    bool await_ready() const noexcept { return !IsRunning(); }
    void await_suspend(Routine::Handle caller) const;
    void await_resume() const noexcept {}

private:
    friend class Behaviour;
    friend class Engine;
    explicit RoutineHandle(std::weak_ptr<RoutineTimer> t) : timer_(std::move(t)) {}
    std::weak_ptr<RoutineTimer> timer_;
};

enum class WaitKind
{
    None,
    ScaledSeconds, // step 5 of the first later frame whose scaled time reaches the target; never at scale 0
    RealSeconds,   // step 5, real time since start (paused spans included)
    Frames,        // step 5 of the frame n frames later
    EndOfFrame,    // step 8 of this frame
    PhysicsStep,   // after the next physics step (step 2)
    Until,         // step 5, first tested in the next frame, then once per frame
};

// Awaitables. Each one may only be awaited inside a Routine.
//
// GCC 12 destroys the members of a lambda or braced aggregate made inside a co_await operand twice (whether the
// routine ends or is destroyed while it waits). Captures of `this`, references or plain values are harmless; a
// condition that owns something (a Ref, a shared or weak pointer, a text, a function) is named first:
//   const auto loaded = [slot] { return !slot || slot->Loaded(); };
//   co_await WaitUntil(loaded);
struct WaitAwaiter
{
    WaitKind kind;
    double amount = 0;
    std::function<bool()> condition;
    bool await_ready() const noexcept;
    void await_suspend(Routine::Handle caller) noexcept;
    void await_resume() const noexcept {}
};

inline WaitAwaiter WaitSeconds(float seconds) { return {WaitKind::ScaledSeconds, seconds, {}}; }
inline WaitAwaiter WaitRealSeconds(float seconds) { return {WaitKind::RealSeconds, seconds, {}}; }
inline WaitAwaiter NextFrame() { return {WaitKind::Frames, 1, {}}; }
inline WaitAwaiter WaitFrames(int frames) { return {WaitKind::Frames, static_cast<double>(frames), {}}; } // 0: at once
inline WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }
inline WaitAwaiter WaitPhysicsStep() { return {WaitKind::PhysicsStep, 0, {}}; }
inline WaitAwaiter WaitUntil(std::function<bool()> condition) { return {WaitKind::Until, 0, std::move(condition)}; }
inline WaitAwaiter WaitWhile(std::function<bool()> condition)
{
    return {WaitKind::Until, 0, [c = std::move(condition)] { return !c(); }};
}

// Waits for anything with isDone() (scene loads, web requests, worker tasks, tweens); continues at once when
// already done, else tested once per frame.
template <class Op> WaitAwaiter WaitFor(Op op)
{
    if (op.isDone())
        return {WaitKind::Frames, 0, {}};
    return {WaitKind::Until, 0, [op = std::move(op)] { return op.isDone(); }};
}

} // namespace engine
