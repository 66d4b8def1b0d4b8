#pragma once
// The engine's physics world (one per engine): Bullet behind a pimpl. Colliders and bodies join and leave it
// from OnEnable/OnDisable; it steps once per fixed step in the Physics stage, then reports contacts. Game code
// talks to Rigidbody, the colliders and Physics; this class is their back end.

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics.h"

#include <memory>
#include <vector>

namespace engine
{

class Collider;
class Rigidbody;

class PhysicsWorld final : public EngineService
{
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    // The running engine's world, made on first use; none without an engine (logged with `caller`).
    static PhysicsWorld* Current(const char* caller);
    // The running engine's world when one was made.
    static PhysicsWorld* Existing();

    // One simulation step of `seconds`, then contact callbacks. The Physics stage hook calls it.
    void Step(float seconds);
    int stepCount() const;

    // ---- Membership (components call these) ------------------------------------------------------------
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void ColliderChanged(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void BodyChanged(Rigidbody& body);
    // The body has forces or a move for the next step.
    void BodyPending(Rigidbody& body);
    Rigidbody* AttachedBody(const Collider& collider) const;

    // ---- Body state (bodies in the world) ------------------------------------------------------------
    Vector3 BodyVelocity(const Rigidbody& body) const;
    Vector3 BodyAngularVelocity(const Rigidbody& body) const;
    void SetBodyVelocity(Rigidbody& body, const Vector3& linear, const Vector3& angular);
    Vector3 BodyPosition(const Rigidbody& body) const;
    Quaternion BodyRotation(const Rigidbody& body) const;
    Vector3 BodyCenterOfMass(const Rigidbody& body) const;
    void TeleportBody(Rigidbody& body, const Vector3& position, const Quaternion& rotation);
    bool BodySleeping(const Rigidbody& body) const;
    void SetBodySleeping(Rigidbody& body, bool sleeping);

    // ---- Queries -------------------------------------------------------------------------------------
    struct QueryFilter
    {
        int layerMask = Physics::kAllLayers;
        bool hitTriggers = true;
        const CastOptions* cast = nullptr; // sweeps only
    };
    // Ray from origin along a unit direction: the nearest hit, or every collider's nearest hit, nearest first.
    bool Raycast(const Vector3& origin, const Vector3& direction, float distance, const QueryFilter& filter,
                 RaycastHit& hit);
    void RaycastAll(const Vector3& origin, const Vector3& direction, float distance, const QueryFilter& filter,
                    std::vector<RaycastHit>& out);
    // A sphere (capsuleHalfAxis zero) or capsule (cap centres centre ± capsuleHalfAxis) swept along a unit
    // direction.
    bool Sweep(const Vector3& center, const Vector3& capsuleHalfAxis, float radius, const Vector3& direction,
               float distance, const QueryFilter& filter, RaycastHit& hit);
    void SweepAll(const Vector3& center, const Vector3& capsuleHalfAxis, float radius, const Vector3& direction,
                  float distance, const QueryFilter& filter, std::vector<RaycastHit>& out);
    void OverlapSphere(const Vector3& center, float radius, const QueryFilter& filter, bool firstOnly,
                       std::vector<Collider*>& out);
    // How many Bullet objects the last query passed from the broadphase on to shape tests.
    int queryNarrowPhaseObjects() const;

    // ---- Settings ------------------------------------------------------------------------------------
    Vector3 gravity() const;
    void SetGravity(const Vector3& gravity);
    bool queriesHitTriggers() const;
    void SetQueriesHitTriggers(bool hit);
    void SetLayerCollision(int layer1, int layer2, bool collide);
    bool LayersCollide(int layer1, int layer2) const;
    void SyncTransforms();

private:
    // `sink` is the query's hit collector (defined with the Bullet callbacks).
    void RunRay(const Vector3& origin, const Vector3& direction, float distance, const QueryFilter& filter, bool all,
                void* sink);
    void RunSweep(const Vector3& center, const Vector3& capsuleHalfAxis, float radius, const Vector3& direction,
                  float distance, const QueryFilter& filter, bool all, void* sink);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    Engine& engine_;
    int hookId_ = 0;
};

} // namespace engine
