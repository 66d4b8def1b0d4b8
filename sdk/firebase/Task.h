#pragma once
// A service task: pending, then completed with a result, faulted with a message, or cancelled. Tasks complete on
// the service's worker thread; ContinueOnMainThread posts the continuation to the main thread (engine PostToMain),
// where the game touches its own state. A task handle is a cheap shared reference; safe from any thread.

#include "engine/core/Threads.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace sdk::firebase
{

enum class TaskStatus
{
    Pending,
    Completed,
    Faulted,
    Canceled,
};

template <class T> class Task
{
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

public:
    // A new pending task (the stand-ins complete it).
    static Task Make()
    {
        Task t;
        t.state_ = std::make_shared<State>();
        return t;
    }

    TaskStatus Status() const
    {
        std::lock_guard lock(state_->mutex);
        return state_->status;
    }
    bool IsCompleted() const { return Status() != TaskStatus::Pending; } // finished in any way
    bool IsCompletedSuccessfully() const { return Status() == TaskStatus::Completed; }
    bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
    bool IsCanceled() const { return Status() == TaskStatus::Canceled; }
    bool isDone() const { return IsCompleted(); } // for engine WaitFor

    // The result; the value-initialised one unless completed successfully.
    template <class U = T>
    requires(!std::is_void_v<U>) U Result()
    const
    {
        std::lock_guard lock(state_->mutex);
        return state_->value;
    }
    // The fault's message ("" unless faulted).
    std::string Exception() const
    {
        std::lock_guard lock(state_->mutex);
        return state_->error;
    }

    // Runs fn(task) on the completing thread, or at once when the task has finished.
    void ContinueWith(std::function<void(const Task&)> fn) const
    {
        {
            std::lock_guard lock(state_->mutex);
            if (state_->status == TaskStatus::Pending)
            {
                state_->continuations.push_back(std::move(fn));
                return;
            }
        }
        fn(*this);
    }

    // ---- Completion (the stand-ins) -----------------------------------------------------------------------
    template <class U = T>
    requires(!std::is_void_v<U>) void SetResult(U value) const { Finish(TaskStatus::Completed, std::move(value), {}); }
    template <class U = T>
    requires std::is_void_v<U>
    void SetResult() const { Finish(TaskStatus::Completed, {}, {}); }
    void SetException(std::string message) const { Finish(TaskStatus::Faulted, {}, std::move(message)); }
    void SetCanceled() const { Finish(TaskStatus::Canceled, {}, {}); }

private:
    struct State
    {
        std::mutex mutex; // guards the fields below
        TaskStatus status = TaskStatus::Pending;
        Stored value{};
        std::string error;
        std::vector<std::function<void(const Task&)>> continuations;
    };

    void Finish(TaskStatus status, Stored value, std::string error) const
    {
        std::vector<std::function<void(const Task&)>> run;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->status != TaskStatus::Pending) return;
            state_->status = status;
            state_->value = std::move(value);
            state_->error = std::move(error);
            run.swap(state_->continuations);
        }
        for (auto& fn : run)
            fn(*this);
    }

    std::shared_ptr<State> state_;
};

// Runs fn(task) on the main thread once the task has finished (posted through engine PostToMain).
template <class T> void ContinueOnMainThread(const Task<T>& task, std::function<void(const Task<T>&)> fn)
{
    task.ContinueWith([fn = std::move(fn)](const Task<T>& t) { engine::PostToMain([fn, t] { fn(t); }); });
}

} // namespace sdk::firebase
