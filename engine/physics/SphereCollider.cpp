/*
 * Stores a sphere's centre and radius after checking them, and hands both out as a ColliderShape.
 * Each setter calls ShapeChanged only after the new value is in place.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"

#include <cmath>

namespace engine
{

void SphereCollider::SetCenter(const Vector3& center)
{
    // One bad component rejects the whole vector: the old centre stays and ShapeChanged is not
    // called.
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z))
    {
        Log::Errorf("SphereCollider on '{}': SetCenter with a non-finite centre ignored", gameObject().name());
        return;
    }
    center_ = center;
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius)
{
    constexpr float kMin = 0.0001f;
    if (!std::isfinite(radius) || radius < kMin)
    {
        Log::Errorf("SphereCollider on '{}': radius {} clamped to at least {}", gameObject().name(), radius, kMin);
        // The sign is dropped before the limit applies: -2 becomes 2, 0 becomes 0.0001, and NaN or
        // infinity becomes 0.0001.
        radius = std::isfinite(radius) ? std::max(std::fabs(radius), kMin) : kMin;
    }
    radius_ = radius;
    ShapeChanged();
}

ColliderShape SphereCollider::shape() const
{
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = center_;
    s.radius = radius_;
    return s;
}

template <> struct FieldAccess<SphereCollider>
{
    static constexpr auto center = &SphereCollider::center_;
    static constexpr auto radius = &SphereCollider::radius_;
};

ZK_REFLECT(SphereCollider, Collider)
    .field("center", FieldAccess<SphereCollider>::center)
    .field("radius", FieldAccess<SphereCollider>::radius);

} // namespace engine
