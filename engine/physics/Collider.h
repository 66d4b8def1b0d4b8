#pragma once
// Base of the collider shapes. An enabled collider on an active object is in the physics world: it moves with
// the nearest Rigidbody among its object and ancestors (attachedRigidbody), or stands static. A disabled or
// deactivated collider leaves the world at once; its touching pairs end without an exit callback.
// A static collider moved through its transform is followed within eight steps, and every step while it keeps
// moving (Physics::SyncTransforms follows every change at once); move colliders that move often with a
// kinematic Rigidbody, which follows its transform at the next step.
// Contacts are reported after each step, exits first, then enters and stays: to every behaviour (enabled or
// not) with a trigger or collision hook of an active collider object and of its body's object. Pairs report
// only when one side has a body; collisions need a dynamic body on one side.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsMaterial.h"

#include <cstdint>
#include <vector>

namespace engine
{

class Rigidbody;
class PhysicsWorld;
template <class T> struct FieldAccess;
namespace detail
{
struct ColliderSlot;
}

// A collider's shape in its object's local space, before the object's scale.
struct ColliderShape
{
    enum class Kind
    {
        Box,
        Sphere,
        Capsule,
        Mesh,
    };
    Kind kind = Kind::Box;
    Vector3 center;
    Vector3 size{1, 1, 1};                          // box
    float radius = 0.5f;                            // sphere, capsule
    float height = 2.0f;                            // capsule, caps included
    int direction = 1;                              // capsule axis: 0 = X, 1 = Y, 2 = Z
    const std::vector<Vector3>* vertices = nullptr; // mesh
    const std::vector<int>* triangles = nullptr;    // mesh, three indices per triangle
};

class Collider : public Behaviour
{
public:
    ~Collider() override;
    // Triggers report enter/stay/exit and never push back.
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    const PhysicsMaterial& material() const { return material_; }
    void SetMaterial(const PhysicsMaterial& material);
    // The body this collider moves with; none while static or out of the world.
    Rigidbody* attachedRigidbody() const;
    // In the physics world now.
    bool isInWorld() const { return slot_ != nullptr; }

    virtual ColliderShape shape() const = 0;

protected:
    Collider() = default;
    void OnEnable() override;
    void OnDisable() override;
    // The shape changed: the world rebuilds it before the next step or query.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend class HitCollider;
    friend struct FieldAccess<Collider>;
    // Its lifetime stamp, taken when it first joins a world (main thread, like freeing).
    const uint32_t* LifeStamp();
    uint32_t* lifeStamp_ = nullptr;
    bool isTrigger_ = false;
    PhysicsMaterial material_;
    detail::ColliderSlot* slot_ = nullptr; // owned by the world while in it
};

} // namespace engine
