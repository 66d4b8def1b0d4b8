/*
 * Keeps a population of cars around a moving target and drives them along linked waypoints.
 * TrafficSystem removes and adds cars in Update, while each car moves itself in FixedUpdate along
 * the leg from from_ to to_, and Arrive picks the next leg. At a stop line a car asks its system
 * through MayCross, which reads the positions, legs and crossing_ flags of the others. The flag is
 * set in the same step that permission is given, so a car asking later in that step already sees
 * it.
 */
#include "addons/traffic/TrafficSystem.h"

#include "addons/traffic/Waypoint.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>

namespace addons::traffic
{

namespace
{
engine::Vector3 Flat(engine::Vector3 v)
{
    v.y = 0;
    return v;
}

// Ground-like surfaces (the street under the probe) never block.
constexpr float kGroundNormalY = 0.7f;

// Closest distance between two segments on the ground plane.
float SegmentDistance(engine::Vector3 a0, engine::Vector3 a1, engine::Vector3 b0, engine::Vector3 b1)
{
    // The 2D cross product on x and z; it is zero for parallel directions and for a segment of no
    // length.
    const auto cross = [](engine::Vector3 u, engine::Vector3 v) { return u.x * v.z - u.z * v.x; };
    const engine::Vector3 da = Flat(a1 - a0), db = Flat(b1 - b0), ab = Flat(b0 - a0);
    const float d = cross(da, db);
    if (std::abs(d) > 1e-6f)
    {
        // t is the crossing's fraction along a, u along b. For a from (0,0) to (4,0) and b from
        // (2,-1) to (2,3) in x and z, d is 16, t is 8/16 = 0.5 and u is 4/16 = 0.25, so they
        // cross.
        const float t = cross(ab, db) / d, u = cross(ab, da) / d;
        if (t >= 0 && t <= 1 && u >= 0 && u <= 1) return 0; // they cross
    }
    const auto toSegment = [](engine::Vector3 p, engine::Vector3 s0, engine::Vector3 s1)
    {
        const engine::Vector3 s = Flat(s1 - s0), q = Flat(p - s0);
        const float len = s.sqrMagnitude();
        // The clamp keeps the nearest point on the segment; a segment of no length is treated as
        // its start point.
        const float t = len > 0 ? std::clamp(engine::Vector3::Dot(q, s) / len, 0.0f, 1.0f) : 0.0f;
        return engine::Vector3(q - s * t).magnitude();
    };
    // When two segments do not cross, their shortest distance has an end point on at least one
    // side, so these four tests are enough.
    return std::min({toSegment(a0, b0, b1), toSegment(a1, b0, b1), toSegment(b0, a0, a1), toSegment(b1, a0, a1)});
}
} // namespace

// ---- TrafficCar -----------------------------------------------------------------------------------------------

void TrafficCar::Awake()
{
    body_ = GetComponent<engine::BoxCollider>();
}

// Resets the turn-taking state as well as the pose. A car placed on a stop line has to ask before
// it leaves, just like one that drove there. The Rigidbody is given the position too, so that it
// agrees with the transform.
void TrafficCar::PlaceOnLane(Waypoint& start, Waypoint& next)
{
    from_ = start;
    to_ = next;
    atStopLine_ = start.stopLine;
    crossing_ = waiting_ = false;
    const engine::Vector3 heading = Flat(next.transform().position() - start.transform().position());
    transform().SetPositionAndRotation(start.transform().position(), engine::Quaternion::LookRotation(heading));
    if (auto* rb = GetComponent<engine::Rigidbody>()) rb->SetPosition(start.transform().position());
}

bool TrafficCar::ObstacleAhead(const engine::Vector3& forward) const
{
    if (!body_) return false;
    const engine::Vector3 scale = transform().lossyScale();
    const engine::Vector3 size = body_->size();
    const engine::Vector3 half{size.x * scale.x * 0.5f, size.y * scale.y * 0.5f, size.z * scale.z * 0.5f};
    // At most 0.9 of the half height, so on level ground the sphere stays above the underside of
    // the box and does not touch the street.
    const float probe = std::min(half.x, half.y) * 0.9f;
    const engine::Vector3 centre = transform().TransformPoint(body_->center());
    // Starts the sphere 0.05 in front of the bumper. A box of 2 x 1.5 x 4 at scale 1 has halves 1,
    // 0.75 and 2, so the probe is 0.675 and its centre lies 2.725 ahead of the box centre.
    const engine::Vector3 origin = centre + forward * (half.z + probe + 0.05f);
    const auto own = [this](const engine::Collider* c)
    { return c && (&c->gameObject() == &gameObject() || c->transform().IsChildOf(transform())); };
    // Anything already inside the start sphere blocks whatever its slope, since an overlap gives
    // no surface normal to judge.
    for (engine::Collider* c : engine::Physics::OverlapSphere(origin, probe, engine::Physics::kAllLayers,
                                                              engine::QueryTriggerInteraction::Ignore))
        if (!own(c)) return true;
    for (const engine::RaycastHit& hit :
         engine::Physics::SphereCastAll(origin, probe, forward, brakeDistance, engine::Physics::kAllLayers,
                                        engine::QueryTriggerInteraction::Ignore))
        if (!own(hit.collider.Get()) && hit.normal.y < kGroundNormalY) return true;
    return false;
}

// Snaps to the waypoint and drops the rest of the step. Clearing crossing_ here is what releases
// the junction for waiting cars. Without a successor to_ becomes empty, and FixedUpdate then
// leaves the car standing here.
void TrafficCar::Arrive(Waypoint& reached)
{
    const engine::Vector3 at = reached.transform().position();
    transform().SetPosition(at);
    crossing_ = false;
    from_ = reached;
    to_ = reached.GetRandomPoint();
    atStopLine_ = reached.stopLine;
    if (to_) transform().SetRotation(engine::Quaternion::LookRotation(Flat(to_->transform().position() - at)));
}

void TrafficCar::FixedUpdate()
{
    if (!to_) return;
    // Asked again every step until granted, then not again on this leg. crossing_ stays set until
    // Arrive, even while an obstacle holds the car inside the junction. A car without a system
    // drives straight through and is never marked as crossing.
    if (atStopLine_ && system_ && from_)
    {
        waiting_ = !system_->MayCross(*this, *from_, *to_);
        if (waiting_) return;
        atStopLine_ = false;
        crossing_ = true;
    }
    const float dt = engine::Time::deltaTime();
    const engine::Vector3 position = transform().position();
    const engine::Vector3 goal = to_->transform().position();
    const engine::Vector3 toGoal = Flat(goal - position);
    const float distance = toGoal.magnitude();
    // Avoids dividing by a distance near zero when the car already stands on its goal.
    const engine::Vector3 heading = distance > 0.001f ? toGoal / distance : transform().forward();
    blocked_ = ObstacleAhead(heading);
    if (blocked_) return;
    const float step = speed * dt;
    // Prevents overshooting and turning back: at speed 8 and a step of 0.02 s the car moves 0.16,
    // so it arrives once that close.
    if (step >= distance)
    {
        Arrive(*to_);
        return;
    }
    // toGoal is flattened, so the car keeps its height along the leg and takes the waypoint's
    // height only in Arrive.
    transform().SetPositionAndRotation(position + heading * step, engine::Quaternion::LookRotation(heading));
}

// ---- TrafficSystem --------------------------------------------------------------------------------------------

void TrafficSystem::Awake()
{
    waypoints_.clear();
    if (lanes)
        for (Waypoint* w : lanes->GetComponentsInChildren<Waypoint>(true))
            waypoints_.emplace_back(*w);
    if (waypoints_.empty()) engine::Log::Warningf("Traffic on {}: no lane waypoints", name());
}

// The test returns false for each car, so FirstCar never stops early and visits them all.
std::vector<TrafficCar*> TrafficSystem::cars() const
{
    std::vector<TrafficCar*> out;
    FirstCar(
        [&](TrafficCar& c)
        {
            out.push_back(&c);
            return false;
        });
    return out;
}

// Removal comes before the count, so a place freed this frame can be filled in the same frame.
// Without a target, cars are neither removed nor added.
void TrafficSystem::Update()
{
    if (!target) return;
    const engine::Vector3 centre = target->position();
    const float radiusSq = radius * radius;
    for (const auto& car : cars_)
        if (car && !car->gameObject().destroyPending() &&
            Flat(car->transform().position() - centre).sqrMagnitude() > radiusSq)
            engine::Destroy(car->gameObject());
    std::erase_if(cars_, [](const engine::Ref<TrafficCar>& c) { return !c || c->gameObject().destroyPending(); });
    // One attempt, which may fail; the next frame tries another random waypoint. The signed
    // comparison makes a negative maxCars mean no spawning.
    if (static_cast<int>(cars_.size()) < maxCars) TrySpawn(centre);
}

bool TrafficSystem::TrySpawn(const engine::Vector3& centre)
{
    if (waypoints_.empty()) return false;
    const auto& start = waypoints_[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(waypoints_.size())))];
    if (!start) return false;
    const engine::Vector3 spot = start->transform().position();
    // The cheap distance test comes first, so the physics query runs only for spots within the
    // radius.
    if (Flat(spot - centre).sqrMagnitude() > radius * radius || !SpotIsFree(spot)) return false;
    return SpawnAt(*start) != nullptr;
}

