#pragma once
// Mission, ambience and game-over components the rope hero's abilities call, with only those members: the crime
// bus, the game-over view and the enemy's despawn timer.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine
{
class ParticleSystem;
class SceneObject;
class Transform;
} // namespace engine

// The bus the stop-the-bus ability stops.
class CrimeBus : public engine::Behaviour
{
public:
    engine::Ref<engine::SceneObject> busCam; // carries a LookAtPlayer
    engine::Ref<engine::Transform> webL, webR;
    engine::Ref<engine::SceneObject> trailView;
    engine::Ref<engine::ParticleSystem> smokeView;

    void Stop();
    void CrashDoor();
};

// The game-over view.
class GameOver : public engine::Behaviour
{
public:
    void Init();
};

// An enemy's despawn after death.
class EnemyController : public engine::Behaviour
{
public:
    float timeDestroy = 5;
};
