#pragma once
// Tweens and callbacks on one timeline. Items are placed before the sequence starts: Append at the current end,
// Join at the start of the last placed item, Insert at a time. Children take their time from the sequence (their
// own time base, pause and handle controls are ignored). Callbacks run when the timeline passes them moving
// forward (once per restart loop; not on the way back of a yoyo loop).

#include "engine/tween/Tween.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine
{

class TweenSequence final : public Tween
{
public:
    // False (with an error) when the tween is this sequence, already placed, or already running.
    bool Append(const std::shared_ptr<Tween>& tween);
    bool Join(const std::shared_ptr<Tween>& tween);
    bool Insert(double atSeconds, const std::shared_ptr<Tween>& tween);
    void AppendCallback(std::function<void()> callback);
    void InsertCallback(double atSeconds, std::function<void()> callback);

protected:
    void Startup() override;
    void Seek(double p0, double p1, bool first) override;

private:
    struct Item
    {
        double start = 0;
        std::shared_ptr<Tween> tween; // none for a callback
        std::function<void()> callback;
    };

    bool CanPlace(const std::shared_ptr<Tween>& tween) const;
    void Place(Item item);
    void SweepLoop(long loop, double a, double b, bool inclusive);
    void Sweep(double from, double to, bool inclusive);
    void Rewind();

    std::vector<Item> items_; // by start time, then placement order
    double end_ = 0;
    double lastStart_ = 0;
};

} // namespace engine
