#pragma once
// What a collision callback receives: the other collider and the contact between the two.

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine
{

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

struct ContactPoint
{
    Vector3 point;        // world position, midway between the two surfaces
    Vector3 normal;       // world normal pointing from the other collider towards this one
    float separation = 0; // negative while penetrating
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

// Seen from the receiver: `collider` is the other side.
struct Collision
{
    Ref<Collider> collider;             // the other collider
    Ref<Rigidbody> rigidbody;           // the other collider's body (none for a static collider)
    Vector3 relativeVelocity;           // other body's velocity minus this body's, before the step that made contact
    Vector3 impulse;                    // total impulse the solver applied this step, towards this side
    std::vector<ContactPoint> contacts; // empty for an exit

    SceneObject* gameObject() const;
    Transform* transform() const;
    int contactCount() const { return static_cast<int>(contacts.size()); }
};

} // namespace engine
