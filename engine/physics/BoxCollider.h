#pragma once
// An oriented box around `center` in the object's local space.

#include "engine/physics/Collider.h"

namespace engine
{

class BoxCollider final : public Collider
{
public:
    Vector3 center() const { return center_; }
    void SetCenter(const Vector3& center);
    Vector3 size() const { return size_; }
    // Each side at least 0.0001; a zero, negative or non-finite side is logged and clamped.
    void SetSize(const Vector3& size);

    ColliderShape shape() const override;

private:
    friend struct FieldAccess<BoxCollider>;
    Vector3 center_;
    Vector3 size_{1, 1, 1};
};

} // namespace engine
