#pragma once
// An agent that walks the navigation mesh in its surface's crowd: it follows its path at up to `speed`, speeding
// up and slowing for the destination by `acceleration`, steers round the other agents (a lower avoidancePriority
// value gives way less) and keeps `radius` apart from them, in scaled time in the Update pass, until it is
// within stoppingDistance of the destination.

#include "engine/core/Component.h"
#include "engine/nav/NavMesh.h"

namespace engine
{

template <class T> struct FieldAccess;
namespace detail
{
struct NavDetour;
}

class NavMeshAgent final : public Behaviour
{
public:
    // The point the agent heads for (on the mesh); its own position when it has no path.
    Vector3 destination() const;
    // Plans a path to the mesh point nearest `target`; false (logged) when the agent is off the mesh or no
    // mesh point lies near the target.
    bool SetDestination(const Vector3& target);
    void ResetPath();
    bool hasPath() const { return !corners_.empty(); }
    NavMeshPathStatus pathStatus() const { return status_; }
    // Length of the path left, or 0 without a path.
    float remainingDistance() const;
    const std::vector<Vector3>& pathCorners() const { return corners_; }

    float speed() const { return speed_; }
    void SetSpeed(float metresPerSecond); // >= 0
    float stoppingDistance() const { return stoppingDistance_; }
    void SetStoppingDistance(float metres); // >= 0
    bool isStopped() const { return isStopped_; }
    void SetIsStopped(bool stopped);
    float acceleration() const { return acceleration_; }
    void SetAcceleration(float metresPerSecondSquared); // >= 0
    float radius() const { return radius_; }
    void SetRadius(float metres); // > 0, up to 4
    float height() const { return height_; }
    void SetHeight(float metres); // > 0
    int avoidancePriority() const { return avoidancePriority_; }
    void SetAvoidancePriority(int priority); // clamped to 0..99
    int areaMask() const { return areaMask_; }
    void SetAreaMask(int mask);
    bool updateRotation() const { return updateRotation_; }
    void SetUpdateRotation(bool on) { updateRotation_ = on; }

    // Places the agent on the mesh point nearest `position` at once, dropping its path.
    bool Warp(const Vector3& position);
    bool isOnNavMesh() const { return onMesh_; }
    Vector3 velocity() const { return velocity_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    friend struct FieldAccess<NavMeshAgent>;

    bool Join(const Vector3& position); // into the crowd of the mesh under `position`
    void Leave();
    void PushParams();
    bool InCrowd() const;
    void RequestTarget(); // hands the path's destination (or a stop) to the crowd

    float speed_ = 3.5f;
    float stoppingDistance_ = 0.0f;
    float acceleration_ = 8.0f;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int avoidancePriority_ = 50;
    int areaMask_ = NavMesh::kAllAreas;
    bool updateRotation_ = true;

    bool isStopped_ = false;
    bool onMesh_ = false;
    Vector3 destination_;
    Vector3 velocity_;
    std::vector<Vector3> corners_; // corners still ahead, the last one is the destination
    NavMeshPathStatus status_ = NavMeshPathStatus::PathInvalid;

    const detail::NavDetour* mesh_ = nullptr; // the mesh whose crowd holds the agent
    uint64_t meshSerial_ = 0;
    int crowdIndex_ = -1;
    Vector3 placed_; // where the agent last put its object: another position is a move from outside
};

} // namespace engine
