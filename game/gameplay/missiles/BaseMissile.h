#pragma once
// The homing missile: targets by tag, pursues, accelerates, ends by age, by distance or on contact. The forms
// derive from MissileScript, which flies a pooled copy of this.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <string>

namespace engine
{
class Collider;
class SceneObject;
} // namespace engine

enum class TargetType
{
    targetFerstEnemy = 0,
    targetNearestEnemy = 1,
    targetRandomEnemy = 2,
};

class BaseMissile : public engine::Behaviour
{
public:
    // ---- Editor fields -------------------------------------------------------------------------------------
    std::string tagTargetName = "Enemy";
    float damageAmount = 10;
    bool damageOnTrigger = true;    // a trigger contact counts
    bool damageOnCollision = false; // a physical collision counts
    bool useGravity = false;
    float distanceToExplode = 0; // 0: off
    TargetType typeOfTarget = TargetType::targetFerstEnemy;
    float minDistance = 0, maxDistance = 100;                    // band of nearest-enemy targeting, inclusive
    float lifeTime = 10;                                         // seconds of age until it ends by itself
    float timeToSetTarget = 0;                                   // seconds of flight before it looks for a target
    float startSpeed = 60, MaxSpeed = 60, accelerationSpeed = 2; // units per second (squared)
    float turnSpeed = 180;                                       // degrees per second
    float currentSpeed = 0;
    float missileStability = 0; // wobble amplitude taken at start
    engine::Ref<engine::SceneObject> explosionPrefab;

    // ---- Flight state --------------------------------------------------------------------------------------
    engine::Ref<engine::SceneObject> SelectedTarget;
    engine::Vector3 direction;
    float time = 0; // age in seconds
    float offSet = 0;
    bool activate = false; // a contact was handled
    engine::Ref<engine::SceneObject> nearestTarget;

    // ---- Virtual steps, in slot order ----------------------------------------------------------------------
    virtual void TargetEnemy();
    virtual void TargetNearestEnemy(float minDistance, float maxDistance);
    virtual void TargetRandomEnemy();
    virtual void PersuitTarget3D();
    virtual void PersuitTargetZX();
    virtual void Accelerate(float accel);
    virtual void ExplodeByDistance(float distanceToExplode);
    virtual void EndLifeByTime();
    virtual void MissileContact();
    virtual void UseGravity(bool on);
    virtual void RemoveForces(bool kinematic);
    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    // Clears the target, the contact flag and the age.
    void ResetMissile();
    // The targeting of typeOfTarget.
    void SelectTarget();

protected:
    BaseMissile() = default;
    // The contact filters (handled already, Missile meets Missile, the player), then the damage to the other's
    // HitPoint; false when filtered out.
    bool Strike(engine::SceneObject& other);
    // The pursuit step: turned toward `toward` (when there is a target), then moved along the forward axis.
    void Pursue(bool flat);
};
