#pragma once
// The screen as the UI reads it: a view of engine::Screen (engine/media), which holds the size and safe area.
// New code reads engine::Screen directly.

#include "engine/core/Math.h"

namespace engine
{

class ScreenMetrics
{
public:
    int width() const;
    int height() const;
    Vector2 size() const { return {static_cast<float>(width()), static_cast<float>(height())}; }
    Rect safeArea() const;
    bool isPortrait() const { return height() > width(); }

    // The running engine's screen; none without an engine.
    static const ScreenMetrics* Current();
};

} // namespace engine
