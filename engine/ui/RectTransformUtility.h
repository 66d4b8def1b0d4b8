#pragma once
// Conversions between screen points (pixels from the bottom-left) and UI rects. `camera` is the canvas's event
// camera (Canvas::eventCamera, PointerEventData::pressEventCamera): none on overlay canvases, where a world point
// is its screen point.

#include "engine/core/Math.h"

namespace engine
{

class Camera;
class RectTransform;

struct RectTransformUtility
{
    // The point of the rect's plane under a screen point, in the rect's own space; false when the plane is
    // edge-on to the view (or, with a camera, behind it).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vector2& screenPoint,
                                                   const Camera* camera, Vector2& localPoint);
    // The same point in world space.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, const Vector2& screenPoint,
                                                   const Camera* camera, Vector3& worldPoint);
    // The screen point lies inside the rect.
    static bool RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screenPoint,
                                             const Camera* camera = nullptr);
    // The screen point of a world point: through the camera, or its x and y without one.
    static Vector2 WorldToScreenPoint(const Camera* camera, const Vector3& worldPoint);
};

} // namespace engine
