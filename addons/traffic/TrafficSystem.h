#pragma once
// City traffic. The system keeps up to maxCars cars on its lanes within `radius` of its target node (the game
// parents the node to the hero; the link is a weak handle, so re-parenting or replacing the hero keeps it): one
// car a frame is spawned on a free lane waypoint inside the radius, and cars beyond it are removed.
// Cars (TrafficCar on a template with a kinematic Rigidbody and a BoxCollider) drive from waypoint to waypoint
// along the lanes at their speed and stand still while a solid collider other than the ground is ahead of them
// within brakeDistance. At a stop line a car of the system waits its turn: it crosses only while no other car is
// crossing on a path that comes within crossingClearance of its own, and while the spot it drives to is free, so
// cars take turns at junctions and never block one.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"

#include <vector>

namespace engine
{
class BoxCollider;
class Transform;
} // namespace engine

namespace addons::traffic
{

class Waypoint;
class TrafficSystem;

class TrafficCar final : public engine::Behaviour
{
public:
    // ---- Editor fields -------------------------------------------------------------------------------------
    float speed = 8;         // metres per second of game time
    float brakeDistance = 4; // free road needed ahead of the bumper to move

    // ---- State ---------------------------------------------------------------------------------------------
    Waypoint* from() const { return from_.Get(); }
    Waypoint* to() const { return to_.Get(); }
    // Standing still: an obstacle ahead, or waiting at a stop line.
    bool isBlocked() const { return blocked_ || waiting_; }
    bool isWaiting() const { return waiting_; }
    // On its way across a junction, from a stop line.
    bool isCrossing() const { return crossing_; }
    // Puts the car at `start`, heading to `next`.
    void PlaceOnLane(Waypoint& start, Waypoint& next);

    void Awake() override;
    void FixedUpdate() override;

private:
    friend class TrafficSystem;
    bool ObstacleAhead(const engine::Vector3& forward) const;
    void Arrive(Waypoint& reached);

    engine::Ref<Waypoint> from_, to_;
    engine::Ref<engine::BoxCollider> body_;
    engine::Ref<TrafficSystem> system_; // none: no turns at stop lines
    bool blocked_ = false;
    bool waiting_ = false;
    bool atStopLine_ = false;
    bool crossing_ = false;
};

class TrafficSystem final : public engine::Behaviour
{
public:
    // ---- Editor fields -------------------------------------------------------------------------------------
    engine::Ref<engine::Transform> target; // cars live around it
    engine::Ref<engine::Transform> lanes;  // the lane waypoints are its children
    std::vector<engine::Ref<engine::SceneObject>> carTemplates;
    float radius = 120;
    int maxCars = 12;
    float spawnClearance = 12;   // no car is spawned this close to another car or any body
    float crossingClearance = 3; // crossing paths closer than this take turns
    float exitClearance = 6;     // a crossing starts only when no car is this close to where it leads

    // ---- State ---------------------------------------------------------------------------------------------
    std::vector<TrafficCar*> cars() const;
    // A new car of this system at `start`, heading to one of its successors; none without a successor or a
    // usable car template. (The frame step spawns on its own; this places one on purpose.)
    TrafficCar* SpawnAt(Waypoint& start);
    // Whether `car`, waiting at a stop line, may cross from `from` to `to` now.
    bool MayCross(const TrafficCar& car, const Waypoint& from, const Waypoint& to) const;

    void Awake() override;
    void Update() override;

private:
    bool TrySpawn(const engine::Vector3& centre);
    bool SpotIsFree(const engine::Vector3& spot) const;
    // The first car left in play for which `test` holds; none when no car passes it.
    template <class F> TrafficCar* FirstCar(F&& test) const
    {
        for (const auto& c : cars_)
            if (TrafficCar* car = c.Get(); car != nullptr && !car->gameObject().destroyPending() && test(*car))
                return car;
        return nullptr;
    }

    std::vector<engine::Ref<Waypoint>> waypoints_;
    std::vector<engine::Ref<TrafficCar>> cars_;
};

} // namespace addons::traffic
