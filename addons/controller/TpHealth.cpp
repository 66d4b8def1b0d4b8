/*
 * Keeps health between 0 and the maximum and turns reaching 0 into a single death. ChangeHealth
 * and TakeDamage both end in CheckDeath, and both do nothing once dead_ is set, until ResetHealth
 * clears it.
 */
#include "addons/controller/TpHealth.h"

#include "engine/core/Reflection.h"

#include <algorithm>

namespace addons::controller
{

void TpHealth::Awake()
{
    currentHealth = std::clamp(currentHealth, 0.0f, maxHealth);
}

void TpHealth::ChangeHealth(float amount)
{
    if (dead_) return;
    currentHealth = std::clamp(currentHealth + amount, 0.0f, maxHealth);
    CheckDeath();
}

void TpHealth::ResetHealth()
{
    ResetHealth(maxHealth);
}

void TpHealth::ResetHealth(float health)
{
    currentHealth = std::clamp(health, 0.0f, maxHealth);
    // A reset to 0 marks it dead silently, without OnDeath or onDead.
    dead_ = currentHealth <= 0;
}

void TpHealth::TakeDamage(const TpDamage& damage)
{
    if (dead_) return;
    currentHealth = std::clamp(currentHealth - damage.value, 0.0f, maxHealth);
    // Listeners run before the death check, so on a fatal hit they see health 0 while isDead() is
    // still false.
    onReceiveDamage.Invoke(damage);
    CheckDeath();
}

void TpHealth::CheckDeath()
{
    if (dead_ || currentHealth > 0) return;
    dead_ = true;
    OnDeath();
    onDead.Invoke(gameObject());
}

ZK_REFLECT(TpBehaviour, engine::Behaviour);
ZK_REFLECT(TpHealth, TpBehaviour)
    .field("maxHealth", &TpHealth::maxHealth)
    .field("currentHealth", &TpHealth::currentHealth)
    .method("ResetHealth", static_cast<void (TpHealth::*)()>(&TpHealth::ResetHealth));

} // namespace addons::controller
