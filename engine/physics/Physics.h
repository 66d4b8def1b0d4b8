#pragma once
// Scene queries and world settings of the running engine's physics world.
//
// Every cast takes a layer mask (bits of SceneObject layers) and a trigger rule. Results are sorted by distance
// from the start. Casts see colliders as of the last step or the last SyncTransforms (poses), and every collider
// that joined or changed shape since. Bad input (non-finite vectors, a zero direction, a distance or radius
// that is zero, negative or non-finite) is logged and gives no hit.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Ray.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace engine
{

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

enum class QueryTriggerInteraction
{
    UseGlobal, // Physics::queriesHitTriggers decides
    Ignore,
    Collide,
};

// The collider a cast hit, as a handle: reads as none once the collider is freed, like Ref<Collider>, and is
// made without touching the collider's lifetime anchor.
class HitCollider
{
public:
    HitCollider() = default;

    // The collider, or nullptr once it has been freed.
    Collider* Get() const { return stamp_ && *stamp_ == generation_ ? collider_ : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    Collider* operator->() const { return Get(); }
    Collider& operator*() const { return *Get(); }
    operator Ref<Collider>() const;
    bool operator==(const HitCollider& other) const { return Get() == other.Get(); }
    bool operator==(const Collider* other) const { return Get() == other; }

private:
    friend class PhysicsWorld;
    explicit HitCollider(Collider& collider);
    Collider* collider_ = nullptr;
    const uint32_t* stamp_ = nullptr; // the collider's lifetime stamp; it moves on when the collider is freed
    uint32_t generation_ = 0;
};

struct RaycastHit
{
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    HitCollider collider;

    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

// What a sphere or capsule cast reports beyond its mask and trigger rule. By default a cast leaves out colliders
// its start shape already overlaps, which keeps the caster's own colliders out of its hits.
struct CastOptions
{
    // Colliders the start shape already overlaps are hits at distance 0: the point is the collider's point
    // deepest in the shape, the normal the direction that separates the shape from it.
    bool reportStartOverlaps = false;
    // The caster: colliders on this object and below it are never reported.
    const SceneObject* ignore = nullptr;
    // When set, only the colliders it accepts are reported.
    std::function<bool(const Collider&)> filter;
};

class Physics
{
public:
    static constexpr int kAllLayers = -1;
    static constexpr int kIgnoreRaycastLayer = 1 << 2;
    static constexpr int kDefaultRaycastLayers = ~kIgnoreRaycastLayer;
    // Casts of "infinite" length stop here (metres).
    static constexpr float kMaxCastDistance = 100000.0f;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // ---- Ray casts -------------------------------------------------------------------------------------
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider along the ray, nearest first (one hit per collider).
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // ---- Swept shapes (colliders already overlapping the start shape are not reported) -------------------
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                                 float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                                                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // A capsule whose cap centres are point1 and point2.
    static bool CapsuleCast(const Vector3& point1, const Vector3& point2, float radius, const Vector3& direction,
                            RaycastHit& hit, float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit>
    CapsuleCastAll(const Vector3& point1, const Vector3& point2, float radius, const Vector3& direction,
                   float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // The same casts with CastOptions.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, int layerMask, QueryTriggerInteraction triggers,
                           const CastOptions& options);
    static std::vector<RaycastHit> SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                                 float maxDistance, int layerMask, QueryTriggerInteraction triggers,
                                                 const CastOptions& options);
    static bool CapsuleCast(const Vector3& point1, const Vector3& point2, float radius, const Vector3& direction,
                            RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction triggers,
                            const CastOptions& options);
    static std::vector<RaycastHit> CapsuleCastAll(const Vector3& point1, const Vector3& point2, float radius,
                                                  const Vector3& direction, float maxDistance, int layerMask,
                                                  QueryTriggerInteraction triggers, const CastOptions& options);

    // ---- Overlaps --------------------------------------------------------------------------------------
    // Colliders touching the sphere, nearest surface first. The pointers are valid for this frame.
    static std::vector<Collider*> OverlapSphere(const Vector3& position, float radius, int layerMask = kAllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(const Vector3& position, float radius, int layerMask = kDefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // ---- Settings (per engine) -------------------------------------------------------------------------
    static Vector3 gravity();
    static void SetGravity(const Vector3& gravity);
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
    // Layers collide by default; ignoring a pair drops its contacts and callbacks from the next step on.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    // Pushes every collider's and kinematic body's transform pose into the world now (queries see it).
    static void SyncTransforms();
};

} // namespace engine
