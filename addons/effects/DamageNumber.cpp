/*
 * Spawn clones the object this component sits on and marks the copy as floating. Update skips a
 * number without that mark, so the template stays where it is. A marked copy climbs and ages by
 * game time until it destroys itself.
 */
#include "addons/effects/DamageNumber.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/media/TextMesh.h"

namespace addons::effects
{

DamageNumber* DamageNumber::Spawn(const engine::Vector3& position, float value) const
{
    DamageNumber* copy = engine::Instantiate(*this, position, transform().rotation());
    if (!copy) return nullptr;
    copy->floating_ = true;
    copy->age_ = 0;
    if (auto* text = copy->GetComponent<engine::TextMesh>()) text->SetText(engine::ToText(value));
    return copy;
}

void DamageNumber::Update()
{
    if (!floating_) return;
    const float dt = engine::Time::deltaTime();
    transform().Translate({0, riseSpeed * dt, 0}, engine::Space::World);
    age_ += dt;
    // The pending check keeps a copy already on its way out from being destroyed twice.
    if (age_ >= lifetimeSeconds && !gameObject().destroyPending()) engine::Destroy(gameObject());
}

ZK_REFLECT(DamageNumber, engine::Behaviour)
    .field("lifetimeSeconds", &DamageNumber::lifetimeSeconds)
    .field("riseSpeed", &DamageNumber::riseSpeed);

} // namespace addons::effects
