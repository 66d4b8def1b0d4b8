#pragma once
// The bomb mission: the hero destroys the bomb nearest to him, guarded by melee enemies. Each bomb smokes once
// badly hurt, turns its guards on the hero and counts on the HUD when it goes off.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine
{
class Camera;
class ParticleSystem;
class SceneObject;
} // namespace engine
namespace addons::controller
{
class LockTarget;
class TpHealth;
class TpMeleeAI;
struct TpDamage;
} // namespace addons::controller
namespace addons::minimap
{
class MinimapItem;
}

class MissionBomb : public engine::Behaviour
{
public:
    engine::Ref<engine::Camera> missionCam;
    std::vector<engine::Ref<addons::controller::TpHealth>> healthController; // the bombs' health
    engine::Ref<addons::controller::TpHealth> selectedBomb;
    engine::Ref<addons::controller::LockTarget> targetable;
    engine::Ref<addons::minimap::MinimapItem> minimapItem;
    bool isDone = false;

    void OnShowMess();
    void OnPhoneEnd();
    void EndMission();

    void Start() override;
    void Update() override;

private:
    engine::Routine Begin();
    bool selected_ = false; // a bomb was chosen (one destroyed later counts as gone off)
};

class vBoomController : public engine::Behaviour
{
public:
    static constexpr float kSmokeBelowHealth = 50;

    engine::Ref<engine::ParticleSystem> smoke;
    engine::Ref<engine::SceneObject> indicator, body;
    engine::Ref<addons::controller::TpHealth> healthController;
    std::vector<engine::Ref<addons::controller::TpMeleeAI>> simpleMeleeController; // the guards

    void OnTakeDamage(const addons::controller::TpDamage& damage);
    void OnDead(engine::SceneObject& bomb);

    void Awake() override;
    void Start() override;
};
