#pragma once
// A zone that sets its enemies on the player when the player first steps into it: a stand-in for the encounters
// of the missions to come.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>
#include <vector>

namespace addons::controller
{
class TpMeleeAI;
}

class EnemyTrigger : public engine::Behaviour
{
public:
    std::string playerTag = "Player";
    std::vector<engine::Ref<addons::controller::TpMeleeAI>> enemies;

    void OnTriggerEnter(engine::Collider& other) override;

private:
    bool fired_ = false;
};
