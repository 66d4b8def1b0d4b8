/*
 * Sets button visibility from the bound hero once per frame. SetPlayer stores the hero together
 * with the components derived from him, and Update calls UpdateUI only while both hero and
 * controller are there, which is why UpdateUI uses playerCc unchecked. IronheroButtonController
 * replaces UpdateUI entirely, so the level rules of the base panel do not apply to it.
 */
#include "game/gameplay/PlayerButtonController.h"

#include "addons/controller/TpController.h"
#include "engine/animation/Animator.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "game/gameplay/GameInput.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/vFreeFlying.h"
#include "game/gameplay/vPlayerController.h"

namespace
{
constexpr int kFlyLevel = 4;
constexpr int kSkill2Level = 2;
} // namespace

// Compares first, so a button already in the wanted state gets no SetActive call in the per-frame
// updates.
void PlayerButtonController::Show(const engine::Ref<engine::SceneObject>& button, bool shown)
{
    if (button && button->activeSelf() != shown) button->SetActive(shown);
}

void PlayerButtonController::Start()
{
    // SetPlayer is virtual, so the derived panel also picks up its flight component here.
    if (GameManager* hub = GameManager::Instance()) SetPlayer(hub->player.Get());
}

void PlayerButtonController::Update()
{
    if (player && playerCc) UpdateUI();
}

void PlayerButtonController::SetPlayer(vPlayerController* hero)
{
    player = hero;
    playerCc = hero != nullptr ? hero->cc : nullptr;
}

void PlayerButtonController::UpdateUI()
{
    const addons::controller::TpController& cc = *playerCc;
    Show(btRoll, cc.isGrounded);
    Show(btJump, cc.isGrounded);

    const GameManager* hub = GameManager::Instance();
    // With no hub the level counts as 1, which is below both thresholds, so fly and skill 2 stay
    // hidden.
    const int level = hub != nullptr ? hub->level : 1;
    const engine::Animator* animator = cc.animator();
    const bool falling = animator != nullptr && animator->GetCurrentAnimatorStateInfo(0).IsTag("fall");
    const bool fly = level >= kFlyLevel && !cc.isGrounded && !cc.customAction && falling;
    // Not done through Show, because hiding has a second effect: the FLY press is cancelled at the
    // change, so it does not outlast the button.
    if (btFly && fly != btFly->activeSelf())
    {
        btFly->SetActive(fly);
        if (!fly)
            if (GameInput* input = GameInput::instance()) input->CancelPress(GameInput::LISTKEY::FLY);
    }
    Show(btSkill2, level >= kSkill2Level);
}

void IronheroButtonController::SetPlayer(vPlayerController* hero)
{
    PlayerButtonController::SetPlayer(hero);
    playerFly = hero != nullptr ? hero->GetComponent<vFreeFlying>() : nullptr;
}

void IronheroButtonController::UpdateUI()
{
    const addons::controller::TpController& cc = *playerCc;
    // A hero without the flight component counts as not flying. On the ground he gets roll, jump
    // and fly; in flight only land is left of these four.
    const bool noFlight = !playerFly || playerFly->FlyingState() == 0;
    Show(btRoll, cc.isGrounded && noFlight);
    Show(btJump, cc.isGrounded && noFlight);
    Show(btFly, noFlight);
    Show(btLand, !noFlight);
    // Sprinting swaps the stick, rocket and laser for the three direction buttons.
    Show(btRocket, !cc.isSprinting);
    Show(btLaser, !cc.isSprinting);
    if (GameManager* hub = GameManager::Instance()) Show(hub->joyStick, !cc.isSprinting);
    Show(btLeft, cc.isSprinting);
    Show(btRight, cc.isSprinting);
    Show(btUp, cc.isSprinting);
}

ZK_REFLECT(PlayerButtonController, engine::Behaviour)
    .field("player", &PlayerButtonController::player)
    .field("btAttack", &PlayerButtonController::btAttack)
    .field("btFly", &PlayerButtonController::btFly)
    .field("btSkill1", &PlayerButtonController::btSkill1)
    .field("btSkill2", &PlayerButtonController::btSkill2)
    .field("btRope", &PlayerButtonController::btRope)
    .field("btJump", &PlayerButtonController::btJump)
    .field("btRoll", &PlayerButtonController::btRoll)
    .field("btExitClimb", &PlayerButtonController::btExitClimb)
    .field("damageUI", &PlayerButtonController::damageUI);

ZK_REFLECT(IronheroButtonController, PlayerButtonController)
    .field("btLand", &IronheroButtonController::btLand)
    .field("btSpeed", &IronheroButtonController::btSpeed)
    .field("btSlow", &IronheroButtonController::btSlow)
    .field("btEscape", &IronheroButtonController::btEscape)
    .field("btLaser", &IronheroButtonController::btLaser)
    .field("btLeft", &IronheroButtonController::btLeft)
    .field("btRight", &IronheroButtonController::btRight)
    .field("btUp", &IronheroButtonController::btUp)
    .field("btRocket", &IronheroButtonController::btRocket);
