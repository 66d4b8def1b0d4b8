#pragma once
// The template's melee input: the basic input plus attack buttons. While grounded and with an animator, the
// weak-attack step turns presses (the template's buttons first, then the game's keys) into attack and skill
// triggers; the attack animations and triggers are kept in step every frame.

#include "addons/controller/TpInput.h"

namespace addons::controller
{

class TpMeleeManager;

class TpMeleeInput : public TpInput
{
public:
    TpInputBinding weakAttackInput{"Mouse0", "", "WeakAttack"};
    TpInputBinding skill1Input{"Alpha1", "", "Skill1"};
    TpInputBinding skill2Input{"Alpha2", "", "Skill2"};
    float attackStaminaCost = 10;

    bool isAttacking = false;
    bool isEquipping = false;
    TpMeleeManager* meleeManager() const { return meleeManager_.Get(); }
    // The attack id of the next attack (the melee manager's, 0 without one).
    int currentAttackId() const;
    // Enough stamina for an attack, and not already in a scripted action.
    bool MeleeAttackStaminaConditions() const;

    // ---- Virtual steps, in slot order ------------------------------------------------------------------
    void LateUpdate() override;
    void Update() override;
    virtual void TriggerWeakAttack();
    virtual void TriggerSkill1();
    virtual void TriggerSkill2() {}
    virtual void UpdateMeleeAnimations();
    virtual void ResetAttackTriggers();

protected:
    void Start() override;
    void MeleeInputHandle() override;
    // The weak-attack input step.
    void MeleeWeakAttackInput();

private:
    engine::Ref<TpMeleeManager> meleeManager_;
};

} // namespace addons::controller
