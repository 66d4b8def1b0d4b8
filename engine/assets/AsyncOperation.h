#pragma once
// A shared handle to a running operation (scene load, unloading unused assets). Copies share one state; a
// routine waits for it with `co_await WaitFor(op)`. Main thread only.

#include "engine/core/Event.h"

#include <memory>

namespace engine
{

class AsyncOperation
{
public:
    // None: an operation that never started (isDone, progress 0, invalid).
    AsyncOperation() = default;
    // A new running operation at progress 0.
    static AsyncOperation Start();

    explicit operator bool() const { return state_ != nullptr; }
    // 0..1; a scene load stops at 0.9 while allowSceneActivation is false.
    float progress() const { return state_ ? state_->progress : 0.0f; }
    bool isDone() const { return !state_ || state_->done; }
    // Done without completing: replaced by a newer load before it activated.
    bool isCancelled() const { return state_ && state_->cancelled; }
    bool allowSceneActivation() const { return !state_ || state_->allowSceneActivation; }
    void SetAllowSceneActivation(bool allow)
    {
        if (state_) state_->allowSceneActivation = allow;
    }
    // Raised once when the operation completes (not when it is cancelled).
    Event<>& completed() const;

    // ---- Producer side ------------------------------------------------------------------------------------
    void SetProgress(float progress);
    // Progress 1, done, then `completed`.
    void Complete();
    // Done and cancelled; `completed` is not raised.
    void Cancel();

    bool operator==(const AsyncOperation& other) const { return state_ == other.state_; }

private:
    struct State
    {
        float progress = 0;
        bool done = false;
        bool cancelled = false;
        bool allowSceneActivation = true;
        Event<> completed;
    };
    explicit AsyncOperation(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

} // namespace engine
