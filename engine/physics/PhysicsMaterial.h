#pragma once
// Surface response of a collider. Friction and bounciness of two touching colliders combine by product.

namespace engine
{

struct PhysicsMaterial
{
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f; // kept for data; the solver uses one friction value (dynamicFriction)
    float bounciness = 0.0f;     // 0 = no bounce, 1 = fully elastic
};

} // namespace engine
