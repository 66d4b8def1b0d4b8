#include "game/gameplay/GameManager.h"

#include "engine/core/Reflection.h"
#include "game/AdsScripts/BreakTime.h"

void GameManager::Awake()
{
    instance_ = this;
}

ZK_REFLECT(GameManager, engine::Behaviour)
    .field("level", &GameManager::level)
    .field("breakAds", &GameManager::breakAds);
