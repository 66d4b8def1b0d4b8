#include "addons/controller/Cast.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace addons::controller
{

using engine::Vector3;

namespace
{

constexpr float kStepHeight = 0.3f;

engine::QueryTriggerInteraction Triggers(bool ignore)
{
    return ignore ? engine::QueryTriggerInteraction::Ignore : engine::QueryTriggerInteraction::Collide;
}

// The capsule's cap centres and radius in world space, for the transform's pose.
struct WorldCapsule
{
    Vector3 top;
    Vector3 bottom;
    float radius = 0;
};

WorldCapsule CapsuleOf(const engine::Transform& tr, const engine::CapsuleCollider& capsule)
{
    const Vector3 scale = tr.lossyScale();
    const float radius = capsule.radius() * std::max(scale.x, scale.z);
    const float half = std::max(0.0f, capsule.height() * scale.y * 0.5f - radius);
    const Vector3 centre = tr.TransformPoint(capsule.center());
    const Vector3 up = tr.up();
    return {centre + up * half, centre - up * half, radius};
}

// The nearest hit whose collider is not the mover's own.
const engine::RaycastHit* Nearest(const std::vector<engine::RaycastHit>& hits, const engine::Rigidbody* own,
                                  const IColliderFilter* filter)
{
    for (const auto& h : hits)
    {
        const engine::Collider* c = h.collider.Get();
        if (!c) continue;
        if (own && c->attachedRigidbody() == own) continue;
        if (filter && filter->FilterCollider(*c)) continue;
        return &h;
    }
    return nullptr;
}

} // namespace

bool GroundSphereCast::Cast(const engine::Transform& from, const Vector3& direction, int layerMask, bool ignoreTriggers,
                            const IColliderFilter* filter, float /*duration*/, bool /*depthTest*/, bool debug)
{
    detected = false;
    distance = engine::Physics::kInfinity;
    hitCollider.Reset();
    const Vector3 dir = direction.normalized();
    if (!inUse || dir.sqrMagnitude() == 0) return false;
    // The sphere's leading point starts backOff behind the origin, clear of a ground the origin rests on (a
    // sweep that starts exactly touching a surface reports it neither as a hit nor as an overlap). The caster's
    // own colliders are left out.
    const float lead = backOff + radius;
    const Vector3 origin = from.position();
    const Vector3 start = origin - dir * lead;
    const float reach = std::isfinite(maxDistance) ? maxDistance + lead : engine::Physics::kMaxCastDistance;
    engine::CastOptions options;
    options.ignore = &from.gameObject();
    if (filter) options.filter = [filter](const engine::Collider& c) { return !filter->FilterCollider(c); };
    engine::RaycastHit h;
    if (engine::Physics::SphereCast(start, radius, dir, h, reach, layerMask, Triggers(ignoreTriggers), options))
    {
        detected = true;
        hitPoint = h.point;
        hitNormal = h.normal;
        hitCollider = h.collider;
        distance = std::max(0.0f, Vector3::Dot(origin - h.point, -dir));
    }
    if (debug)
        engine::Log::Infof("[GroundSphereCast] {} detected={} distance={}", from.gameObject().name(), detected,
                           distance);
    return detected;
}

ProbeHit ForwardObstacleProbe(const engine::Transform& from, const Vector3& direction,
                              const engine::CapsuleCollider& capsule, int layerMask, float distance,
                              bool ignoreTriggers)
{
    ProbeHit out;
    const Vector3 dir = direction.normalized();
    if (dir.sqrMagnitude() == 0 || !(distance > 0)) return out;
    WorldCapsule c = CapsuleOf(from, capsule);
    // Sweeping from the ground the capsule stands on would work out a contact with every tile it crosses; the
    // probe starts a step's height up instead (lower things are stepped over, not walls).
    const Vector3 up = from.up();
    c.bottom += up * std::min(kStepHeight, Vector3::Dot(c.top - c.bottom, up));
    // The swept capsule starts inside the character's own: its body is left out before any contact is worked out.
    const engine::Rigidbody* body = capsule.attachedRigidbody();
    engine::CastOptions options;
    options.ignore = body ? &body->gameObject() : &capsule.gameObject();
    const auto hits = engine::Physics::CapsuleCastAll(c.bottom, c.top, c.radius * 0.95f, dir, distance, layerMask,
                                                      Triggers(ignoreTriggers), options);
    if (const engine::RaycastHit* h = Nearest(hits, capsule.attachedRigidbody(), nullptr))
    {
        out.hit = true;
        out.normal = h->normal;
        out.point = h->point;
        out.distance = h->distance;
    }
    return out;
}

void MoveStopProbe::Update(const engine::Rigidbody& body, const engine::CapsuleCollider& capsule, int layerMask,
                           float deltaSeconds)
{
    Update(body.transform(), body.velocity(), capsule, layerMask, deltaSeconds);
}

void MoveStopProbe::Update(const engine::Transform& from, Vector3 heading, const engine::CapsuleCollider& capsule,
                           int layerMask, float deltaSeconds)
{
    heading.y = 0;
    last = heading.sqrMagnitude() > 0.0001f ? ForwardObstacleProbe(from, heading, capsule, layerMask, distance, true)
                                            : ProbeHit{};
    hit = last.hit;
    weight = engine::Mathf::MoveTowards(weight, hit ? 1.0f : 0.0f, smoothing * deltaSeconds);
}

ZK_REFLECT(FloatRange).field("min", &FloatRange::min).field("max", &FloatRange::max).field("now", &FloatRange::now);
ZK_REFLECT(FloatWithOrigin).field("origin", &FloatWithOrigin::origin).field("now", &FloatWithOrigin::now);
ZK_REFLECT(IntWithOrigin).field("origin", &IntWithOrigin::origin).field("now", &IntWithOrigin::now);

} // namespace addons::controller
