#pragma once
// The standard homing missile, flown as a copy of the pool "Citizen": at its end it leaves the impact effect
// "YellowRocketImpact" and goes back to the pool. The contact guard holds until the copy is spawned again, so
// contacts arriving after the first (two in one step, or before the pool parks it) change nothing.

#include "game/gameplay/missiles/BaseMissile.h"

class MissileScript : public BaseMissile
{
public:
    void MissileContact() override;
    // The pool's spawn hook: a reused copy starts with no target, no contact and age 0.
    void OnSpawned() { ResetMissile(); }

protected:
    void Start() override;
    void FixedUpdate() override;
    // The impact effect and the return to the pool (a copy the pool does not hold is destroyed).
    void EndFlight();
};
