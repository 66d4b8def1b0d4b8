#pragma once
// City traffic. The system keeps up to maxCars cars on its lanes within `radius` of its target node (the game
// parents the node to the hero; the link is a weak handle, so re-parenting or replacing the hero keeps it): one
// car a frame is spawned on a free lane waypoint inside the radius, and cars beyond it are removed.
// Cars (TrafficCar on a template with a kinematic Rigidbody and a BoxCollider) drive from waypoint to waypoint
// along the lanes at their speed and stand still while a solid collider other than the ground is ahead of them
// within brakeDistance.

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
    bool isBlocked() const { return blocked_; }
    // Puts the car at `start`, heading to `next`.
    void PlaceOnLane(Waypoint& start, Waypoint& next);

    void Awake() override;
    void FixedUpdate() override;

private:
    bool ObstacleAhead(const engine::Vector3& forward) const;

    engine::Ref<Waypoint> from_, to_;
    engine::Ref<engine::BoxCollider> body_;
    bool blocked_ = false;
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
    float spawnClearance = 12; // no car is spawned this close to another car or any body

    // ---- State ---------------------------------------------------------------------------------------------
    std::vector<TrafficCar*> cars() const;

    void Awake() override;
    void Update() override;

private:
    bool TrySpawn(const engine::Vector3& centre);
    bool SpotIsFree(const engine::Vector3& spot) const;

    std::vector<engine::Ref<Waypoint>> waypoints_;
    std::vector<engine::Ref<TrafficCar>> cars_;
};

} // namespace addons::traffic
