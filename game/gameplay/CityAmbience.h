#pragma once
// City pieces beside the citizens: the enemy glue (hub registration, timed removal after death, the ground-hit
// effect and the weapon trail), the timed self-destruction and the level-of-detail setting.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine
{
class SceneObject;
class TrailRenderer;
} // namespace engine

// On an enemy: registers it with the hub for its life, destroys it timeDestroy seconds after its death and plays
// its animation events.
class EnemyController : public engine::Behaviour
{
public:
    engine::Ref<engine::TrailRenderer> trailRenderer;
    float timeDestroy = 5; // s of game time from death to removal, read at the death

    void OnDead(engine::SceneObject& enemy);
    void DestroyEnemy();
    // Animation events.
    void OnHitGround();
    void ActiveTrail();
    void DeactiveTrail();

    void Start() override;
    void OnDestroy() override;
};

// Destroys its object timeDestroy seconds of game time after its first frame.
class AutoDestroy : public engine::Behaviour
{
public:
    float timeDestroy = 10;

    void Start() override;

private:
    engine::Routine DestroyLater();
};

// Raises the engine's level-of-detail bias to ten times the value it had when the first one started in this run.
class Demonstration : public engine::Behaviour
{
public:
    static constexpr float kBiasFactor = 10;

    void Start() override;
};
