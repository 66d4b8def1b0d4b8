#pragma once
// The armoured hero's combat, in place of the template's melee input: it locks onto the nearest living enemy
// within 15 m, lunges at it during attack animations, fires a volley of five homing missiles from the left hand
// (the "iron_shoot" animation calls OnIronShoot) and casts a laser along the camera's view for 10 seconds.

#include "addons/controller/TpMeleeInput.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/LayerMask.h"

namespace engine
{
class LineRenderer;
class SceneObject;
class Transform;
} // namespace engine

class vCustomIronCombatSystem : public addons::controller::TpMeleeInput
{
public:
    static constexpr float kLockRadius = 15;
    static constexpr float kLaserSeconds = 10;
    static constexpr float kLaserRange = 100;
    static constexpr int kVolley = 5;
    static constexpr float kVolleyGapSeconds = 0.15f;

    // ---- Editor fields and state ---------------------------------------------------------------------------
    engine::Ref<engine::Transform> currentTarget; // the locked enemy
    engine::Ref<engine::SceneObject> laserStart, laserEnd;
    engine::Ref<engine::LineRenderer> laser; // two points, start to end
    engine::LayerMask laserMask = engine::LayerMask(-1);
    bool isLaser = false;
    float laserCount = 0; // seconds the beam has been on
    int tmpattackID = 0;
    bool combo = false;
    bool isAttackAnimating = false; // between an attack animation's start and end events

    // ---- Animation events ----------------------------------------------------------------------------------
    void OnIronShoot(); // starts the volley
    void OnStartAttack();
    void OnEndAttack();

    // ---- Lock ----------------------------------------------------------------------------------------------
    // Locks onto the target (none unlocks) and points the camera's lock-on at its marker.
    void OnLockOnTarget(engine::Transform* target);
    void OnUnlockOnTarget(engine::Transform* target);
    void EndCombo() { combo = false; }
    int GetRandomAttackID() const { return tmpattackID; }

    void ResetAttackTriggers() override;
    // An explosion force from `position` on every body within the radius, upward modifier 3.
    void Explosion(const engine::Vector3& position, float radius, float power, int layerMask);

protected:
    void Update() override;

private:
    void FindNearestTarget(float radius);
    void ChooseAttackId();
    void LaserStep();
    engine::Routine Volley();
};
