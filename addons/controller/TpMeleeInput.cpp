/*
 * Adds melee attacks and skills to the plain input step. Presses are handled inside the base step
 * through MeleeInputHandle; after that step, Update reads the animator's tags back into the
 * attacking and equipping flags. An attack goes out as an id and a trigger on the animator, and
 * the id comes from the melee manager found in Start. The game's hooks can stand in for each key.
 */
#include "addons/controller/TpMeleeInput.h"

#include "addons/controller/TpController.h"
#include "addons/controller/TpHooks.h"
#include "addons/controller/TpMelee.h"
#include "engine/animation/Animator.h"
#include "engine/core/Reflection.h"

namespace addons::controller
{

void TpMeleeInput::Start()
{
    TpInput::Start();
    meleeManager_ = GetComponent<TpMeleeManager>();
}

int TpMeleeInput::currentAttackId() const
{
    // Without a melee manager the id is 0, the same value the manager gives when neither weapon
    // nor hook supplies one.
    return meleeManager_ ? meleeManager_->GetAttackID() : 0;
}

bool TpMeleeInput::MeleeAttackStaminaConditions() const
{
    const TpController* c = cc();
    // Stamina equal to the cost is enough: with a cost of 20, 20 passes and 19.9 does not.
    return c && !c->customAction && c->currentStamina >= attackStaminaCost;
}

void TpMeleeInput::LateUpdate()
{
    TpInput::LateUpdate();
}

void TpMeleeInput::Update()
{
    TpInput::Update();
    if (cc() && cc()->animator()) UpdateMeleeAnimations();
}

void TpMeleeInput::MeleeInputHandle()
{
    // The controller is used unchecked because the input step is skipped without one.
    TpController& c = *cc();
    // Only on the ground: an attack press in the air is left for the game's air attack.
    if (!c.animator() || !c.isGrounded) return;
    MeleeWeakAttackInput();
}

void TpMeleeInput::MeleeWeakAttackInput()
{
    TpHooks& hooks = TpHooks::Get();
    // The stamina check comes last, so the hook is asked even when the attack is then refused.
    if ((weakAttackInput.GetButtonDown() || (hooks.attackKey && hooks.attackKey(*this))) &&
        MeleeAttackStaminaConditions())
        TriggerWeakAttack();
    if (skill1Input.GetButtonDown())
        TriggerSkill1();
    else if (hooks.skill1Key && hooks.skill1Key(*this) && MeleeAttackStaminaConditions())
        TriggerSkill1();
    if (skill2Input.GetButtonDown() || (hooks.skill2Key && hooks.skill2Key(*this))) TriggerSkill2();
}

void TpMeleeInput::TriggerWeakAttack()
{
    TpController& c = *cc();
    engine::Animator& a = *c.animator();
    // The id is set before the trigger, so the transition the trigger starts already sees the
    // right attack.
    a.SetInteger("AttackID", currentAttackId());
    a.SetTrigger("WeakAttack");
    c.ReduceStamina(attackStaminaCost, false);
}

void TpMeleeInput::TriggerSkill1() {}

void TpMeleeInput::UpdateMeleeAnimations()
{
    TpController& c = *cc();
    isAttacking = c.IsAnimatorTag("Attack");
    isEquipping = c.IsAnimatorTag("IsEquipping");
    // A trigger stays set until a transition uses it. Clearing it in the air keeps an attack
    // pressed just before leaving the ground from playing on landing.
    if (!isAttacking && !c.isGrounded) ResetAttackTriggers();
}

void TpMeleeInput::ResetAttackTriggers()
{
    // Also callable by name through reflection, so it checks the animator itself.
    if (engine::Animator* a = cc()->animator()) a->ResetTrigger("WeakAttack");
}

ZK_REFLECT(TpMeleeInput, TpInput)
    .field("weakAttackInput", &TpMeleeInput::weakAttackInput)
    .field("skill1Input", &TpMeleeInput::skill1Input)
    .field("skill2Input", &TpMeleeInput::skill2Input)
    .field("attackStaminaCost", &TpMeleeInput::attackStaminaCost)
    .method("ResetAttackTriggers", &TpMeleeInput::ResetAttackTriggers);

} // namespace addons::controller