// Checks neither radius, spacing nor maxCars; TrySpawn and Update do that. A car placed outside
// the radius is removed by the next Update that has a target.
TrafficCar* TrafficSystem::SpawnAt(Waypoint& start)
{
    Waypoint* next = start.GetRandomPoint();
    if (!next || carTemplates.empty()) return nullptr;
    const auto& prefab =
        carTemplates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(carTemplates.size())))];
    if (!prefab) return nullptr;
    const engine::Vector3 spot = start.transform().position();
    const engine::Vector3 heading = Flat(next->transform().position() - spot);
    engine::SceneObject& copy = engine::Instantiate(*prefab, spot, engine::Quaternion::LookRotation(heading));
    auto* car = copy.GetComponent<TrafficCar>();
    if (!car)
    {
        engine::Log::Errorf("Traffic: car template {} has no TrafficCar", prefab->name());
        engine::Destroy(copy);
        return nullptr;
    }
    // Both steps must come before the car's first move: without system_ it would ignore stop
    // lines, and without a leg it would stand still.
    car->system_ = *this;
    car->PlaceOnLane(start, *next);
    cars_.emplace_back(*car);
    return car;
}

// A car near the exit blocks whether or not it is crossing. Otherwise only cars already crossing
// count, so two waiting cars cannot hold each other up and the first to ask goes. With a
// crossingClearance of 3, paths that intersect have distance 0 and take turns, while parallel ones
// 4 apart run together.
bool TrafficSystem::MayCross(const TrafficCar& car, const Waypoint& from, const Waypoint& to) const
{
    const engine::Vector3 a0 = from.transform().position(), a1 = to.transform().position();
    // Asked by every waiting car every step: the cars are visited in place.
    return FirstCar(
               [&](const TrafficCar& other)
               {
                   if (&other == &car) return false;
                   if (engine::Vector3::Distance(other.transform().position(), a1) < exitClearance) return true;
                   return other.crossing_ && other.from_ && other.to_ &&
                          SegmentDistance(a0, a1, other.from_->transform().position(),
                                          other.to_->transform().position()) < crossingClearance;
               }) == nullptr;
}

