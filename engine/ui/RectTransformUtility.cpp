/*
 * Converts between screen points and points on a UI rect's plane. The world query casts a ray and
 * meets it with the plane, the local query carries that hit into the rect's own space, and the hit
 * test checks the local point against the rect. A missed plane passes back up as false with the
 * output untouched, so callers must check the result before reading the point.
 */
#include "engine/ui/RectTransformUtility.h"

#include "engine/core/Transform.h"
#include "engine/media/Camera.h"
#include "engine/media/Texture2D.h" // completes RenderTexture for Camera.h
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace engine
{

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, const Vector2& screenPoint,
                                                              const Camera* camera, Vector3& worldPoint)
{
    // The plane is read from the Transform, so a pending layout change has to reach it first. The
    // cast is needed because the query takes a const rect, yet bringing the layout up to date
    // moves Transforms.
    const_cast<RectTransform&>(rect).ForceUpdate();
    // Without a camera the ray looks into the screen (+z) from the screen point, meeting the plane on either side.
    const Ray ray = camera ? camera->ScreenPointToRay(Vector3(screenPoint.x, screenPoint.y, 0))
                           : Ray(Vector3(screenPoint.x, screenPoint.y, 0), Vector3(0, 0, 1));
    const Transform& t = rect.transform();
    const Vector3 normal = t.forward();
    const float facing = Vector3::Dot(ray.direction, normal);
    // A ray parallel to the plane would divide by about zero below. Only the size of the value
    // matters, so a rect seen from behind is still hit.
    if (std::fabs(facing) < 1e-6f) return false;
    // Without a camera, an unrotated rect at z = 5 gives 5 / 1 = 5, and the hit keeps the screen
    // point's x and y.
    const float distance = Vector3::Dot(t.position() - ray.origin, normal) / facing;
    if (camera && distance < 0) return false;
    worldPoint = ray.GetPoint(distance);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vector2& screenPoint,
                                                              const Camera* camera, Vector2& localPoint)
{
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
    const Vector3 local = rect.transform().InverseTransformPoint(world);
    localPoint = Vector2(local.x, local.y);
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screenPoint,
                                                        const Camera* camera)
{
    Vector2 local;
    // Both sides have their origin at the pivot: a 100 x 100 rect with a centred pivot contains
    // -50 to 50 on each axis.
    return ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local) && rect.rect().Contains(local);
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, const Vector3& worldPoint)
{
    if (!camera) return {worldPoint.x, worldPoint.y};
    const Vector3 s = camera->WorldToScreenPoint(worldPoint);
    return {s.x, s.y};
}

} // namespace engine
