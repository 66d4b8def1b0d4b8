#pragma once
// A capsule around `center` along one local axis; `height` includes both caps.

#include "engine/physics/Collider.h"

namespace engine
{

class CapsuleCollider final : public Collider
{
public:
    enum Direction
    {
        X = 0,
        Y = 1,
        Z = 2
    };

    Vector3 center() const { return center_; }
    void SetCenter(const Vector3& center);
    float radius() const { return radius_; }
    void SetRadius(float radius); // at least 0.0001 (logged and clamped)
    float height() const { return height_; }
    void SetHeight(float height); // below 2 × radius the capsule is a sphere
    int direction() const { return direction_; }
    void SetDirection(int axis); // 0 = X, 1 = Y, 2 = Z; others logged, no change

    ColliderShape shape() const override;

private:
    friend struct FieldAccess<CapsuleCollider>;
    Vector3 center_;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = Y;
};

} // namespace engine
