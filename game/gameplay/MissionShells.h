#pragma once
// Ambience and game-over components the rope hero's abilities call, with only those members: the game-over view
// and the enemy's despawn timer.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine
{
class ParticleSystem;
class SceneObject;
class Transform;
} // namespace engine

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
