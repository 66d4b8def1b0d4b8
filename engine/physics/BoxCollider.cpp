/*
 * Holds a box's centre and size, checks new values and reports each accepted change through
 * ShapeChanged; shape() packs them into the ColliderShape that describes the box.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"

#include <cmath>

namespace engine
{
namespace
{
constexpr float kMinSize = 0.0001f;
}

void BoxCollider::SetCenter(const Vector3& center)
{
    // A bad centre has no sensible substitute, so the old one stays and no change is reported.
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z))
    {
        Log::Errorf("BoxCollider on '{}': SetCenter with a non-finite centre ignored", gameObject().name());
        return;
    }
    center_ = center;
    ShapeChanged();
}

void BoxCollider::SetSize(const Vector3& size)
{
    Vector3 s = size;
    bool bad = false;
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(s[i]) || s[i] < kMinSize)
        {
            bad = true;
            // Each side is repaired on its own: -2 becomes 2, while 0 and NaN become 0.0001.
            s[i] = std::isfinite(s[i]) ? std::max(std::fabs(s[i]), kMinSize) : kMinSize;
        }
    if (bad)
        Log::Errorf("BoxCollider on '{}': size ({}, {}, {}) clamped to ({}, {}, {})", gameObject().name(), size.x,
                    size.y, size.z, s.x, s.y, s.z);
    size_ = s;
    ShapeChanged();
}

ColliderShape BoxCollider::shape() const
{
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = center_;
    s.size = size_;
    return s;
}

// The header befriends this struct, which lets the reflection table name private fields. Writing
// through these pointers runs no setter, so no clamping either.
template <> struct FieldAccess<BoxCollider>
{
    static constexpr auto center = &BoxCollider::center_;
    static constexpr auto size = &BoxCollider::size_;
};

ZK_REFLECT(BoxCollider, Collider)
    .field("center", FieldAccess<BoxCollider>::center)
    .field("size", FieldAccess<BoxCollider>::size);

} // namespace engine
