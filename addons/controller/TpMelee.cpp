/*
 * Resolves melee attacks, hides and draws weapons, and reacts to damage taken. The manager's
 * weapon references are the shared state: the holster switches those objects on and off, and the
 * manager treats an inactive right-hand weapon as unarmed. Hiding weapons therefore also changes
 * the attack id and the damage of the next hit. On the receiving side, the hit effect listens to
 * the health component on its own object, whoever dealt the damage.
 */
#include "addons/controller/TpMelee.h"

#include "addons/controller/TpController.h"
#include "addons/controller/TpHooks.h"
#include "addons/controller/TpMeleeInput.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/media/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

#include <algorithm>
#include <vector>

namespace addons::controller
{

using engine::Vector3;

// ---- TpMeleeManager ----------------------------------------------------------------------------------------

int TpMeleeManager::GetAttackID()
{
    const TpMeleeWeapon* right = rightWeapon.Get();
    // A weapon hidden by the holster is inactive in the hierarchy, so its id is passed over and
    // the game's hook is asked instead.
    if (right && right->type() != MeleeType::None && right->gameObject().activeInHierarchy()) return right->attackID;
    if (TpHooks& hooks = TpHooks::Get(); hooks.attackId) return hooks.attackId(*this);
    return 0;
}

void TpMeleeManager::OnAttackHit()
{
    const TpMeleeWeapon* right = rightWeapon.Get();
    const bool armed = right && right->type() != MeleeType::None && right->gameObject().activeInHierarchy();
    const float damage = armed ? right->damage : defaultDamage;
    const Vector3 chest = transform().position() + Vector3::up();
    const Vector3 forward = transform().forward();
    std::vector<TpHealth*> hit;
    // The sphere is centred on the character, one unit up, so it also covers the space behind; the
    // dot product below cuts that half away.
    for (engine::Collider* c :
         engine::Physics::OverlapSphere(chest, attackReach, hitLayers, engine::QueryTriggerInteraction::Ignore))
    {
        TpHealth* health = c->GetComponentInParent<TpHealth>();
        // The attacker's own colliders lie inside the sphere too, so health below its transform is
        // left out.
        if (!health || health->gameObject().transform().IsChildOf(transform()) || health->isDead()) continue;
        // One character can own several colliders; listing each health once keeps it from taking
        // the damage once per collider.
        if (std::find(hit.begin(), hit.end(), health) != hit.end()) continue;
        const Vector3 to = c->transform().position() - transform().position();
        // Height is dropped and the collider's own position is used. With forward (0,0,1), an
        // offset of (1,0,-0.2) gives -0.2 and is skipped, while (1,0,0) gives 0 and still counts.
        if (Vector3::Dot(Vector3(to.x, 0, to.z), forward) < 0) continue; // behind
        hit.push_back(health);
    }
    // Targets are collected first, so whatever TakeDamage sets off cannot change who this attack
    // hits.
    for (TpHealth* health : hit)
    {
        TpDamage d;
        d.value = damage;
        d.hitPosition = health->transform().position() + Vector3::up();
        d.sender = &gameObject();
        health->TakeDamage(d);
    }
    lastHitCount_ = static_cast<int>(hit.size());
}

// ---- TpWeaponHolster ---------------------------------------------------------------------------------------

void TpWeaponHolster::SetWeaponsActive(bool active)
{
    // Without a manager on the same object only the hidden flag changes; an empty hand is skipped.
    const TpMeleeManager* manager = GetComponent<TpMeleeManager>();
    if (!manager) return;
    for (const auto* weapon : {manager->rightWeapon.Get(), manager->leftWeapon.Get()})
        if (weapon) weapon->gameObject().SetActive(active);
}

void TpWeaponHolster::HideWeapons()
{
    hidden_ = true;
    SetWeaponsActive(false);
}

void TpWeaponHolster::RestoreWeapons()
{
    hidden_ = false;
    SetWeaponsActive(true);
}

// Reads the button as held, not as newly pressed, so a button already down when the character
// lands still draws. The game's key is asked only when the button is up.
bool TpWeaponHolster::ImmediateDrawCondition()
{
    const TpMeleeInput* input = GetComponent<TpMeleeInput>();
    if (input && input->weakAttackInput.GetButton()) return true;
    TpHooks& hooks = TpHooks::Get();
    return hooks.drawKey && hooks.drawKey(*this);
}

void TpWeaponHolster::Update()
{
    const TpController* c = GetComponent<TpController>();
    // Only on the ground, like the weak attack: an attack press in the air is left for the game.
    if (!hidden_ || !c || !c->isGrounded || c->isDead()) return;
    // RestoreWeapons clears the hidden flag, so the check above ends this polling until the
    // weapons are hidden again.
    if (ImmediateDrawCondition()) RestoreWeapons();
}

// ---- TpHitEffect -------------------------------------------------------------------------------------------

void TpHitEffect::Awake()
{
    // Without a health component on this object nothing is subscribed, and the effect stays idle.
    if (TpHealth* health = GetComponent<TpHealth>())
        health->onReceiveDamage.Add(*this, [this](const TpDamage& d) { OnHit(d); });
}

void TpHitEffect::OnHit(const TpDamage& damage)
{
    // The hit is recorded before the particle and the hook run, so a hook reading this component
    // sees the current hit already counted.
    lastHitPosition_ = damage.hitPosition;
    lastHitValue_ = damage.value;
    ++hitCount_;
    if (engine::ParticleSystem* particle = hitParticle.Get())
    {
        // Moved before playing, so the burst starts at this hit and not at the previous one.
        particle->transform().SetPosition(damage.hitPosition);
        particle->Play();
    }
    if (TpHooks& hooks = TpHooks::Get(); hooks.hitEffect) hooks.hitEffect(*this, damage);
}

ZK_REFLECT(TpMeleeWeapon, TpBehaviour)
    .field("meleeType", &TpMeleeWeapon::meleeType)
    .field("attackID", &TpMeleeWeapon::attackID)
    .field("damage", &TpMeleeWeapon::damage);
ZK_REFLECT(TpMeleeManager, TpBehaviour)
    .field("rightWeapon", &TpMeleeManager::rightWeapon)
    .field("leftWeapon", &TpMeleeManager::leftWeapon)
    .field("defaultDamage", &TpMeleeManager::defaultDamage)
    .field("attackReach", &TpMeleeManager::attackReach)
    .field("hitLayers", &TpMeleeManager::hitLayers)
    .method("OnAttackHit", &TpMeleeManager::OnAttackHit);
ZK_REFLECT(TpWeaponHolster, TpBehaviour)
    .method("HideWeapons", &TpWeaponHolster::HideWeapons)
    .method("RestoreWeapons", &TpWeaponHolster::RestoreWeapons);
ZK_REFLECT(TpHitEffect, TpBehaviour).field("hitParticle", &TpHitEffect::hitParticle);

} // namespace addons::controller
