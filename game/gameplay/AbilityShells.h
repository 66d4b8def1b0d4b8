#pragma once
// Hero ability components the hub hands clicks to; their moves live with the abilities themselves.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine
{
class SceneObject;
class Transform;
} // namespace engine

// The iron combat layer's choice of the next attack id when the right hand holds no weapon.
class vCustomIronCombatSystem : public engine::Behaviour
{
public:
    int tmpattackID = 0;
};
