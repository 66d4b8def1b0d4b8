/*
 * Shows the game-over view by activating its object, and registers the enemy's despawn time so
 * that it can be set by name.
 */
#include "game/gameplay/MissionShells.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/media/ParticleSystem.h"

void GameOver::Init()
{
    gameObject().SetActive(true);
}

ZK_REFLECT(GameOver, engine::Behaviour).method("Init", &GameOver::Init);
ZK_REFLECT(EnemyController, engine::Behaviour).field("timeDestroy", &EnemyController::timeDestroy);
