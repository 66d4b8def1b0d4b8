#pragma once
// Floating damage numbers. The component sits on a number template (with a TextMesh); Spawn makes a copy at a
// point showing the value, which rises and removes itself after its lifetime (game time).

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace addons::effects
{

class DamageNumber final : public engine::Behaviour
{
public:
    // ---- Editor fields -------------------------------------------------------------------------------------
    float lifetimeSeconds = 1;
    float riseSpeed = 1.5f; // metres per second

    // A live copy of this number's object at `position` showing `value` ("37", "2.5").
    DamageNumber* Spawn(const engine::Vector3& position, float value) const;

    bool isFloating() const { return floating_; }
    void Update() override;

private:
    bool floating_ = false;
    float age_ = 0;
};

} // namespace addons::effects
