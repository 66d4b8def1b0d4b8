#pragma once
// Main-thread identity, continuations posted to the main thread, worker tasks and a re-entrant lock.

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace engine
{

// True on the thread that runs the engine's frames.
bool IsMainThread();
// Marks the calling thread as the main thread (the engine does this when it is created).
void SetMainThread();

// Debug builds stop at a main-thread-only call made from another thread.
void AssertMainThread(const char* what);

// Posts fn to run on the main thread, just before the next Update pass. Safe from any thread.
void PostToMain(std::function<void()> fn);

// A worker task whose completion the main thread polls.
template <class T> class Task
{
public:
    bool isDone() const { return state_ && state_->done.load(std::memory_order_acquire); }
    // The result; valid once isDone().
    const T& result() const { return state_->value; }
    explicit operator bool() const { return state_ != nullptr; }

private:
    struct State
    {
        std::atomic<bool> done{false};
        T value{};
    };
    template <class F> friend auto RunTask(F&& fn) -> Task<std::invoke_result_t<F>>;
    std::shared_ptr<State> state_;
};

template <> class Task<void>
{
public:
    bool isDone() const { return state_ && state_->done.load(std::memory_order_acquire); }
    explicit operator bool() const { return state_ != nullptr; }

private:
    struct State
    {
        std::atomic<bool> done{false};
    };
    template <class F> friend auto RunTask(F&& fn) -> Task<std::invoke_result_t<F>>;
    std::shared_ptr<State> state_;
};

namespace detail
{
void EnqueueWork(std::function<void()> work);
// Logs a worker task that threw; the task then completes with its default value.
void ReportTaskFailure(const char* what);
} // namespace detail

// Runs fn on a worker thread (a throw is logged, never ends the process); the returned handle is polled (or awaited by
// a routine) on the main thread.
template <class F> auto RunTask(F&& fn) -> Task<std::invoke_result_t<F>>
{
    using R = std::invoke_result_t<F>;
    Task<R> task;
    task.state_ = std::make_shared<typename Task<R>::State>();
    detail::EnqueueWork(
        [state = task.state_, f = std::forward<F>(fn)]() mutable
        {
            try
            {
                if constexpr (std::is_void_v<R>)
                    f();
                else
                    state->value = f();
            }
            catch (const std::exception& e)
            {
                detail::ReportTaskFailure(e.what());
            }
            catch (...)
            {
                detail::ReportTaskFailure("an unknown exception");
            }
            state->done.store(true, std::memory_order_release);
        });
    return task;
}

// Waits until every worker task queued so far has finished (tests, shutdown).
void DrainWorkers();

} // namespace engine
