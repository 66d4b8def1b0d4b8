/*
 * Passes a body's motion, settings and forces to the physics world while the body is in it, and
 * holds them in its own fields or transform while it is not. A set slot_ together with an existing
 * world selects the world route. Setters check their input, store it and then notify the world
 * through PropertiesChanged. Forces and moves take a different path: they gather in member fields,
 * and Pending tells the world that something waits for the next step. OnEnable must have added the
 * body before forces, Sleep or WakeUp have an effect.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"

#include <cmath>

namespace engine
{
namespace
{

// False if a component is NaN or infinite.
bool Finite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Logs and returns false on a bad vector, so callers can return before the value reaches a field
// or the world. `what` is the name of the calling method, used in the message.
bool CheckFinite(const Rigidbody& rb, const char* what, const Vector3& v)
{
    if (Finite(v)) return true;
    Log::Errorf("Rigidbody on '{}': {} with a non-finite vector ignored", rb.gameObject().name(), what);
    return false;
}

// Looks up the world without making one, so a getter or OnDisable can't create it as a side
// effect. Callers must handle null.
PhysicsWorld* World()
{
    return PhysicsWorld::Existing();
}

} // namespace

// ---- Motion -----------------------------------------------------------------------------------------------

Vector3 Rigidbody::velocity() const
{
    // slot_ is tested first, so a body outside the world answers from its own field without a
    // lookup. The same pattern recurs in the other accessors.
    const PhysicsWorld* w = slot_ ? World() : nullptr;
    return w ? w->BodyVelocity(*this) : velocity_;
}

void Rigidbody::SetVelocity(const Vector3& v)
{
    if (!CheckFinite(*this, "SetVelocity", v)) return;
    // The world takes linear and angular velocity in one call, so the current angular velocity is
    // read back and passed along; otherwise setting one would overwrite the other.
    if (PhysicsWorld* w = slot_ ? World() : nullptr)
        w->SetBodyVelocity(*this, v, w->BodyAngularVelocity(*this));
    else
        velocity_ = v;
}

Vector3 Rigidbody::angularVelocity() const
{
    const PhysicsWorld* w = slot_ ? World() : nullptr;
    return w ? w->BodyAngularVelocity(*this) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& v)
{
    if (!CheckFinite(*this, "SetAngularVelocity", v)) return;
    if (PhysicsWorld* w = slot_ ? World() : nullptr)
        w->SetBodyVelocity(*this, w->BodyVelocity(*this), v);
    else
        angularVelocity_ = v;
}

Vector3 Rigidbody::position() const
{
    const PhysicsWorld* w = slot_ ? World() : nullptr;
    return w ? w->BodyPosition(*this) : transform().position();
}

void Rigidbody::SetPosition(const Vector3& p)
{
    if (!CheckFinite(*this, "SetPosition", p)) return;
    // A teleport sets the whole pose, so the present rotation goes with the new position. Outside
    // the world the transform is written directly.
    if (PhysicsWorld* w = slot_ ? World() : nullptr)
        w->TeleportBody(*this, p, rotation());
    else
        transform().SetPosition(p);
}

Quaternion Rigidbody::rotation() const
{
    const PhysicsWorld* w = slot_ ? World() : nullptr;
    return w ? w->BodyRotation(*this) : transform().rotation();
}

void Rigidbody::SetRotation(const Quaternion& q)
{
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w))
    {
        Log::Errorf("Rigidbody on '{}': SetRotation with a non-finite rotation ignored", gameObject().name());
        return;
    }
    if (PhysicsWorld* w = slot_ ? World() : nullptr)
        w->TeleportBody(*this, position(), q.normalized());
    else
        transform().SetRotation(q);
}

Vector3 Rigidbody::worldCenterOfMass() const
{
    const PhysicsWorld* w = slot_ ? World() : nullptr;
    // Outside the world the transform's position stands in for the centre of mass.
    return w ? w->BodyCenterOfMass(*this) : transform().position();
}

void Rigidbody::MovePosition(const Vector3& p)
{
    if (!CheckFinite(*this, "MovePosition", p)) return;
    // Holds one target, not a sum: a second call before the step replaces the first. It is stored
    // even when the body is outside the world, though Pending then notifies nobody.
    movePosition_ = p;
    Pending();
}

void Rigidbody::MoveRotation(const Quaternion& q)
{
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w))
    {
        Log::Errorf("Rigidbody on '{}': MoveRotation with a non-finite rotation ignored", gameObject().name());
        return;
    }
    moveRotation_ = q.normalized();
    Pending();
}

void Rigidbody::Pending()
{
    if (PhysicsWorld* w = slot_ ? World() : nullptr) w->BodyPending(*this);
}

// ---- Properties -------------------------------------------------------------------------------------------

void Rigidbody::SetMass(float mass)
{
    constexpr float kMin = 1e-7f;
    if (!std::isfinite(mass) || mass < kMin)
    {
        Log::Errorf("Rigidbody on '{}': mass {} clamped to at least {}", gameObject().name(), mass, kMin);
        // Keeps the mass positive, which the division in AddForce's Impulse case relies on. A mass
        // of -5 becomes 1e-7, and so do NaN and infinity, since std::max is used on finite values
        // only.
        mass = std::isfinite(mass) ? std::max(mass, kMin) : kMin;
    }
    mass_ = mass;
    PropertiesChanged();
}

void Rigidbody::SetDrag(float drag)
{
    if (!std::isfinite(drag) || drag < 0)
    {
        Log::Errorf("Rigidbody on '{}': drag {} is not >= 0; using 0", gameObject().name(), drag);
        drag = 0;
    }
    drag_ = drag;
    PropertiesChanged();
}

void Rigidbody::SetAngularDrag(float drag)
{
    if (!std::isfinite(drag) || drag < 0)
    {
        Log::Errorf("Rigidbody on '{}': angular drag {} is not >= 0; using 0", gameObject().name(), drag);
        drag = 0;
    }
    angularDrag_ = drag;
    PropertiesChanged();
}

void Rigidbody::SetUseGravity(bool on)
{
    useGravity_ = on;
    PropertiesChanged();
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    // Setting the same value again returns early, so it neither clears the stored velocities nor
    // notifies the world.
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    // Turning dynamic clears the stored velocities, so the body doesn't resume with values from
    // before.
    if (!kinematic) velocity_ = angularVelocity_ = Vector3();
    PropertiesChanged();
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints)
{
    // The mask drops bits that are not part of FreezeAll.
    constraints_ = constraints & RigidbodyConstraints::FreezeAll;
    PropertiesChanged();
}

void Rigidbody::SetFreezeRotation(bool freeze)
{
    const int rotation = static_cast<int>(RigidbodyConstraints::FreezeRotation);
    // Changes the rotation bits alone; position constraints already set survive both freezing and
    // unfreezing.
    SetConstraints(static_cast<RigidbodyConstraints>(freeze ? static_cast<int>(constraints_) | rotation
                                                            : static_cast<int>(constraints_) & ~rotation));
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode)
{
    if (mode != CollisionDetectionMode::Discrete && mode != CollisionDetectionMode::Continuous)
    {
        Log::Errorf("Rigidbody on '{}': collision detection mode {} is unknown; using discrete", gameObject().name(),
                    static_cast<int>(mode));
        mode = CollisionDetectionMode::Discrete;
    }
    collisionDetection_ = mode;
    PropertiesChanged();
}

void Rigidbody::SetMaxLinearVelocity(float speed)
{
    if (!std::isfinite(speed) || speed < 0)
    {
        Log::Errorf("Rigidbody on '{}': maximum linear velocity {} is not >= 0; using 0 (no limit)",
                    gameObject().name(), speed);
        // NaN, infinity and negative speeds all end as 0, which turns the limit off instead of
        // stopping the body.
        speed = 0;
    }
    maxLinearVelocity_ = speed;
    PropertiesChanged();
}

void Rigidbody::PropertiesChanged()
{
    if (PhysicsWorld* w = slot_ ? World() : nullptr) w->BodyChanged(*this);
}

// ---- Forces -----------------------------------------------------------------------------------------------

void Rigidbody::AddForce(const Vector3& f, ForceMode mode)
{
    // The vector is checked first, so bad input is logged even for a body that is kinematic or
    // outside the world. Such bodies gather no force.
    if (!CheckFinite(*this, "AddForce", f) || !slot_ || isKinematic_) return;
    // Four modes reduce to two sums: force_, and velocityChange_, which has mass already divided
    // out. With mass 2 and f = (0, 10, 0), Force adds 10, Acceleration adds 20 to force_, Impulse
    // adds 5 and VelocityChange adds 10 to velocityChange_. Mass is read at the call, so a later
    // SetMass doesn't rescale what was added.
    switch (mode)
    {
    case ForceMode::Force:
        force_ += f;
        break;
    case ForceMode::Acceleration:
        force_ += f * mass_;
        break;
    case ForceMode::Impulse:
        velocityChange_ += f / mass_;
        break;
    case ForceMode::VelocityChange:
        velocityChange_ += f;
        break;
    }
    Pending();
}

void Rigidbody::AddRelativeForce(const Vector3& localForce, ForceMode mode)
{
    // Only the direction is turned from local to world space here; checks and summing are left to
    // AddForce.
    AddForce(transform().TransformDirection(localForce), mode);
}

void Rigidbody::AddTorque(const Vector3& t, ForceMode mode)
{
    if (!CheckFinite(*this, "AddTorque", t) || !slot_ || isKinematic_) return;
    switch (mode)
    {
    case ForceMode::Force:
        torque_ += t;
        break;
    case ForceMode::Acceleration:
        // Acceleration over one fixed step is a change of angular velocity, so no inertia is
        // needed: 10 at a step of 0.02 adds 0.2.
        angularVelocityChange_ += t * Time::fixedDeltaTime();
        break;
    case ForceMode::Impulse:
        // Kept in its own sum because, unlike angularVelocityChange_, it has not had inertia
        // applied.
        angularImpulse_ += t;
        break;
    case ForceMode::VelocityChange:
        angularVelocityChange_ += t;
        break;
    }
    Pending();
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode)
{
    // Both vectors are checked before either call, so a bad position can't leave the push applied
    // without its torque.
    if (!CheckFinite(*this, "AddForceAtPosition", force) || !CheckFinite(*this, "AddForceAtPosition", position)) return;
    AddForce(force, mode);
    // Torque is lever arm cross force. A force (0, 0, 10) applied 2 units along x from the centre
    // of mass gives (0, -20, 0); applied at the centre it gives zero.
    AddTorque(Vector3::Cross(position - worldCenterOfMass(), force), mode);
}

void Rigidbody::AddExplosionForce(float power, const Vector3& position, float radius, float upwardsModifier,
                                  ForceMode mode)
{
    if (!std::isfinite(power) || !std::isfinite(radius) || !std::isfinite(upwardsModifier) || radius < 0 ||
        !Finite(position))
    {
        Log::Errorf("Rigidbody on '{}': AddExplosionForce({}, ({}, {}, {}), {}, {}) has bad input; ignored",
                    gameObject().name(), power, position.x, position.y, position.z, radius, upwardsModifier);
        return;
    }
    if (!slot_ || isKinematic_) return;
    const Vector3 com = worldCenterOfMass();
    const float distance = Vector3::Distance(com, position);
    // A radius of 0 means no range limit and no falloff.
    if (radius > 0 && distance > radius) return;
    // Linear falloff from full power at the centre to zero at the edge: power 100, radius 10 and
    // distance 4 give 0.6, so a push of 60.
    const float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
    // upwardsModifier lowers the blast point for the direction only, which tilts the push upwards;
    // distance and falloff still use the real position.
    Vector3 direction = Vector3(com - (position - Vector3::up() * upwardsModifier)).normalized();
    // A body centred exactly on the lowered point has no direction away from it, so it is pushed
    // straight up.
    if (direction == Vector3()) direction = Vector3::up();
    AddForce(direction * (power * falloff), mode);
}

// ---- Sleeping ---------------------------------------------------------------------------------------------

bool Rigidbody::IsSleeping() const
{
    const PhysicsWorld* w = slot_ ? World() : nullptr;
    return w && w->BodySleeping(*this);
}

void Rigidbody::Sleep()
{
    if (PhysicsWorld* w = slot_ ? World() : nullptr) w->SetBodySleeping(*this, true);
}

void Rigidbody::WakeUp()
{
    if (PhysicsWorld* w = slot_ ? World() : nullptr) w->SetBodySleeping(*this, false);
}

// ---- World membership -------------------------------------------------------------------------------------

void Rigidbody::OnEnable()
{
    // The one place here that may create the world, using Current instead of Existing. It returns
    // null without an engine, and the body then stays outside.
    if (PhysicsWorld* w = PhysicsWorld::Current("Rigidbody")) w->AddBody(*this);
}

void Rigidbody::OnDisable()
{
    if (PhysicsWorld* w = slot_ ? World() : nullptr) w->RemoveBody(*this);
}

// Gathers member pointers for the reflection table below. They lead to the fields and not the
// setters, so a write through them skips the clamping and does not itself call PropertiesChanged.
template <> struct FieldAccess<Rigidbody>
{
    static constexpr auto mass = &Rigidbody::mass_;
    static constexpr auto drag = &Rigidbody::drag_;
    static constexpr auto angularDrag = &Rigidbody::angularDrag_;
    static constexpr auto useGravity = &Rigidbody::useGravity_;
    static constexpr auto isKinematic = &Rigidbody::isKinematic_;
    static constexpr auto constraints = &Rigidbody::constraints_;
    static constexpr auto collisionDetectionMode = &Rigidbody::collisionDetection_;
    static constexpr auto maxLinearVelocity = &Rigidbody::maxLinearVelocity_;
};

// Exposes the settings but no run-time state: velocities, gathered forces and pending moves are
// not listed.
ZK_REFLECT(Rigidbody, Behaviour)
    .field("mass", FieldAccess<Rigidbody>::mass)
    .field("drag", FieldAccess<Rigidbody>::drag)
    .field("angularDrag", FieldAccess<Rigidbody>::angularDrag)
    .field("useGravity", FieldAccess<Rigidbody>::useGravity)
    .field("isKinematic", FieldAccess<Rigidbody>::isKinematic)
    .field("constraints", FieldAccess<Rigidbody>::constraints)
    .field("collisionDetectionMode", FieldAccess<Rigidbody>::collisionDetectionMode)
    .field("maxLinearVelocity", FieldAccess<Rigidbody>::maxLinearVelocity)
    .method("WakeUp", &Rigidbody::WakeUp)
    .method("Sleep", &Rigidbody::Sleep);

} // namespace engine
