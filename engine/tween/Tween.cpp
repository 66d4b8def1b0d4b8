#include "engine/tween/Tween.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <limits>

namespace engine
{

namespace
{
constexpr double kInfinity = std::numeric_limits<double>::infinity();
} // namespace

// ---- Set-up ----------------------------------------------------------------------------------------------------

void Tween::SetTarget(Object* target)
{
    target_.Reset(target);
    hasTarget_ = target != nullptr;
}

void Tween::SetDuration(float seconds)
{
    if (seconds < 0) Log::Errorf("Tween: negative duration {}; 0 is used", seconds);
    duration_ = std::max(0.0f, seconds);
}

void Tween::SetDelay(float seconds)
{
    if (seconds < 0) Log::Errorf("Tween: negative delay {}; 0 is used", seconds);
    delay_ = std::max(0.0f, seconds);
}

void Tween::SetLoops(int loops, LoopType type)
{
    if (loops < -1)
    {
        Log::Errorf("Tween: loops {} (a count, or -1 for endless); 1 is used", loops);
        loops = 1;
    }
    loops_ = loops == 0 ? 1 : loops;
    loopType_ = type;
}

// ---- Control ---------------------------------------------------------------------------------------------------

bool Tween::isActive() const
{
    if (killed_ || complete_ || (hasTarget_ && !target_)) return false;
    if (!inSequence_) return true;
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
    if (!complete)
    {
        killed_ = true;
        return;
    }
    if (loops_ < 0)
    {
        // Endless: finish the pass in progress, ending on a forward one.
        long passes = duration_ > 0 ? LoopAt(std::max(0.0, elapsed_ - delay_)) + 1 : 1;
        if (loopType_ == LoopType::Yoyo && passes % 2 == 0) ++passes;
        loops_ = static_cast<int>(std::min<long>(passes, std::numeric_limits<int>::max()));
    }
    if (busy_)
    {
        completeRequested_ = true; // finished by the Goto that is running the caller
        return;
    }
    Goto(span());
    if (!complete_) killed_ = true; // its target is gone
}

// ---- Time ------------------------------------------------------------------------------------------------------

double Tween::activeSpan() const
{
    return loops_ < 0 ? kInfinity : duration_ * loops_;
}

double Tween::span() const
{
    return delay_ + activeSpan();
}

long Tween::LoopAt(double p) const
{
    if (duration_ <= 0 || p >= activeSpan()) return loops_ < 0 ? 0 : loops_ - 1;
    return static_cast<long>(std::floor(p / duration_));
}

void Tween::Goto(double elapsedSeconds)
{
    if (killed_ || complete_) return;
    if (hasTarget_ && !target_)
    {
        killed_ = true; // the target was freed: end quietly
        return;
    }
    const double previous = elapsed_;
    elapsed_ = std::max(0.0, elapsedSeconds);
    if (!started_ && elapsed_ < delay_) return;
    busy_ = true; // the caller holds an owner (manager list, parent sequence or handle) throughout
    if (!started_)
    {
        started_ = true;
        Startup();
    }
    const double total = activeSpan();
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
        complete_ = !inSequence_;
        if (onComplete_) onComplete_();
    }
    if (!atEnd) reachedEnd_ = false; // rewound by its sequence: it may complete again
    busy_ = false;
    if (completeRequested_ && !killed_ && !complete_)
    {
        completeRequested_ = false;
        Goto(span());
    }
}

void Tween::Seek(double /*p0*/, double p1, bool /*first*/)
{
    const long loop = LoopAt(p1);
    const double t = duration_ > 0 ? std::min(p1 - static_cast<double>(loop) * duration_, duration_) : 0.0;
    double fraction = duration_ > 0 ? t / duration_ : 1.0;
    if (Backwards(loop)) fraction = 1.0 - fraction;
    eased_ = easing_.Evaluate(static_cast<float>(fraction));
    Render(eased_);
}

} // namespace engine
