/*
 * Moves an object over a navigation mesh as an agent of that mesh's Detour crowd. SetDestination
 * computes a path and keeps its corners for reporting progress, while the crowd gets just a target
 * point and does the steering and avoidance. Update steps the shared crowd, copies the agent's
 * position and velocity back to the object and drops passed corners. The mesh pointer is borrowed
 * and may outlive its mesh, so InCrowd must hold before it is used.
 */
#include "engine/nav/NavMeshAgent.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavDetour.h"

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>
#include <algorithm>
#include <cmath>

namespace engine
{
namespace
{
constexpr float kSnapDistance = 2.0f;      // how far off the mesh an agent may start
constexpr float kDestinationReach = 20.0f; // how far off the mesh a destination may lie
constexpr float kArrival = 0.1f;           // this close to where it stops an agent has arrived (the crowd eases in)
// Equals the radius the crowd is initialised with; the two must agree.
constexpr float kMaxRadius = 4.0f;         // the crowd's largest agent

// The query filter is left at 0 here; callers set it, as it depends on the mesh.
dtCrowdAgentParams ParamsOf(float radius, float height, float acceleration, float speed, int priority)
{
    dtCrowdAgentParams p{};
    p.radius = radius;
    p.height = height;
    p.maxAcceleration = acceleration;
    p.maxSpeed = speed;
    // Ranges grow with the agent: a radius of 0.5 looks 6 ahead for collisions and 15 for path
    // shortcuts.
    p.collisionQueryRange = radius * 12.0f;
    p.pathOptimizationRange = radius * 30.0f;
    // Priority 0 is the most important: the higher the value, the harder the agent keeps clear of others.
    p.separationWeight = 4.0f * static_cast<float>(priority + 1) / 100.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                    DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    return p;
}
// Negative, infinite and NaN values all become 0, with an error naming the object.
float NonNegative(const SceneObject& owner, const char* what, float v)
{
    if (std::isfinite(v) && v >= 0) return v;
    Log::Errorf("NavMeshAgent on '{}': {} {} is not >= 0; using 0", owner.name(), what, v);
    return 0;
}
} // namespace

void NavMeshAgent::OnEnable()
{
    // Warp sets this again if a mesh is near. If not, the agent stays idle until a later Warp or
    // SetDestination finds one.
    onMesh_ = false;
    corners_.clear();
    Warp(transform().position());
}

void NavMeshAgent::OnDisable()
{
    Leave();
}

// The index is tested first, then the mesh by address and serial, so a surface that was rebuilt or
// disabled counts as having left the crowd.
bool NavMeshAgent::InCrowd() const
{
    return crowdIndex_ >= 0 && detail::DetourAlive(mesh_, meshSerial_);
}

void NavMeshAgent::Leave()
{
    // A mesh that is gone has taken its crowd with it, so there is nothing to remove the agent
    // from then.
    if (InCrowd()) mesh_->Crowd()->removeAgent(crowdIndex_);
    crowdIndex_ = -1;
    mesh_ = nullptr;
}

// Membership fields are set after the crowd accepts the agent, so a failure leaves the agent
// outside any crowd. The new agent has no target; a caller with a path must follow with
// RequestTarget.
bool NavMeshAgent::Join(const Vector3& position)
{
    Leave();
    const detail::NavDetour* mesh = detail::NearestDetour(position, kSnapDistance, areaMask_);
    dtCrowd* crowd = mesh ? mesh->Crowd() : nullptr;
    if (!crowd) return false;
    dtCrowdAgentParams p = ParamsOf(radius_, height_, acceleration_, speed_, avoidancePriority_);
    p.queryFilterType = static_cast<unsigned char>(mesh->CrowdFilter(areaMask_));
    const int index = crowd->addAgent(&position.x, &p);
    // A negative index means the crowd has no free place; each mesh has room for 256 agents.
    if (index < 0)
    {
        Log::Errorf("NavMeshAgent on '{}': the crowd of its navigation mesh is full", gameObject().name());
        return false;
    }
    mesh_ = mesh;
    meshSerial_ = mesh->serial;
    crowdIndex_ = index;
    placed_ = position;
    return true;
}

void NavMeshAgent::PushParams()
{
    // Outside a crowd the new values just stay in the fields, and Join reads them later.
    if (!InCrowd()) return;
    dtCrowd* crowd = mesh_->Crowd();
    dtCrowdAgentParams p = ParamsOf(radius_, height_, acceleration_, speed_, avoidancePriority_);
    p.queryFilterType = static_cast<unsigned char>(mesh_->CrowdFilter(areaMask_));
    crowd->updateAgentParameters(crowdIndex_, &p);
}

bool NavMeshAgent::Warp(const Vector3& position)
{
    NavMeshHit hit;
    // The old path is dropped before the lookup, so a failed warp ends it too.
    corners_.clear();
    status_ = NavMeshPathStatus::PathInvalid;
    velocity_ = Vector3();
    if (!NavMesh::SamplePosition(position, hit, kSnapDistance, areaMask_))
    {
        Log::Errorf("NavMeshAgent on '{}': ({}, {}, {}) is not close enough to a navigation mesh", gameObject().name(),
                    position.x, position.y, position.z);
        Leave();
        onMesh_ = false;
        return false;
    }
    onMesh_ = true;
    transform().SetPosition(hit.position);
    destination_ = hit.position;
    // The result is not needed: if joining fails, onMesh_ stays true and Update tries again.
    Join(hit.position);
    // Read back rather than copied from the hit, because Update compares positions exactly and the
    // transform may round what it was given.
    placed_ = transform().position();
    return true;
}

Vector3 NavMeshAgent::destination() const
{
    return hasPath() ? destination_ : transform().position();
}

// Snaps the target to the mesh first, then asks for a path. If either step fails, an earlier path
// stays in force.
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
    // The first corner is where the agent stands, so it is skipped. A path with one corner leaves
    // the list empty, and RequestTarget then clears the crowd's target.
    corners_.assign(path.corners.begin() + 1, path.corners.end());
    // The end of the path, which for a partial path is the reachable point and not the requested
    // one. It must be set before RequestTarget reads it.
    destination_ = path.corners.back();
    if (!InCrowd()) Join(transform().position());
    RequestTarget();
    return true;
}

