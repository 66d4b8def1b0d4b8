#include "game/gameplay/vFreeFlying.h"

#include "engine/core/Reflection.h"

ZK_REFLECT(vFreeFlying, engine::Behaviour)
    .field("FlyingState", &vFreeFlying::FlyingState)
    .method("CancelSprint", &vFreeFlying::CancelSprint);
