#pragma once
// An agent that walks the navigation mesh: it keeps its object on the mesh and moves it straight along the
// corners of its path at `speed` (scaled time, in the Update pass) until it is within stoppingDistance of the
// destination. Agents do not steer around each other; avoidancePriority is kept for the game.

#include "engine/core/Component.h"
#include "engine/nav/NavMesh.h"

namespace engine
{

template <class T> struct FieldAccess;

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
    void Update() override;

private:
    friend struct FieldAccess<NavMeshAgent>;

    float speed_ = 3.5f;
    float stoppingDistance_ = 0.0f;
    int avoidancePriority_ = 50;
    int areaMask_ = NavMesh::kAllAreas;
    bool updateRotation_ = true;

    bool isStopped_ = false;
    bool onMesh_ = false;
    Vector3 destination_;
    Vector3 velocity_;
    std::vector<Vector3> corners_; // corners still ahead, the last one is the destination
    NavMeshPathStatus status_ = NavMeshPathStatus::PathInvalid;
};

} // namespace engine
