/*
 * Forwards the screen's size and safe area to the UI on every call, keeping no copy.
 */
#include "engine/ui/ScreenMetrics.h"

#include "engine/core/Engine.h"
#include "engine/media/Screen.h"

namespace engine
{

int ScreenMetrics::width() const
{
    return Screen::width();
}
int ScreenMetrics::height() const
{
    return Screen::height();
}
Rect ScreenMetrics::safeArea() const
{
    return Screen::safeArea();
}

const ScreenMetrics* ScreenMetrics::Current()
{
    // One shared instance is enough because the view has no state.
    static const ScreenMetrics view;
    return Engine::TryCurrent() ? &view : nullptr;
}

} // namespace engine
