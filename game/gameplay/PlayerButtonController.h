#pragma once
// The heroes' HUD button panels: they show and hide buttons every frame by the bound hero's state and level.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine
{
class Animator;
class SceneObject;
} // namespace engine
namespace addons::controller
{
class TpController;
}
class vFreeFlying;
class vPlayerController;

// The rope hero's panel.
class PlayerButtonController : public engine::Behaviour
{
public:
    engine::Ref<vPlayerController> player;
    engine::Ref<addons::controller::TpController> playerCc;
    engine::Ref<engine::SceneObject> btAttack, btFly, btSkill1, btSkill2, btRope, btJump, btRoll, btExitClimb;
    engine::Ref<engine::Animator> damageUI;

    virtual void SetPlayer(vPlayerController* hero);
    virtual void UpdateUI();

    void Start() override;
    void Update() override;

protected:
    static void Show(const engine::Ref<engine::SceneObject>& button, bool shown);
};

// The armoured hero's panel.
class IronheroButtonController : public PlayerButtonController
{
public:
    engine::Ref<vFreeFlying> playerFly;
    engine::Ref<engine::SceneObject> btLand, btSpeed, btSlow, btEscape, btLaser, btLeft, btRight, btUp, btRocket;

    void SetPlayer(vPlayerController* hero) override;
    void UpdateUI() override;
};
