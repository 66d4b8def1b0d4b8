#include "engine/nav/NavMeshAgent.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <cmath>

namespace engine
{
namespace
{
constexpr float kSnapDistance = 2.0f;      // how far off the mesh an agent may start
constexpr float kDestinationReach = 20.0f; // how far off the mesh a destination may lie
} // namespace

void NavMeshAgent::OnEnable()
{
    onMesh_ = false;
    corners_.clear();
    Warp(transform().position());
}

bool NavMeshAgent::Warp(const Vector3& position)
{
    NavMeshHit hit;
    corners_.clear();
    status_ = NavMeshPathStatus::PathInvalid;
    velocity_ = Vector3();
    if (!NavMesh::SamplePosition(position, hit, kSnapDistance, areaMask_))
    {
        Log::Errorf("NavMeshAgent on '{}': ({}, {}, {}) is not close enough to a navigation mesh", gameObject().name(),
                    position.x, position.y, position.z);
        onMesh_ = false;
        return false;
    }
    onMesh_ = true;
    transform().SetPosition(hit.position);
    destination_ = hit.position;
    return true;
}

Vector3 NavMeshAgent::destination() const
{
    return hasPath() ? destination_ : transform().position();
}

bool NavMeshAgent::SetDestination(const Vector3& target)
{
    if (!onMesh_ && !Warp(transform().position()))
    {
        Log::Errorf("NavMeshAgent on '{}': SetDestination needs an agent on a navigation mesh", gameObject().name());
        return false;
    }
    NavMeshHit near;
    if (!NavMesh::SamplePosition(target, near, kDestinationReach, areaMask_))
    {
        Log::Errorf("NavMeshAgent on '{}': no navigation mesh near the destination ({}, {}, {})", gameObject().name(),
                    target.x, target.y, target.z);
        return false;
    }
    NavMeshPath path;
    if (!NavMesh::CalculatePath(transform().position(), near.position, areaMask_, path)) return false;
    status_ = path.status;
    corners_.assign(path.corners.begin() + 1, path.corners.end());
    destination_ = path.corners.back();
    return true;
}

void NavMeshAgent::ResetPath()
{
    corners_.clear();
    status_ = NavMeshPathStatus::PathInvalid;
    velocity_ = Vector3();
}

float NavMeshAgent::remainingDistance() const
{
    if (corners_.empty()) return 0;
    float d = Vector3::Distance(transform().position(), corners_.front());
    for (size_t i = 1; i < corners_.size(); ++i)
        d += Vector3::Distance(corners_[i - 1], corners_[i]);
    return d;
}

void NavMeshAgent::Update()
{
    velocity_ = Vector3();
    if (!onMesh_ || corners_.empty() || isStopped_) return;
    const float dt = Time::deltaTime();
    if (dt <= 0) return;
    const float left = remainingDistance() - stoppingDistance_;
    float budget = std::min(speed_ * dt, std::max(0.0f, left));
    const Vector3 start = transform().position();
    Vector3 pos = start;
    while (budget > 0 && !corners_.empty())
    {
        const Vector3 to = corners_.front();
        const float d = Vector3::Distance(pos, to);
        if (d <= budget)
        {
            pos = to;
            budget -= d;
            corners_.erase(corners_.begin());
        }
        else
        {
            pos += (to - pos) * (budget / d);
            budget = 0;
        }
    }
    transform().SetPosition(pos);
    velocity_ = (pos - start) / dt;
    const Vector3 flat(velocity_.x, 0, velocity_.z);
    if (updateRotation_ && flat.sqrMagnitude() > 1e-8f) transform().SetRotation(Quaternion::LookRotation(flat));
}

void NavMeshAgent::SetSpeed(float v)
{
    if (!std::isfinite(v) || v < 0)
    {
        Log::Errorf("NavMeshAgent on '{}': speed {} is not >= 0; using 0", gameObject().name(), v);
        v = 0;
    }
    speed_ = v;
}

void NavMeshAgent::SetStoppingDistance(float v)
{
    if (!std::isfinite(v) || v < 0)
    {
        Log::Errorf("NavMeshAgent on '{}': stopping distance {} is not >= 0; using 0", gameObject().name(), v);
        v = 0;
    }
    stoppingDistance_ = v;
}

void NavMeshAgent::SetIsStopped(bool stopped)
{
    isStopped_ = stopped;
}

void NavMeshAgent::SetAvoidancePriority(int priority)
{
    if (priority < 0 || priority > 99)
        Log::Errorf("NavMeshAgent on '{}': avoidance priority {} clamped to 0..99", gameObject().name(), priority);
    avoidancePriority_ = std::clamp(priority, 0, 99);
}

void NavMeshAgent::SetAreaMask(int mask)
{
    areaMask_ = mask;
}

template <> struct FieldAccess<NavMeshAgent>
{
    static constexpr auto speed = &NavMeshAgent::speed_;
    static constexpr auto stoppingDistance = &NavMeshAgent::stoppingDistance_;
    static constexpr auto avoidancePriority = &NavMeshAgent::avoidancePriority_;
    static constexpr auto areaMask = &NavMeshAgent::areaMask_;
    static constexpr auto updateRotation = &NavMeshAgent::updateRotation_;
};

ZK_REFLECT(NavMeshAgent, Behaviour)
    .field("speed", FieldAccess<NavMeshAgent>::speed)
    .field("stoppingDistance", FieldAccess<NavMeshAgent>::stoppingDistance)
    .field("avoidancePriority", FieldAccess<NavMeshAgent>::avoidancePriority)
    .field("areaMask", FieldAccess<NavMeshAgent>::areaMask)
    .field("updateRotation", FieldAccess<NavMeshAgent>::updateRotation)
    .method("ResetPath", &NavMeshAgent::ResetPath);

} // namespace engine
