#pragma once
// The cast add-on: small value records with ranges, a collider filter, and the three probes the controller and
// the flight use (ground sphere cast, forward obstacle probe, move-stop probe).

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics.h"

namespace engine
{
class CapsuleCollider;
class Collider;
class Rigidbody;
class Transform;
} // namespace engine

namespace addons::controller
{

// A float between two limits with a current value.
struct FloatRange
{
    float min = 0;
    float max = 0;
    float now = 0;

    // Inclusive at both ends.
    bool InRange(float value) const { return value >= min && value <= max; }
    bool InRange() const { return InRange(now); }
};

// A float with its base value.
struct FloatWithOrigin
{
    float origin = 0;
    float now = 0;
};

// An int with its base value.
struct IntWithOrigin
{
    int origin = 0;
    int now = 0;
};

// Tells casts which colliders to skip (a character's own colliders).
class IColliderFilter
{
public:
    virtual ~IColliderFilter() = default;
    // True when the cast must skip `collider`.
    virtual bool FilterCollider(const engine::Collider& collider) const = 0;
};

// A sphere swept from a little behind a transform's origin along a direction, finding the ground under it.
class GroundSphereCast
{
public:
    // ---- Settings --------------------------------------------------------------------------------------
    bool inUse = true;
    float backOff = 0.2f; // the sphere's leading point starts this far behind the origin
    float radius = 0.2f;
    float maxDistance = engine::Physics::kInfinity; // from the origin

    // ---- Result of the last cast -----------------------------------------------------------------------
    bool detected = false;
    // Height of the origin above the hit along the direction (about 0 for a transform standing on the hit);
    // infinity when nothing was found.
    float distance = engine::Physics::kInfinity;
    engine::Vector3 hitPoint;
    engine::Vector3 hitNormal;
    engine::Ref<engine::Collider> hitCollider;

    // Casts from `from` along `direction` against `layerMask`, skipping what `filter` rejects. duration,
    // depthTest and debug shape the debug view only (headless: debug logs the result). Not in use: no hit.
    bool Cast(const engine::Transform& from, const engine::Vector3& direction, int layerMask, bool ignoreTriggers,
              const IColliderFilter* filter, float duration = 0, bool depthTest = true, bool debug = false);
};

struct ProbeHit
{
    bool hit = false;
    engine::Vector3 normal;
    engine::Vector3 point;
    float distance = 0;
};

// Sweeps the capsule (as it stands on `from`) along `direction` for `distance` metres: is something ahead?
// The capsule's own body is skipped.
ProbeHit ForwardObstacleProbe(const engine::Transform& from, const engine::Vector3& direction,
                              const engine::CapsuleCollider& capsule, int layerMask, float distance,
                              bool ignoreTriggers);

// Brakes movement in front of obstacles: sweeps the capsule along a horizontal heading and eases a weight
// towards 1 when something is within `distance`, towards 0 otherwise.
class MoveStopProbe
{
public:
    float distance = 1.5f;
    float smoothing = 8.0f; // per second
    bool hit = false;
    float weight = 0; // 0 free .. 1 blocked
    ProbeHit last;    // the obstacle found by the last update

    // Along the body's horizontal velocity.
    void Update(const engine::Rigidbody& body, const engine::CapsuleCollider& capsule, int layerMask,
                float deltaSeconds);
    // Along a given heading (the move about to be made) from the transform's pose.
    void Update(const engine::Transform& from, engine::Vector3 heading, const engine::CapsuleCollider& capsule,
                int layerMask, float deltaSeconds);
};

} // namespace addons::controller
