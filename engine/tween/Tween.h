#pragma once
// The tween core. A Tween moves values over time (delay, duration, loops, ease) and runs its callbacks; a
// TweenSequence places tweens and callbacks on one timeline. The front ends (Motion, GameTween) build them, the
// TweenManager advances them in step 6 of the frame, and callers keep weak TweenHandles.
//
// Time: a tween's play head counts seconds from its creation, the delay first; one pass lasts `duration`, loops
// repeat it (Restart from the start, Yoyo back and forth). A tween first advances in the frame after the one that
// created it. Its target is weak: once the target is freed the tween ends without running any callback.

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

namespace engine
{

class Transform;
class TweenManager;

enum class LoopType
{
    Restart,
    Yoyo,
};

class Tween : public std::enable_shared_from_this<Tween>
{
public:
    virtual ~Tween() = default;

    // ---- Set-up -------------------------------------------------------------------------------------------
    void SetTarget(Object* target);
    // The target, or none when unset or freed.
    Object* target() const { return target_.Get(); }
    void SetDuration(float seconds); // negative: an error, 0
    void SetDelay(float seconds);    // negative: an error, 0
    // loops: a count, or -1 for endless (0 counts as 1).
    void SetLoops(int loops, LoopType type = LoopType::Restart);
    void SetEasing(Easing easing);
    // Real time (ignores the time scale) instead of scaled time.
    void SetUnscaled(bool unscaled);
    void SetOnUpdate(std::function<void()> fn);
    void SetOnComplete(std::function<void()> fn);

    float duration() const { return static_cast<float>(duration_); }
    float delay() const { return static_cast<float>(delay_); }
    int loops() const { return loops_; }
    bool unscaled() const { return unscaled_; }
    double elapsed() const;
    // The value a float tween last produced; the eased progress of other tweens.
    virtual float value() const;

    // ---- Control ------------------------------------------------------------------------------------------
    // Neither completed nor killed (inside a sequence: while the sequence is active).
    bool isActive() const;
    bool isPlaying() const { return isActive() && !paused_; }
    bool isComplete() const { return reachedEnd_; }
    bool paused() const { return paused_; }
    void Pause() { SetPaused(true); }
    void Play() { SetPaused(false); }
    // Ends the tween. With complete it first jumps to the end (an endless tween finishes its current loop on a
    // forward pass) and runs OnComplete; without, no callback runs.
    void Kill(bool complete = false);

    // ---- Core (manager and sequences) ---------------------------------------------------------------------
    // Seconds from creation to the end, delay included; infinity when endless.
    double span() const;
    // Moves the play head to `elapsedSeconds` and shows the tween there; runs OnUpdate, and OnComplete when it
    // reaches the end.
    void Goto(double elapsedSeconds);
    // Still advanced by the manager: alive, not finished, not inside a sequence.
    bool runsAlone() const { return !killed_ && !complete_ && !inSequence_; }
    int createdFrame = 0;
    // Positions this close count as equal (a callback's time, the end).
    static constexpr double kTimeEpsilon = 1e-5;

protected:
    // Captures start values when the play head first passes the delay.
    virtual void Startup() {}
    // Shows one pass at eased fraction e (0 start, 1 end; overshooting eases go beyond).
    virtual void Render(float /*e*/) {}
    // Moves between positions p0 -> p1 of the active span (after the delay); `first` on the first call.
    virtual void Seek(double p0, double p1, bool first);

    double activeSpan() const; // duration x loops; infinity when endless
    // The pass index at position p and whether that pass runs backwards (yoyo).
    long LoopAt(double p) const;
    bool Backwards(long loop) const { return loopType_ == LoopType::Yoyo && loop % 2 != 0; }

    const Easing& easing() const { return easing_; }
    double duration_ = 0;
    bool killed_ = false;
    // Set by transform tweens: the manager renders them itself between their start and their end.
    bool transformKind_ = false;
    // Refreshes the manager's record after a change of settings or state.
    void Resync();

private:
    friend class TweenSequence;
    friend class TweenManager;

