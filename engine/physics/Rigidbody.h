#pragma once
// A simulated body. The colliders on its object and on descendants (up to the next body) give its shape.
// Dynamic bodies write their pose to the transform after each step; a kinematic body follows its transform
// (set directly, by a tween or by a moving parent) at the next step and pushes dynamic bodies it meets.
// Forces added between steps act in the next step; a body out of the world ignores them.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <optional>

namespace engine
{

class PhysicsWorld;
template <class T> struct FieldAccess;
namespace detail
{
struct BodySlot;
}

enum class ForceMode
{
    Force,          // newtons, over one step: dv = F dt / m
    Acceleration,   // m/s², over one step, whatever the mass: dv = a dt
    Impulse,        // N·s, at once: dv = J / m
    VelocityChange, // m/s, at once, whatever the mass
};

// Axes a body may not move or turn along (world axes), as bits; combine with |.
enum class RigidbodyConstraints : int
{
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b)
{
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b)
{
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}

enum class CollisionDetectionMode : int
{
    Discrete = 0,   // contacts found at the end of each step; a thin or distant collider may be crossed
    Continuous = 1, // the body's own shape is swept along each step's motion and stops at what it meets
};

class Rigidbody final : public Behaviour
{
public:
    // ---- Motion (world space; angular in radians per second) -------------------------------------------
    Vector3 velocity() const;
    void SetVelocity(const Vector3& velocity);
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& angularVelocity);
    // The body's pose; setting it teleports the body (and its transform) at once.
    Vector3 position() const;
    void SetPosition(const Vector3& position);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& rotation);
    Vector3 worldCenterOfMass() const;
    // Moves the body to the pose during the next step: kinematic bodies sweep there (pushing others),
    // dynamic ones are placed there keeping their velocity.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    // ---- Properties ------------------------------------------------------------------------------------
    float mass() const { return mass_; }
    void SetMass(float mass); // at least 0.0000001; non-finite or smaller values are logged and clamped
    float drag() const { return drag_; }
    void SetDrag(float drag); // per-second velocity loss: v *= max(0, 1 - drag dt) each step; >= 0
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool on);
    bool isKinematic() const { return isKinematic_; }
    // Switching keeps the pose; a body turning dynamic starts at rest.
    void SetIsKinematic(bool kinematic);
    // Frozen axes hold through gravity, forces, contacts and velocity writes; teleports and MovePosition ignore them.
    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints constraints);
    bool freezeRotation() const
    {
        return (constraints_ & RigidbodyConstraints::FreezeRotation) == RigidbodyConstraints::FreezeRotation;
    }
    void SetFreezeRotation(bool freeze);
    CollisionDetectionMode collisionDetectionMode() const { return collisionDetection_; }
    void SetCollisionDetectionMode(CollisionDetectionMode mode);
    // The body's speed is held at or below this after each step's contacts; 0 means no limit.
    float maxLinearVelocity() const { return maxLinearVelocity_; }
    void SetMaxLinearVelocity(float speed); // >= 0; other values are logged and read as 0

    // ---- Forces ----------------------------------------------------------------------------------------
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& localForce, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    // A push away from `position` (lowered by upwardsModifier for the direction), falling off linearly to
    // nothing at `radius` from the centre of mass; radius 0 pushes with full power at any distance.
    void AddExplosionForce(float power, const Vector3& position, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    // ---- Sleeping --------------------------------------------------------------------------------------
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    // In the physics world now.
    bool isInWorld() const { return slot_ != nullptr; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend struct FieldAccess<Rigidbody>;
    void PropertiesChanged();
    void Pending(); // forces or a move wait for the next step

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    CollisionDetectionMode collisionDetection_ = CollisionDetectionMode::Discrete;
    float maxLinearVelocity_ = 0.0f;

    // Motion kept while out of the world, applied when it joins.
    Vector3 velocity_;
    Vector3 angularVelocity_;

    // Accumulated until the next step.
    Vector3 force_;
    Vector3 torque_;
    Vector3 velocityChange_;
    Vector3 angularImpulse_;
    Vector3 angularVelocityChange_;
    std::optional<Vector3> movePosition_;
    std::optional<Quaternion> moveRotation_;

    detail::BodySlot* slot_ = nullptr; // owned by the world while in it
};

} // namespace engine
