/*
 * Moves a tween's play head and turns its position into an eased value that subclasses render.
 * Setters and control calls change the tween's fields, then Resync copies them to the manager's
 * record. While that record is marked fast it owns the play head, so reads look there and Pull
 * brings the position back before the fields are used. Goto wraps a step in Pull and Resync;
 * between them GotoFrom handles the delay, start-up, rendering through Seek and the callbacks, in
 * that order.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <limits>

namespace engine
{

namespace
{
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Local forms of the time helpers, so the frame's path inlines them.
double ActiveSpanOf(double duration, int loops)
{
    // A loop count of -1 must not reach the product; three loops of 2 s give 6.
    return loops < 0 ? kInfinity : duration * loops;
}
long LoopOf(double p, double duration, int loops)
{
    // At the end this stays on the last pass: with three loops of 2 s, p = 6 gives pass 2, where
    // the division would give 3. It also keeps a zero duration out of the division.
    if (duration <= 0 || p >= ActiveSpanOf(duration, loops)) return loops < 0 ? 0 : loops - 1;
    return static_cast<long>(std::floor(p / duration));
}
} // namespace

// ---- Set-up ----------------------------------------------------------------------------------------------------

void Tween::SetTarget(Object* target)
{
    target_.Reset(target);
    // Tells a tween that never had a target from one whose target was freed; only the latter ends
    // because of it.
    hasTarget_ = target != nullptr;
    Resync();
}

void Tween::SetDuration(float seconds)
{
    if (seconds < 0) Log::Errorf("Tween: negative duration {}; 0 is used", seconds);
    // The play head keeps its seconds, so progress shifts when this changes mid-run: 1 s into 2 s
    // is half way, but a quarter of 4 s.
    duration_ = std::max(0.0f, seconds);
    Resync();
}

void Tween::SetDelay(float seconds)
{
    if (seconds < 0) Log::Errorf("Tween: negative delay {}; 0 is used", seconds);
    delay_ = std::max(0.0f, seconds);
    Resync();
}

void Tween::SetEasing(Easing easing)
{
    easing_ = std::move(easing);
    // Pull still works from the record's old ease here, so value() keeps what was last shown until
    // the next step.
    Resync();
}

void Tween::SetUnscaled(bool unscaled)
{
    unscaled_ = unscaled;
    Resync();
}

void Tween::SetOnUpdate(std::function<void()> fn)
{
    // The manager's own rendering runs no callbacks, so Resync takes a tween that has one off the
    // fast path.
    onUpdate_ = std::move(fn);
    Resync();
}

void Tween::SetOnComplete(std::function<void()> fn)
{
    onComplete_ = std::move(fn);
    Resync();
}

void Tween::SetPaused(bool paused)
{
    paused_ = paused;
    Resync();
}

// ---- The manager's record --------------------------------------------------------------------------------------

bool Tween::Fast() const
{
    return manager_ && (manager_->records_[slot_].flags & TweenManager::kFast);
}

void Tween::Pull()
{
    // When the record is not fast, the fields are already the current ones and must not be
    // overwritten.
    if (!Fast()) return;
    auto& r = manager_->records_[slot_];
    elapsed_ = manager_->heads_[slot_].elapsed;
    eased_ = TweenManager::EasedOf(r, elapsed_);
    r.flags &= static_cast<uint8_t>(~TweenManager::kFast);
}

void Tween::Resync()
{
    if (!manager_) return;
    // Has to come before Refresh, which writes elapsed_ into the record; otherwise a fast tween
    // would jump back to an old position.
    Pull();
    manager_->Refresh(*this);
}

double Tween::elapsed() const
{
    return Fast() ? manager_->heads_[slot_].elapsed : elapsed_;
}

float Tween::value() const
{
    return Fast() ? TweenManager::EasedOf(manager_->records_[slot_], manager_->heads_[slot_].elapsed) : eased_;
}

void Tween::SetLoops(int loops, LoopType type)
{
    if (loops < -1)
    {
        Log::Errorf("Tween: loops {} (a count, or -1 for endless); 1 is used", loops);
        loops = 1;
    }
    Pull();
    loops_ = loops == 0 ? 1 : loops;
    loopType_ = type;
    Resync();
}

// ---- Control ---------------------------------------------------------------------------------------------------

bool Tween::isActive() const
{
    if (killed_ || complete_ || (hasTarget_ && !target_)) return false;
    if (!inSequence_) return true;
    // The answer climbs through nested sequences, and a parent that no longer exists counts as
    // inactive.
    const auto parent = parent_.lock();
    return parent && parent->isActive();
}

void Tween::Kill(bool complete)
{
    if (inSequence_)
    {
        Log::Error("Tween: a tween inside a sequence is controlled by its sequence; Kill ignored");
        return;
    }
    if (killed_ || complete_) return;
    Pull();
    if (!complete)
    {
        killed_ = true;
        Resync();
        return;
    }
    if (loops_ < 0)
    {
        // Endless: finish the pass in progress, ending on a forward one.
        long passes = duration_ > 0 ? LoopAt(std::max(0.0, elapsed_ - delay_)) + 1 : 1;
        // With 2 s yoyo passes, 3 s elapsed lies in pass 1, which runs backwards; the count of 2
        // becomes 3 so that the tween stops at its end value.
        if (loopType_ == LoopType::Yoyo && passes % 2 == 0) ++passes;
        loops_ = static_cast<int>(std::min<long>(passes, std::numeric_limits<int>::max()));
    }
    if (busy_)
    {
        completeRequested_ = true; // finished by the Goto that is running the caller
        return;
    }
    // Also works during the delay: Goto then runs Startup first, so the start values are read
    // before the end is shown.
    Goto(span());
    if (!complete_) killed_ = true; // its target is gone
    Resync();
}

// ---- Time ------------------------------------------------------------------------------------------------------

double Tween::activeSpan() const
{
    return ActiveSpanOf(duration_, loops_);
}

double Tween::span() const
{
    return delay_ + activeSpan();
}

long Tween::LoopAt(double p) const
{
    return LoopOf(p, duration_, loops_);
}

void Tween::Goto(double elapsedSeconds)
{
    // GotoFrom takes the previous position from elapsed_, so the record's play head must be back
    // in the field first.
    Pull();
    GotoFrom(elapsedSeconds);
    Resync();
}

void Tween::GotoFrom(double elapsedSeconds)
{
    if (killed_ || complete_) return;
    if (hasTarget_ && !target_)
    {
        killed_ = true; // the target was freed: end quietly
        return;
    }
    const double previous = elapsed_;
    elapsed_ = std::max(0.0, elapsedSeconds);
    // Applies only before the start. A started tween moved back into its delay is clamped to
    // position 0 and shows its start.
    if (!started_ && elapsed_ < delay_) return;
    // It also stops Refresh from marking the record fast, so a setter called in a callback cannot
    // hand over the play head in mid-step.
    busy_ = true; // the caller holds an owner (manager list, parent sequence or handle) throughout
    if (!started_)
    {
        started_ = true;
        Startup();
    }
    const double total = ActiveSpanOf(duration_, loops_);
    double p1 = std::clamp(elapsed_ - delay_, 0.0, total);
    if (p1 > total - kTimeEpsilon) p1 = total; // frame times that add up to the duration but for rounding
    const double p0 = std::clamp(previous - delay_, 0.0, total);
    const bool first = !rendered_;
    rendered_ = true;
    Seek(p0, p1, first);
    if (!killed_ && onUpdate_) onUpdate_();
    const bool atEnd = p1 >= total;
    if (!killed_ && atEnd && !reachedEnd_)
    {
        reachedEnd_ = true;
        // Inside a sequence it stays false, since GotoFrom refuses completed tweens and the parent
        // could not rewind this one. It is set before the callback, so a Kill from there does
        // nothing.
        complete_ = !inSequence_;
        if (onComplete_) onComplete_();
    }
    if (!atEnd) reachedEnd_ = false; // rewound by its sequence: it may complete again
    busy_ = false;
    if (completeRequested_ && !killed_ && !complete_)
    {
        // Cleared before the nested call, which would otherwise find the request still set.
        completeRequested_ = false;
        GotoFrom(span());
    }
}

TransformTween::TransformTween(Transform& transform, Property property, const Vector3& to)
    : transform_(&transform), property_(property), to_(to)
{
    transformKind_ = true;
    // The target guards the bare transform_ pointer: GotoFrom checks it before Startup or Render
    // can touch the transform.
    SetTarget(&transform);
}

void TransformTween::Startup()
{
    switch (property_)
    {
    case Property::Position:
        from_ = transform_->position();
        break;
    case Property::LocalPosition:
        from_ = transform_->localPosition();
        break;
    case Property::LocalScale:
        from_ = transform_->localScale();
        break;
    }
}

void TransformTween::Render(float e)
{
    Vector3 v = from_ + (to_ - from_) * e;
    // Rounds after easing, so the end is rounded too: 2.6 ends at 3.
    if (snapping_) v = glm::round(glm::vec3(v));
    switch (property_)
    {
    case Property::Position:
        transform_->SetPosition(v);
        break;
    case Property::LocalPosition:
        transform_->SetLocalPosition(v);
        break;
    case Property::LocalScale:
        transform_->SetLocalScale(v);
        break;
    }
}

void Tween::Seek(double /*p0*/, double p1, bool /*first*/)
{
    const long loop = LoopOf(p1, duration_, loops_);
    // With three loops of 2 s, p1 = 5 is 1 s into pass 2, a fraction of 0.5. At p1 = 6 the pass is
    // still 2 and the fraction 1. A zero duration goes straight to 1.
    const double t = duration_ > 0 ? std::min(p1 - static_cast<double>(loop) * duration_, duration_) : 0.0;
    double fraction = duration_ > 0 ? t / duration_ : 1.0;
    // Mirrored before easing, so the way back retraces the same curve: 0.25 into a backward pass
    // is eased as 0.75.
    if (Backwards(loop)) fraction = 1.0 - fraction;
    eased_ = easing_.Evaluate(static_cast<float>(fraction));
    Render(eased_);
}

} // namespace engine
