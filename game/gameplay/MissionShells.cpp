#include "game/gameplay/MissionShells.h"

#include "engine/core/Reflection.h"

ZK_REFLECT(GameMisison, engine::Behaviour).field("startCalls", &GameMisison::startCalls);
