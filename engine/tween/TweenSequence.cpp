#include "engine/tween/TweenSequence.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine
{

namespace
{
// Loops one advance sweeps; a longer jump starts from the beginning of the last ones.
constexpr long kMaxLoopsPerAdvance = 1000;
} // namespace

// ---- Placing ---------------------------------------------------------------------------------------------------

bool TweenSequence::CanPlace(const std::shared_ptr<Tween>& tween) const
{
    if (!tween || tween.get() == this)
    {
        Log::Error("TweenSequence: nothing to place, or the sequence itself");
        return false;
    }
    if (tween->inSequence_ || tween->started_ || tween->killed_ || tween->complete_)
    {
        Log::Error("TweenSequence: a tween joins one sequence, before it starts");
        return false;
    }
    if (started_)
    {
        Log::Error("TweenSequence: items are placed before the sequence starts");
        return false;
    }
    return true;
}

void TweenSequence::Place(Item item)
{
    const auto at =
        std::upper_bound(items_.begin(), items_.end(), item.start, [](double s, const Item& i) { return s < i.start; });
    lastStart_ = item.start;
    end_ = std::max(end_, item.start + (item.tween ? item.tween->span() : 0.0));
    duration_ = end_;
    items_.insert(at, std::move(item));
}

bool TweenSequence::Append(const std::shared_ptr<Tween>& tween)
{
    return Insert(end_, tween);
}

bool TweenSequence::Join(const std::shared_ptr<Tween>& tween)
{
    return Insert(lastStart_, tween);
}

bool TweenSequence::Insert(double atSeconds, const std::shared_ptr<Tween>& tween)
{
    if (!CanPlace(tween)) return false;
    if (tween->loops_ < 0)
    {
        Log::Warning("TweenSequence: an endless tween inside a sequence plays once");
        tween->loops_ = 1;
    }
    tween->inSequence_ = true;
    tween->parent_ = weak_from_this();
    tween->Resync(); // leaves the manager: the sequence runs it
    Place({std::max(0.0, atSeconds), tween, {}});
    return true;
}

void TweenSequence::AppendCallback(std::function<void()> callback)
{
    InsertCallback(end_, std::move(callback));
}

void TweenSequence::InsertCallback(double atSeconds, std::function<void()> callback)
{
    if (started_)
    {
        Log::Error("TweenSequence: items are placed before the sequence starts");
        return;
    }
    Place({std::max(0.0, atSeconds), nullptr, std::move(callback)});
}

// ---- Playing ---------------------------------------------------------------------------------------------------

void TweenSequence::Startup()
{
    // Children may have changed their loops or delays since they were placed.
    end_ = 0;
    for (const Item& i : items_)
        end_ = std::max(end_, i.start + (i.tween ? i.tween->span() : 0.0));
    duration_ = end_;
}

void TweenSequence::Seek(double p0, double p1, bool first)
{
    if (duration_ <= 0)
    {
        if (first) Sweep(0, 0, true);
        return;
    }
    long k0 = LoopAt(p0);
    const long k1 = LoopAt(p1);
    if (p1 >= p0)
    {
        if (k1 - k0 > kMaxLoopsPerAdvance)
        {
            k0 = k1 - kMaxLoopsPerAdvance;
            p0 = static_cast<double>(k0) * duration_;
        }
        for (long k = k0; k <= k1 && !killed_; ++k)
        {
            const double base = static_cast<double>(k) * duration_;
            const double a = k == k0 ? p0 - base : 0.0;
            const double b = k == k1 ? p1 - base : duration_;
            const bool newLoop = k != k0 || (first && a == 0);
            if (newLoop && k > 0 && !Backwards(k) && !Backwards(k - 1)) Rewind();
            // The turn of a yoyo is not a new start: its callbacks already ran.
            SweepLoop(k, a, b, newLoop && !(k > 0 && Backwards(k) != Backwards(k - 1)));
        }
    }
    else
    {
        // Only a parent yoyo moves a sequence backwards.
        for (long k = k0; k >= k1 && !killed_; --k)
        {
            const double base = static_cast<double>(k) * duration_;
            SweepLoop(k, k == k0 ? p0 - base : duration_, k == k1 ? p1 - base : 0.0, false);
        }
    }
}

void TweenSequence::SweepLoop(long loop, double a, double b, bool inclusive)
{
    if (Backwards(loop)) a = duration_ - a, b = duration_ - b;
    const auto eased = [&](double t)
    { return duration_ * static_cast<double>(easing().Evaluate(static_cast<float>(t / duration_))); };
    Sweep(eased(a), eased(b), inclusive);
}

void TweenSequence::Sweep(double from, double to, bool inclusive)
{
    if (to >= from)
    {
        for (size_t i = 0; i < items_.size() && !killed_; ++i)
        {
            const Item& item = items_[i];
            if (!item.tween)
            {
                // Shifted by the tolerance so each callback falls in exactly one frame's interval.
                const double at = item.start - kTimeEpsilon;
                if ((at > from && at <= to) || (inclusive && at <= from && item.start >= from)) item.callback();
                continue;
            }
            if (to < item.start || from > item.start + item.tween->span())
                continue; // not reached yet, or finished earlier
            item.tween->Goto(to - item.start);
        }
        return;
    }
    for (size_t i = items_.size(); i-- > 0 && !killed_;)
    {
        const Item& item = items_[i];
        if (!item.tween || from < item.start || to > item.start + item.tween->span()) continue;
        item.tween->Goto(to - item.start);
    }
}

// A restart loop begins: children go back to their start, last placed first, so shared properties end at the
// first child's start value.
void TweenSequence::Rewind()
{
    for (size_t i = items_.size(); i-- > 0;)
        if (items_[i].tween && items_[i].tween->started_) items_[i].tween->Goto(0);
}

} // namespace engine
