/*
 * Holds a capsule's centre, radius, height and axis, checks new values and reports accepted
 * changes through ShapeChanged. Depending on the field, a bad value is ignored or replaced;
 * shape() then copies the fields out as they are.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"

#include <cmath>

namespace engine
{

void CapsuleCollider::SetCenter(const Vector3& center)
{
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z))
    {
        Log::Errorf("CapsuleCollider on '{}': SetCenter with a non-finite centre ignored", gameObject().name());
        return;
    }
    center_ = center;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius)
{
    constexpr float kMin = 0.0001f;
    if (!std::isfinite(radius) || radius < kMin)
    {
        Log::Errorf("CapsuleCollider on '{}': radius {} clamped to at least {}", gameObject().name(), radius, kMin);
        // The sign is dropped before the minimum applies: -0.5 becomes 0.5, 0 becomes 0.0001, and
        // NaN or infinity becomes 0.0001.
        radius = std::isfinite(radius) ? std::max(std::fabs(radius), kMin) : kMin;
    }
    radius_ = radius;
    ShapeChanged();
}

// Unlike the radius, a negative height is not mirrored: -2 becomes 0. Height is not compared with
// the radius here, so the two can be set in either order.
void CapsuleCollider::SetHeight(float height)
{
    if (!std::isfinite(height) || height < 0)
    {
        Log::Errorf("CapsuleCollider on '{}': height {} is not a length; using 0", gameObject().name(), height);
        height = 0;
    }
    height_ = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis)
{
    // An axis has no nearest valid value, so a wrong one is ignored rather than clamped.
    if (axis < 0 || axis > 2)
    {
        Log::Errorf("CapsuleCollider on '{}': direction {} is not 0 (X), 1 (Y) or 2 (Z); unchanged",
                    gameObject().name(), axis);
        return;
    }
    direction_ = axis;
    ShapeChanged();
}

ColliderShape CapsuleCollider::shape() const
{
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center_;
    s.radius = radius_;
    s.height = height_;
    s.direction = direction_;
    return s;
}

// Gives the reflection table access to the private fields; writes through these pointers skip the
// checks in the setters.
template <> struct FieldAccess<CapsuleCollider>
{
    static constexpr auto center = &CapsuleCollider::center_;
    static constexpr auto radius = &CapsuleCollider::radius_;
    static constexpr auto height = &CapsuleCollider::height_;
    static constexpr auto direction = &CapsuleCollider::direction_;
};

ZK_REFLECT(CapsuleCollider, Collider)
    .field("center", FieldAccess<CapsuleCollider>::center)
    .field("radius", FieldAccess<CapsuleCollider>::radius)
    .field("height", FieldAccess<CapsuleCollider>::height)
    .field("direction", FieldAccess<CapsuleCollider>::direction);

} // namespace engine