void NavMeshAgent::RequestTarget()
{
    if (!InCrowd()) return;
    dtCrowd* crowd = mesh_->Crowd();
    // A stopped agent keeps its corners, so SetIsStopped(false) takes up the same path again.
    if (corners_.empty() || isStopped_)
    {
        crowd->resetMoveTarget(crowdIndex_);
        return;
    }
    // The crowd eases into its target: the target is the point of the path stoppingDistance short of its end.
    Vector3 stop = destination_;
    float shortBy = stoppingDistance_;
    // Walks back from the end. With legs of 4 and 1 and a stopping distance of 2, the last leg
    // uses up 1 and the target falls 1 before the first corner. A path shorter than the stopping
    // distance ends at the agent itself.
    for (size_t i = corners_.size(); i-- > 0 && shortBy > 0;)
    {
        const Vector3 before = i > 0 ? corners_[i - 1] : transform().position();
        const float leg = Vector3::Distance(before, corners_[i]);
        if (leg >= shortBy)
        {
            stop = corners_[i] + (before - corners_[i]) * (shortBy / std::max(leg, 1e-6f));
            break;
        }
        shortBy -= leg;
        stop = before;
    }
    // The point was measured along straight legs and can lie slightly above or below the polygons,
    // so it is put back on the mesh within this box. If none is found, no new target is requested.
    const float extents[3] = {0.5f, 1.0f, 0.5f};
    dtPolyRef ref = 0;
    Vector3 onPoly;
    mesh_->query->findNearestPoly(&stop.x, extents, crowd->getFilter(mesh_->CrowdFilter(areaMask_)), &ref, &onPoly.x);
    if (ref) crowd->requestMoveTarget(crowdIndex_, ref, &onPoly.x);
}

void NavMeshAgent::ResetPath()
{
    corners_.clear();
    status_ = NavMeshPathStatus::PathInvalid;
    velocity_ = Vector3();
    // With the corners gone, this makes the crowd forget its target.
    RequestTarget();
}

float NavMeshAgent::remainingDistance() const
{
    // Measured along the corners still ahead, not in a straight line; 0 means there is no path
    // left.
    if (corners_.empty()) return 0;
    float d = Vector3::Distance(transform().position(), corners_.front());
    for (size_t i = 1; i < corners_.size(); ++i)
        d += Vector3::Distance(corners_[i - 1], corners_[i]);
    return d;
}

void NavMeshAgent::Update()
{
    // Reset first, so the early returns below report an agent at rest.
    velocity_ = Vector3();
    if (!onMesh_) return;
    // A mesh rebuilt or gone, or the object moved from outside: the agent rejoins where it stands.
    if (!InCrowd() || transform().position() != placed_)
    {
        crowdIndex_ = -1;
        if (!Join(transform().position())) return;
        // The corners survive rejoining, so the new crowd agent is sent on along the rest of the
        // path.
        RequestTarget();
    }
    const float dt = Time::deltaTime();
    // While time stands still neither the crowd nor the object moves.
    if (dt <= 0) return;
    dtCrowd* crowd = mesh_->Crowd();
    // The first agent to update in a frame steps the whole crowd; the others find the frame number
    // set and just read their results. Without this the crowd would advance once per agent.
    if (mesh_->crowdFrame != Time::frameCount())
    {
        mesh_->crowdFrame = Time::frameCount();
        crowd->update(dt, nullptr);
    }
    const dtCrowdAgent* agent = crowd->getAgent(crowdIndex_);
    const Vector3 pos(agent->npos[0], agent->npos[1], agent->npos[2]);
    transform().SetPosition(pos);
    // Records the position as the transform holds it, so the next Update does not take the agent's
    // own step for a move from outside.
    placed_ = transform().position();
    velocity_ = Vector3(agent->vel[0], agent->vel[1], agent->vel[2]);
    // The agent turns about the vertical axis alone and keeps its facing when its speed is below
    // about 0.0001.
    const Vector3 flat(velocity_.x, 0, velocity_.z);
    if (updateRotation_ && flat.sqrMagnitude() > 1e-8f) transform().SetRotation(Quaternion::LookRotation(flat));

    // Corners passed drop off the path; at the destination (or within stoppingDistance of it) the agent stops.
    while (corners_.size() > 1 &&
           Vector3::Distance(pos, corners_[1]) <= Vector3::Distance(corners_[0], corners_[1]) + 1e-4f)
        corners_.erase(corners_.begin());
    if (corners_.empty()) return;
    // Measured after passed corners are dropped, as the sum starts at the front corner.
    const float left = remainingDistance();
    // Within 0.1 of the end the path is finished and cleared. With a stopping distance of 2, the
    // crowd's target is dropped at 2.1 but the corners stay, so lowering the distance later
    // resumes the walk. The target state check avoids a repeated reset.
    if (left <= kArrival)
    {
        corners_.clear();
        RequestTarget();
    }
    else if (left <= stoppingDistance_ + kArrival && agent->targetState != DT_CROWDAGENT_TARGET_NONE)
        crowd->resetMoveTarget(crowdIndex_);
}

