#pragma once
// Weak handle to a tween or sequence: reads as inactive once the tween has finished, was killed or is gone.
// Awaitable in a routine: `co_await WaitFor(handle);`.

#include "engine/tween/Tween.h"

#include <memory>

namespace engine
{

class TweenHandle
{
public:
    TweenHandle() = default;
    explicit TweenHandle(const std::shared_ptr<Tween>& tween) : tween_(tween) {}

    bool isActive() const;
    bool isPlaying() const;
    // Finished, killed or empty (what WaitFor waits for).
    bool isDone() const { return !isActive(); }
    explicit operator bool() const { return isActive(); }

    void Pause() const;
    void Play() const;
    // Without complete no callback runs; with it the tween jumps to its end and completes.
    void Kill(bool complete = false) const;

    // The core tween while it exists (front ends and adapters).
    std::shared_ptr<Tween> core() const { return tween_.lock(); }

protected:
    std::weak_ptr<Tween> tween_;
};

} // namespace engine
