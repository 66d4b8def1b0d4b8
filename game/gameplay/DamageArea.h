#pragma once
// A hurting zone on an effect (a blast, a beam's end, an impact): when enabled, and then every second while enabled
// when `everySecond` is set, every live "Enemy"-tagged object within `radius` loses `amount` health.

#include "engine/core/Component.h"

class DamageArea : public engine::Behaviour
{
public:
    float radius = 3;
    float amount = 20;
    bool everySecond = false;

    // Hurts each live enemy in reach once.
    void Hit();

protected:
    void OnEnable() override;
    void OnDisable() override;
};