// Cars are kept away by the full spawnClearance, other bodies by a sphere of half that radius: 12
// and 6 by default. Colliders without a Rigidbody, such as plain scenery, do not count.
bool TrafficSystem::SpotIsFree(const engine::Vector3& spot) const
{
    if (FirstCar([&](const TrafficCar& car)
                 { return engine::Vector3::Distance(car.transform().position(), spot) < spawnClearance; }))
        return false;
    // Anything with a body (the hero, a bus) close by keeps the spot empty.
    for (engine::Collider* c :
         engine::Physics::OverlapSphere(spot + engine::Vector3{0, 1, 0}, spawnClearance * 0.5f,
                                        engine::Physics::kAllLayers, engine::QueryTriggerInteraction::Ignore))
        if (c->attachedRigidbody()) return false;
    return true;
}

ZK_REFLECT(TrafficCar, engine::Behaviour)
    .field("speed", &TrafficCar::speed)
    .field("brakeDistance", &TrafficCar::brakeDistance);
ZK_REFLECT(TrafficSystem, engine::Behaviour)
    .field("target", &TrafficSystem::target)
    .field("lanes", &TrafficSystem::lanes)
    .field("carTemplates", &TrafficSystem::carTemplates)
    .field("radius", &TrafficSystem::radius)
    .field("maxCars", &TrafficSystem::maxCars)
    .field("spawnClearance", &TrafficSystem::spawnClearance)
    .field("crossingClearance", &TrafficSystem::crossingClearance)
    .field("exitClearance", &TrafficSystem::exitClearance);

} // namespace addons::traffic
