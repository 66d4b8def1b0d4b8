/*
 * Checks the input of scene queries and world settings, then hands the work to the running
 * engine's PhysicsWorld. A cast goes through CastSetup, which yields the world and a unit
 * direction, then through Filter, which turns mask and trigger rule into a QueryFilter, and on to
 * a ray or sweep of the world. Sphere casts are capsule casts with both end points equal, and the
 * overloads without options pass default ones. No state is kept here: with bad input or no world,
 * a query comes back empty and a setter changes nothing.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"

#include <cmath>

namespace engine
{
namespace
{

bool Finite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The world and a unit direction when the cast's input is good; logs and gives none otherwise.
PhysicsWorld* CastSetup(const char* caller, const Vector3& origin, const Vector3& direction, float distance,
                        Vector3& unit)
{
    // This has to come before the normalization, since a NaN or infinite component would spread
    // into the unit direction and pass the zero test below.
    if (!Finite(origin) || !Finite(direction))
    {
        Log::Errorf("Physics::{}: origin ({}, {}, {}) or direction ({}, {}, {}) is not finite; no hit", caller,
                    origin.x, origin.y, origin.z, direction.x, direction.y, direction.z);
        return nullptr;
    }
    unit = direction.normalized();
    // The test is made on the normalized vector, so it catches a zero direction as well as one
    // that normalized() itself turns into zero.
    if (unit == Vector3())
    {
        Log::Errorf("Physics::{}: the direction is zero; no hit", caller);
        return nullptr;
    }
    // NaN needs its own test because NaN <= 0 is false. Infinity passes on purpose: it is the
    // default distance, and the world shortens it to kMaxCastDistance.
    if (std::isnan(distance) || distance <= 0)
    {
        Log::Errorf("Physics::{}: max distance {} is not positive; no hit", caller, distance);
        return nullptr;
    }
    // Current logs by itself when no engine runs and gives nullptr, so callers have one null test
    // for bad input and a missing world alike.
    return PhysicsWorld::Current(caller);
}

bool RadiusOk(const char* caller, float radius)
{
    // Unlike a distance, a radius may not be infinite, because it becomes the size of a real
    // shape. NaN fails isfinite.
    if (std::isfinite(radius) && radius > 0) return true;
    Log::Errorf("Physics::{}: radius {} is not positive; no hit", caller, radius);
    return false;
}

// Collide and Ignore decide for themselves; UseGlobal takes the world's setting at the time of the
// call. With that setting off, UseGlobal gives hitTriggers false and Collide still gives true. The
// cast options stay unset here and are added by the capsule casts.
PhysicsWorld::QueryFilter Filter(const PhysicsWorld& world, int layerMask, QueryTriggerInteraction triggers)
{
    PhysicsWorld::QueryFilter f;
    f.layerMask = layerMask;
    f.hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                    (triggers == QueryTriggerInteraction::UseGlobal && world.queriesHitTriggers());
    return f;
}

// A layer is used further down as an array index and as a shift count on 32-bit masks, so a value
// outside 0 to 31 has to stop here.
bool LayerOk(const char* caller, int layer)
{
    if (layer >= 0 && layer < LayerMask::kLayerCount) return true;
    Log::Errorf("Physics::{}: layer {} is out of range 0..31", caller, layer);
    return false;
}

} // namespace

// The body is looked up when this is called, not when the cast ran. It is nullptr when the
// collider has been freed or has no body.
Rigidbody* RaycastHit::rigidbody() const
{
    Collider* c = collider.Get();
    return c ? c->attachedRigidbody() : nullptr;
}

// Gives nullptr once the collider has been freed, so a hit kept for later has to be tested before
// use.
Transform* RaycastHit::transform() const
{
    Collider* c = collider.Get();
    return c ? &c->transform() : nullptr;
}

// ---- Ray casts ------------------------------------------------------------------------------------------------

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers)
{
    // CastSetup fills this in. The world multiplies it by the distance to find the end of the ray,
    // so it must have length 1 for hit distances to come out in world units.
    Vector3 unit;
    PhysicsWorld* w = CastSetup("Raycast", origin, direction, maxDistance, unit);
    if (!w) return false;
    return w->Raycast(origin, unit, maxDistance, Filter(*w, layerMask, triggers), hit);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers)
{
    // The world always writes a hit, so this overload gives it a local one and drops it.
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers)
{
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers)
{
    std::vector<RaycastHit> hits;
    Vector3 unit;
    if (PhysicsWorld* w = CastSetup("RaycastAll", origin, direction, maxDistance, unit))
        w->RaycastAll(origin, unit, maxDistance, Filter(*w, layerMask, triggers), hits);
    return hits;
}

// ---- Sweeps ---------------------------------------------------------------------------------------------------

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers)
{
    return SphereCast(origin, radius, direction, hit, maxDistance, layerMask, triggers, CastOptions{});
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers, const CastOptions& options)
{
    // With both points equal the half axis handed to the world is zero, and the world then sweeps
    // a sphere instead of a capsule.
    return CapsuleCast(origin, origin, radius, direction, hit, maxDistance, layerMask, triggers, options);
}

std::vector<RaycastHit> Physics::SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                               float maxDistance, int layerMask, QueryTriggerInteraction triggers)
{
    return SphereCastAll(origin, radius, direction, maxDistance, layerMask, triggers, CastOptions{});
}

std::vector<RaycastHit> Physics::SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                               float maxDistance, int layerMask, QueryTriggerInteraction triggers,
                                               const CastOptions& options)
{
    return CapsuleCastAll(origin, origin, radius, direction, maxDistance, layerMask, triggers, options);
}

bool Physics::CapsuleCast(const Vector3& point1, const Vector3& point2, float radius, const Vector3& direction,
                          RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction triggers)
{
    return CapsuleCast(point1, point2, radius, direction, hit, maxDistance, layerMask, triggers, CastOptions{});
}

bool Physics::CapsuleCast(const Vector3& point1, const Vector3& point2, float radius, const Vector3& direction,
                          RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction triggers,
                          const CastOptions& options)
{
    Vector3 unit;
    // Equal points mean the call most likely came through SphereCast. This picks the name in log
    // messages only; the sweep itself does not depend on it.
    const char* caller = point1 == point2 ? "SphereCast" : "CapsuleCast";
    // CastSetup sees only point1, so point2 is tested here, before it can spoil the centre
    // computed below.
    if (!RadiusOk(caller, radius) || !Finite(point2)) return false;
    PhysicsWorld* w = CastSetup(caller, point1, direction, maxDistance, unit);
    if (!w) return false;
    // The world wants the middle and the half axis rather than two end points. For (0, 0, 0) and
    // (0, 2, 0) the centre is (0, 1, 0) and point2 - center is (0, 1, 0), half the distance
    // between the cap centres.
    const Vector3 center = (point1 + point2) * 0.5f;
    PhysicsWorld::QueryFilter filter = Filter(*w, layerMask, triggers);
    // The filter keeps a pointer to the caller's options. They outlive the sweep, even the
    // temporary CastOptions{} of the short overloads, which lives until that call returns.
    filter.cast = &options;
    return w->Sweep(center, point2 - center, radius, unit, maxDistance, filter, hit);
}

std::vector<RaycastHit> Physics::CapsuleCastAll(const Vector3& point1, const Vector3& point2, float radius,
                                                const Vector3& direction, float maxDistance, int layerMask,
                                                QueryTriggerInteraction triggers)
{
    return CapsuleCastAll(point1, point2, radius, direction, maxDistance, layerMask, triggers, CastOptions{});
}

std::vector<RaycastHit> Physics::CapsuleCastAll(const Vector3& point1, const Vector3& point2, float radius,
                                                const Vector3& direction, float maxDistance, int layerMask,
                                                QueryTriggerInteraction triggers, const CastOptions& options)
{
    // Stays empty on each early way out, so callers can loop over the result without testing for
    // failure.
    std::vector<RaycastHit> hits;
    Vector3 unit;
    const char* caller = point1 == point2 ? "SphereCastAll" : "CapsuleCastAll";
    if (!RadiusOk(caller, radius) || !Finite(point2)) return hits;
    if (PhysicsWorld* w = CastSetup(caller, point1, direction, maxDistance, unit))
    {
        const Vector3 center = (point1 + point2) * 0.5f;
        PhysicsWorld::QueryFilter filter = Filter(*w, layerMask, triggers);
        filter.cast = &options;
        w->SweepAll(center, point2 - center, radius, unit, maxDistance, filter, hits);
    }
    return hits;
}

// ---- Overlaps -------------------------------------------------------------------------------------------------

std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius, int layerMask,
                                              QueryTriggerInteraction triggers)
{
    std::vector<Collider*> out;
    if (!Finite(position))
    {
        Log::Error("Physics::OverlapSphere: the position is not finite; nothing found");
        return out;
    }
    if (!RadiusOk("OverlapSphere", radius)) return out;
    // The false asks for every collider found; CheckSphere passes true, which ends the list after
    // the first one.
    if (PhysicsWorld* w = PhysicsWorld::Current("OverlapSphere"))
        w->OverlapSphere(position, radius, Filter(*w, layerMask, triggers), false, out);
    return out;
}

bool Physics::CheckSphere(const Vector3& position, float radius, int layerMask, QueryTriggerInteraction triggers)
{
    std::vector<Collider*> out;
    if (!Finite(position))
    {
        Log::Error("Physics::CheckSphere: the position is not finite; nothing found");
        return false;
    }
    if (!RadiusOk("CheckSphere", radius)) return false;
    if (PhysicsWorld* w = PhysicsWorld::Current("CheckSphere"))
        w->OverlapSphere(position, radius, Filter(*w, layerMask, triggers), true, out);
    // The list holds at most one collider here. It is empty too when no engine runs, so the answer
    // is then false.
    return !out.empty();
}

// ---- Settings -------------------------------------------------------------------------------------------------

Vector3 Physics::gravity()
{
    const PhysicsWorld* w = PhysicsWorld::Current("gravity");
    // Without a world the answer is the value a new world starts with.
    return w ? w->gravity() : Vector3(0, -9.81f, 0);
}

void Physics::SetGravity(const Vector3& gravity)
{
    // A NaN gravity would reach each body that uses gravity and from there its pose, so the old
    // value is kept.
    if (!Finite(gravity))
    {
        Log::Error("Physics::SetGravity: the gravity is not finite; unchanged");
        return;
    }
    if (PhysicsWorld* w = PhysicsWorld::Current("SetGravity")) w->SetGravity(gravity);
}

bool Physics::queriesHitTriggers()
{
    const PhysicsWorld* w = PhysicsWorld::Current("queriesHitTriggers");
    // Without a world the answer is true, the setting a new world starts with.
    return !w || w->queriesHitTriggers();
}

void Physics::SetQueriesHitTriggers(bool hit)
{
    if (PhysicsWorld* w = PhysicsWorld::Current("SetQueriesHitTriggers")) w->SetQueriesHitTriggers(hit);
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore)
{
    if (!LayerOk("IgnoreLayerCollision", layer1) || !LayerOk("IgnoreLayerCollision", layer2)) return;
    // The world stores which layers do collide, the opposite of what is asked here, hence the
    // negation.
    if (PhysicsWorld* w = PhysicsWorld::Current("IgnoreLayerCollision")) w->SetLayerCollision(layer1, layer2, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2)
{
    // A bad layer counts as not ignored, the same answer as when no engine runs.
    if (!LayerOk("GetIgnoreLayerCollision", layer1) || !LayerOk("GetIgnoreLayerCollision", layer2)) return false;
    const PhysicsWorld* w = PhysicsWorld::Current("GetIgnoreLayerCollision");
    return w && !w->LayersCollide(layer1, layer2);
}

void Physics::SyncTransforms()
{
    if (PhysicsWorld* w = PhysicsWorld::Current("SyncTransforms")) w->SyncTransforms();
}

} // namespace engine
