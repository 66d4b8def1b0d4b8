#pragma once
// The crime-bus mission: the bus drives a random route over the scene's waypoint graph until the rope hero kicks
// it to a stop, or the countdown runs out. The same bus, with its tutorial flag, drives straight ahead in the
// first-run tutorial.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine
{
class Camera;
class ParticleSystem;
class SceneObject;
class Transform;
} // namespace engine
namespace addons::controller
{
class LockTarget;
}
namespace addons::minimap
{
class MinimapItem;
}

// A node of the route graph.
class ConnectedPoint : public engine::Behaviour
{
public:
    std::vector<engine::Ref<ConnectedPoint>> points; // neighbours

    // A uniformly random live neighbour other than `ignorePoint`; at a dead end (`ignorePoint` the only one) the
    // way back; none without neighbours.
    ConnectedPoint* GetRandomPoint(const ConnectedPoint* ignorePoint = nullptr) const;
};

// The scene's route registry (the hub's crimeBusPoint).
class CrimeBusPoint : public engine::Behaviour
{
public:
    std::vector<engine::Ref<ConnectedPoint>> listPoint;

    // The node nearest to the hero among those closer than 1000 m, else the first node; none for an empty list.
    ConnectedPoint* GetNearestPoint() const;
    ConnectedPoint* GetRandomPoint() const;
};

class CrimeBus : public engine::Behaviour
{
public:
    // ---- Route ----------------------------------------------------------------------------------------------
    engine::Ref<ConnectedPoint> currentPoint, nextPoint;
    float speed = 10;      // metres per second of scaled time
    float rotateSpeed = 1; // turn rate factor
    static constexpr float kSwitchDistance = 2;

    // ---- Parts the stop-the-bus scene uses ------------------------------------------------------------------
    engine::Ref<engine::SceneObject> breakDoor, backDoor;
    engine::Ref<engine::Transform> webL, webR;
    engine::Ref<engine::SceneObject> busCam; // a camera carrying a LookAtPlayer
    engine::Ref<engine::SceneObject> hook;   // the car hook zone's object
    engine::Ref<engine::SceneObject> trailView;
    engine::Ref<engine::ParticleSystem> smokeView;
    engine::Ref<engine::Transform> driver;
    engine::Ref<addons::controller::LockTarget> targetPoint;
    engine::Ref<addons::minimap::MinimapItem> minimapItem;

    bool isStop = false;
    bool isInit = false;
    bool isTutorial = false;

    // The first placement: on the node, heading for a random neighbour. Later calls do nothing.
    void InitPoint(ConnectedPoint& aPoint);
    // InitPoint on the hub's registry node; an index outside it logs and does nothing.
    void InitPoint(int index);
    void Stop();
    void CrashDoor();
    // Time-up: gone at once; a hero riding it is left where he is, his hook and kick wait ended.
    void EndMission();
    void DestroyCar();
    void OnShowMessage();
    void OnEndMessage();

    void Start() override;
    void Update() override;

private:
    void Drive(float deltaSeconds);
    void ReleaseRider();
    static void PushAndSpin(engine::SceneObject& object, const engine::Vector3& force, const engine::Vector3& torque);
};
