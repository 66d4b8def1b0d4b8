#pragma once
// Mission, ambience and game-over components the rope hero's abilities call, with only those members: the crime
// bus, the mission HUD, the guide arrow, the game-over view and the enemy's despawn timer.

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

// The mission HUD.
class MissionPanel : public engine::Behaviour
{
public:
    bool hasCountDown = false;

    void DoneMission(bool success, engine::SceneObject* reward);
};

// The guide arrow.
class ArrowController : public engine::Behaviour
{
public:
    engine::Ref<engine::Transform> target;

    void RemoveTarget() { target = nullptr; }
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
