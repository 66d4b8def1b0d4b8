#pragma once
// Health of anything that can be hurt (characters, bombs, props): current and maximum, damage with its event,
// death once with its event.

#include "addons/controller/TpBehaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

#include <string>

namespace addons::controller
{

struct TpDamage
{
    float value = 0;
    engine::Vector3 hitPosition;
    engine::Ref<engine::SceneObject> sender;
    std::string damageType;
};

class TpHealth : public TpBehaviour
{
public:
    float maxHealth = 100;
    float currentHealth = 100;

    bool isDead() const { return dead_; }
    // Adds `amount` (negative hurts), clamped to 0..max; reaching 0 kills once.
    void ChangeHealth(float amount);
    // Back to `maxHealth` and alive (revive).
    void ResetHealth();
    void ResetHealth(float health);
    // Applies a hit: the damage event, then death when health runs out. Ignored once dead.
    virtual void TakeDamage(const TpDamage& damage);

    engine::Event<const TpDamage&> onReceiveDamage;
    engine::Event<engine::SceneObject&> onDead;

protected:
    void Awake() override;
    // Runs once when health reaches 0, before onDead.
    virtual void OnDeath() {}

private:
    void CheckDeath();
    bool dead_ = false;
};

} // namespace addons::controller