void NavMeshAgent::SetSpeed(float v)
{
    speed_ = NonNegative(gameObject(), "speed", v);
    PushParams();
}

void NavMeshAgent::SetStoppingDistance(float v)
{
    stoppingDistance_ = NonNegative(gameObject(), "stopping distance", v);
    // The stopping distance is not a crowd parameter; it takes effect by moving the target point
    // along the path.
    RequestTarget();
}

void NavMeshAgent::SetIsStopped(bool stopped)
{
    isStopped_ = stopped;
    RequestTarget();
}

void NavMeshAgent::SetAcceleration(float v)
{
    acceleration_ = NonNegative(gameObject(), "acceleration", v);
    PushParams();
}

void NavMeshAgent::SetRadius(float v)
{
    if (!std::isfinite(v) || v <= 0 || v > kMaxRadius)
    {
        // A radius of 9 becomes 4 and -1 becomes 0.01, while NaN or infinity gives 0.5.
        const float kept = std::isfinite(v) ? std::clamp(v, 0.01f, kMaxRadius) : 0.5f;
        Log::Errorf("NavMeshAgent on '{}': radius {} is not in (0, {}]; using {}", gameObject().name(), v, kMaxRadius,
                    kept);
        v = kept;
    }
    radius_ = v;
    PushParams();
}

void NavMeshAgent::SetHeight(float v)
{
    if (!std::isfinite(v) || v <= 0)
    {
        Log::Errorf("NavMeshAgent on '{}': height {} is not > 0; using 2", gameObject().name(), v);
        v = 2;
    }
    height_ = v;
    PushParams();
}

void NavMeshAgent::SetAvoidancePriority(int priority)
{
    if (priority < 0 || priority > 99)
        Log::Errorf("NavMeshAgent on '{}': avoidance priority {} clamped to 0..99", gameObject().name(), priority);
    // Keeps the separation weight between 0.04 for priority 0 and 4 for priority 99.
    avoidancePriority_ = std::clamp(priority, 0, 99);
    PushParams();
}

void NavMeshAgent::SetAreaMask(int mask)
{
    areaMask_ = mask;
    // Changes the filter the crowd steers with. The corners already computed stay as they are
    // until the next SetDestination.
    PushParams();
}

// Supplies the member pointers for the reflection table below; a new reflected field needs an
// entry in both.
template <> struct FieldAccess<NavMeshAgent>
{
    static constexpr auto speed = &NavMeshAgent::speed_;
    static constexpr auto stoppingDistance = &NavMeshAgent::stoppingDistance_;
    static constexpr auto acceleration = &NavMeshAgent::acceleration_;
    static constexpr auto radius = &NavMeshAgent::radius_;
    static constexpr auto height = &NavMeshAgent::height_;
    static constexpr auto avoidancePriority = &NavMeshAgent::avoidancePriority_;
    static constexpr auto areaMask = &NavMeshAgent::areaMask_;
    static constexpr auto updateRotation = &NavMeshAgent::updateRotation_;
};

// Fields are bound straight to members, so writing one does not run its Set method; the value
// reaches the crowd with the next Join or PushParams.
ZK_REFLECT(NavMeshAgent, Behaviour)
    .field("speed", FieldAccess<NavMeshAgent>::speed)
    .field("stoppingDistance", FieldAccess<NavMeshAgent>::stoppingDistance)
    .field("acceleration", FieldAccess<NavMeshAgent>::acceleration)
    .field("radius", FieldAccess<NavMeshAgent>::radius)
    .field("height", FieldAccess<NavMeshAgent>::height)
    .field("avoidancePriority", FieldAccess<NavMeshAgent>::avoidancePriority)
    .field("areaMask", FieldAccess<NavMeshAgent>::areaMask)
    .field("updateRotation", FieldAccess<NavMeshAgent>::updateRotation)
    .method("ResetPath", &NavMeshAgent::ResetPath);

} // namespace engine
