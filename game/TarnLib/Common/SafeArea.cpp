/*
 * Fits the anchors of the object's RectTransform to the screen's safe area, expressed as fractions
 * of the screen size. Awake finds the panel and then calls Refresh, which passes the area on only
 * when it differs from the last one applied. A side whose flag is off keeps its current anchor.
 */
#include "game/TarnLib/Common/SafeArea.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/media/Screen.h"
#include "engine/ui/RectTransform.h"

namespace Tarn_Library::Common
{

using engine::Vector2;

void SafeArea::Awake()
{
    // 1.
    Panel = GetComponent<engine::RectTransform>();
    if (!Panel)
    {
        engine::Log::Error("Cannot apply safe area - no RectTransform found on " + gameObject().name());
        engine::Destroy(gameObject());
        return;
    }
    Refresh();
}

void SafeArea::Refresh()
{
    // 2.
    const engine::Rect area = GetSafeArea();
    // LastSafeArea changes only when anchors are written, so an area that could not be applied is
    // tried again on the next Refresh.
    if (area.x != LastSafeArea.x || area.y != LastSafeArea.y || area.width != LastSafeArea.width ||
        area.height != LastSafeArea.height)
        ApplySafeArea(area);
}

engine::Rect SafeArea::GetSafeArea() const
{
    return engine::Screen::safeArea();
}

void SafeArea::ApplySafeArea(const engine::Rect& area)
{
    if (!Panel) return;
    const float sw = static_cast<float>(engine::Screen::width());
    const float sh = static_cast<float>(engine::Screen::height());
    // Dividing by a zero side would give infinite or NaN anchors. Returning before LastSafeArea is
    // stored keeps the retry possible, and reportedScreen limits the error to one log.
    if (sw == 0 || sh == 0)
    {
        if (!reportedScreen)
            engine::Log::Errorf("SafeArea on '{}': the screen has a zero side; the anchors are left as they are",
                                gameObject().name());
        reportedScreen = true;
        return;
    }
    // 3.
    LastSafeArea = area;
    const Vector2 currentMin = Panel->anchorMin();
    const Vector2 currentMax = Panel->anchorMax();
    // On a 1000 x 2000 screen, an area with y 100 and height 1800 gives a bottom anchor of 0.05
    // and a top anchor of 0.95.
    const Vector2 anchorMin(applyLeft ? area.x / sw : currentMin.x, applyBot ? area.y / sh : currentMin.y);
    const Vector2 anchorMax(applyRight ? (area.x + area.width) / sw : currentMax.x,
                            applyTop ? (area.y + area.height) / sh : currentMax.y);
    Panel->SetAnchorMin(anchorMin);
    Panel->SetAnchorMax(anchorMax);
}

ZK_REFLECT(SafeArea, engine::Behaviour)
    .fullName("Tarn_Library.Common.SafeArea")
    .field("applyTop", &SafeArea::applyTop)
    .field("applyBot", &SafeArea::applyBot)
    .field("applyRight", &SafeArea::applyRight)
    .field("applyLeft", &SafeArea::applyLeft)
    .method("Refresh", &SafeArea::Refresh);

} // namespace Tarn_Library::Common