    // Hot first: the manager's pass reads these (and a transform tween's own fields) for every tween each frame.
    double elapsed_ = 0;
    double delay_ = 0;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    bool unscaled_ = false;
    bool paused_ = false;
    bool inSequence_ = false;
    bool started_ = false;
    bool rendered_ = false;
    bool reachedEnd_ = false;
    bool complete_ = false;
    bool busy_ = false;
    bool completeRequested_ = false;
    bool hasTarget_ = false;
    // While the manager runs the tween: its record there, which holds the play head of a transform tween.
    uint32_t slot_ = kNoSlot;
    static constexpr uint32_t kNoSlot = ~0u;
    TweenManager* manager_ = nullptr;
    const Object* watching_ = nullptr; // the target whose freeing the manager hears of
    float eased_ = 0;
    Easing easing_;
    Ref<Object> target_;
    std::function<void()> onUpdate_;
    std::function<void()> onComplete_;
    std::weak_ptr<Tween> parent_;

    void SetPaused(bool paused);
    // Takes the play head back from the manager's record, which stops rendering it until the next Resync.
    void Pull();
    // Whether the manager's record holds the play head.
    bool Fast() const;
    void GotoFrom(double elapsedSeconds);
};

// A tween of one value between a start (read from the getter when it starts, unless set) and an end.
template <class V> class PropertyTween final : public Tween
{
public:
    using Getter = std::function<V()>;
    using Setter = std::function<void(const V&)>;

    PropertyTween(Getter get, Setter set, V to) : get_(std::move(get)), set_(std::move(set)), to_(to) {}

    void SetFrom(V from)
    {
        from_ = from;
        hasFrom_ = true;
    }
    // Runs at start-up with the start and end values, which it may adjust (rotation paths).
    void SetPrepare(std::function<void(V& from, V& to)> prepare) { prepare_ = std::move(prepare); }
    // Rounds every produced value to whole units.
    void SetSnapping(bool snapping) { snapping_ = snapping; }
    const V& current() const { return current_; }
    float value() const override
    {
        if constexpr (std::is_same_v<V, float>)
            return current_;
        else
            return Tween::value();
    }

protected:
    void Startup() override
    {
        if (!hasFrom_ && get_) from_ = get_();
        if (prepare_) prepare_(from_, to_);
    }
    void Render(float e) override
    {
        current_ = from_ + (to_ - from_) * e;
        if (snapping_)
        {
            if constexpr (std::is_same_v<V, float>)
                current_ = std::round(current_);
            else if constexpr (requires(V v) { glm::round(v); })
                current_ = glm::round(current_);
        }
        if (set_) set_(current_);
    }

private:
    Getter get_;
    Setter set_;
    V from_{};
    V to_{};
    V current_{};
    bool hasFrom_ = false;
    bool snapping_ = false;
    std::function<void(V&, V&)> prepare_;
};

// A move or scale of a transform, written straight into it.
class TransformTween final : public Tween
{
public:
    enum class Property
    {
        Position,
        LocalPosition,
        LocalScale,
    };
    TransformTween(Transform& transform, Property property, const Vector3& to);
    // Rounds every produced value to whole units.
    void SetSnapping(bool snapping) { snapping_ = snapping; }

protected:
    void Startup() override;
    void Render(float e) override;

private:
    friend class TweenManager;
    Transform* transform_;
    Property property_;
    bool snapping_ = false;
    Vector3 from_;
    Vector3 to_;
};

// A tween whose start-up and rendering are given as functions (paths, shakes, jumps, typing).
class CustomTween final : public Tween
{
public:
    CustomTween(std::function<void()> startup, std::function<void(float)> render)
        : startup_(std::move(startup)), render_(std::move(render))
    {
    }

protected:
    void Startup() override
    {
        if (startup_) startup_();
    }
    void Render(float e) override
    {
        if (render_) render_(e);
    }

private:
    std::function<void()> startup_;
    std::function<void(float)> render_;
};

} // namespace engine
