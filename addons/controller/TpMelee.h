#pragma once
// Melee parts of the template: weapons, the melee manager (attack id, hits in reach), the weapon holster (hide
// and draw) and the hit effect on characters that take damage.

#include "addons/controller/TpBehaviour.h"
#include "addons/controller/TpHealth.h"
#include "engine/core/Math.h"
#include "engine/physics/LayerMask.h"

namespace engine
{
class ParticleSystem;
}

namespace addons::controller
{

enum class MeleeType
{
    None = 0,
    OnlyAttack = 1,
    OnlyDefense = 2,
    AttackAndDefense = 3,
};

class TpMeleeWeapon : public TpBehaviour
{
public:
    int meleeType = static_cast<int>(MeleeType::OnlyAttack);
    int attackID = 0;
    float damage = 20;

    MeleeType type() const { return static_cast<MeleeType>(meleeType); }
};

class TpMeleeManager : public TpBehaviour
{
public:
    engine::Ref<TpMeleeWeapon> rightWeapon;
    engine::Ref<TpMeleeWeapon> leftWeapon;
    float defaultDamage = 10; // unarmed
    float attackReach = 1.5f; // metres in front of the character
    engine::LayerMask hitLayers = -1;

    // The right-hand weapon's id when it is an active melee weapon, else the game's, else 0.
    int GetAttackID();
    // The attack lands (a clip event): every other living health within reach in front takes the damage once.
    void OnAttackHit();
    int lastHitCount() const { return lastHitCount_; }

private:
    int lastHitCount_ = 0;
};

class TpWeaponHolster : public TpBehaviour
{
public:
    bool weaponsHidden() const { return hidden_; }
    // Hides the manager's weapons at once.
    void HideWeapons();
    // Shows them again.
    void RestoreWeapons();
    // Draw at once: the attack button held, or the game's key.
    bool ImmediateDrawCondition();

protected:
    void Update() override;

private:
    void SetWeaponsActive(bool active);
    bool hidden_ = false;
};

// Reacts to every hit its character takes: the particle at the hit, then the game's hook.
class TpHitEffect : public TpBehaviour
{
public:
    engine::Ref<engine::ParticleSystem> hitParticle;

    engine::Vector3 lastHitPosition() const { return lastHitPosition_; }
    float lastHitValue() const { return lastHitValue_; }
    int hitCount() const { return hitCount_; }

protected:
    void Awake() override;

private:
    void OnHit(const TpDamage& damage);
    engine::Vector3 lastHitPosition_;
    float lastHitValue_ = 0;
    int hitCount_ = 0;
};

} // namespace addons::controller
