#pragma once
// A sphere around `center`; the object's largest scale axis scales the radius.

#include "engine/physics/Collider.h"

namespace engine
{

class SphereCollider final : public Collider
{
public:
    Vector3 center() const { return center_; }
    void SetCenter(const Vector3& center);
    float radius() const { return radius_; }
    // At least 0.0001; smaller or non-finite values are logged and clamped.
    void SetRadius(float radius);

    ColliderShape shape() const override;

private:
    friend struct FieldAccess<SphereCollider>;
    Vector3 center_;
    float radius_ = 0.5f;
};

} // namespace engine
