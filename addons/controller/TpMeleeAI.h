#pragma once
// A melee character driven by a small state machine on a navigation agent: it walks to random points of its
// walk areas, waits, chases and hits a target it was given, takes damage, and dies once (then never moves).

#include "addons/controller/TpHealth.h"
#include "addons/controller/TpInputBinding.h"
#include "engine/core/Math.h"

#include <string>
#include <vector>

namespace engine
{
class Animator;
class NavMeshAgent;
class Transform;
} // namespace engine

namespace addons::controller
{

// A box on the ground (its object's position, `size` across x and z) in which walkers choose points.
class TpWalkArea : public TpBehaviour
{
public:
    engine::Vector3 size{10, 0, 10};

    engine::Transform& node() const { return transform(); }
    // A uniformly drawn point inside the area, at the area's height.
    engine::Vector3 RandomPointInside() const;
    bool Contains(const engine::Vector3& point) const;
};

enum class TpAIState
{
    Idle,
    Walk,
    Chase,
    Dead,
};

class TpMeleeAI : public TpHealth
{
public:
    std::vector<engine::Ref<TpWalkArea>> waypoints;
    float walkSpeed = 1.5f;
    float chaseSpeed = 3.5f;
    float waitSeconds = 2; // pause at each reached point
    float attackDistance = 1.5f;
    float attackDamage = 10;
    float attackIntervalSeconds = 1.5f;

    TpAIState state() const { return state_; }
    engine::Animator* animator() const { return animator_.Get(); }
    engine::NavMeshAgent* agent() const { return agent_.Get(); }
    TpWalkArea* walkArea() const { return area_.Get(); }
    engine::Vector3 currentDestination() const { return destination_; }
    int pointsReached() const { return pointsReached_; }

    void SetCurrentTarget(engine::Transform* target);
    engine::Transform* currentTarget() const { return target_.Get(); }
    bool stateMachineActive() const { return active_; }
    void StopStateMachine();
    void StartStateMachine();

protected:
    void Awake() override;
    void Update() override;
    void OnDeath() override;

private:
    void Walk(float dt);
    void Chase(float dt);
    bool PickDestination();
    void Halt();

    engine::Ref<engine::NavMeshAgent> agent_;
    engine::Ref<engine::Animator> animator_;
    engine::Ref<TpWalkArea> area_;
    engine::Ref<engine::Transform> target_;
    TpAIState state_ = TpAIState::Idle;
    bool active_ = true;
    bool hasDestination_ = false;
    engine::Vector3 destination_;
    float waitLeft_ = 0;
    float attackCooldown_ = 0;
    int pointsReached_ = 0;
};

// Raises its use event when the player inside its trigger presses the action binding.
class TpUseAction : public TpBehaviour
{
public:
    std::string playerTag = "Player";
    bool autoAction = false; // use on entering, without a press
    TpInputBinding actionInput{"E", "", "Action"};
    engine::Event<engine::SceneObject&> onUse;

    engine::SceneObject* playerInside() const { return player_.Get(); }

protected:
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    engine::Ref<engine::SceneObject> player_;
};

// Raises its stay event every physics step the player stays inside its trigger.
class TpTriggerEvents : public TpBehaviour
{
public:
    std::string playerTag = "Player";
    engine::Event<engine::SceneObject&> onStay;

protected:
    void OnTriggerStay(engine::Collider& other) override;
};

} // namespace addons::controller
