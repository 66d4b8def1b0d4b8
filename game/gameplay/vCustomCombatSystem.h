#pragma once
// The rope hero's fighting layer on the template's melee input: a lock on the nearest living enemy, the attack
// animation chosen by distance, a lunge toward the lock while an attack plays, the web air attack (level 5),
// the rope-pull skill 1 (level 3), the area skill 2, the trash-can throw and the glide.

#include "addons/controller/TpMeleeInput.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine
{
class SceneObject;
class TrailRenderer;
class Transform;
} // namespace engine
class kxSpringRope;

class vCustomCombatSystem : public addons::controller::TpMeleeInput
{
public:
    static constexpr float kLockRange = 15;
    static constexpr float kAirAttackRange = 30;
    static constexpr float kNearAttack = 4;
    static constexpr float kLungeRate = 8;
    static constexpr float kCanForce = 50000;

    engine::Ref<engine::SceneObject> transCanPrefab;
    engine::Ref<engine::SceneObject> trashCan;
    engine::Ref<kxSpringRope> springRope;
    engine::Ref<engine::SceneObject> lightningHand;
    engine::Ref<engine::TrailRenderer> trailL, trailR;
    engine::Ref<engine::Transform> currentTarget;
    int tmpattackID = 0;
    bool isAttackAnimating = false;
    bool combo = false;
    bool targetStay = false;
    engine::Vector3 saveForward;
    engine::Ref<engine::Transform> tmpTarget;
    engine::Ref<engine::Transform> enemyLeftFoot;

    int GetRandomAttackID() const { return tmpattackID; }

    // ---- Template steps, in slot order -----------------------------------------------------------------
    void LateUpdate() override;
    void Update() override;
    void TriggerWeakAttack() override;
    void TriggerSkill1() override;
    void TriggerSkill2() override;
    void UpdateMeleeAnimations() override;
    void ResetAttackTriggers() override;

    // Locks the nearest living enemy within `range` and chooses the attack ID by its distance.
    void FindNearestTarget(float range);
    void OnLockOnTarget(engine::Transform* aTarget);
    void OnUnlockOnTarget(engine::Transform* aTarget);
    void EndCombo() { combo = false; }

    // ---- Clip events ---------------------------------------------------------------------------------------
    void OnStartAttack();
    void OnEndAttack();
    void Attack9ThrowRope();
    void Attack9ThrowPull();
    void OnStartRollTrash();
    void OnEndPull();
    void OnThrowTrash();
    void OnSkill1ThrowRope();
    void Onskill1ReleaseRope();
    void OnEndSkill1();
    void OnSkill2Charge();
    void OnSkill2Explosion();

    // ---- Hero events ---------------------------------------------------------------------------------------
    void OnDead(engine::SceneObject& obj);
    void OnEnterGround();
    void OnExitGround();
    void OnFlyEnter();
    void OnFlyExit();
    void ShowSmartPhone() {}
    void HideSmartPhone() {}

    // An explosion force on every body with a collider within `radius` of `pos` on the layers.
    static void Explosion(const engine::Vector3& pos, float radius, float power, int layerMask);

    bool airAttackRunning() const { return airAttack_.IsRunning(); }

private:
    bool AirAttackCondition() const;
    engine::Routine AirAttack();
    void EndAirAttack();
    void SetAttackId(int id);
    void RightHandRope();
    void Glide(bool held);

    engine::RoutineHandle airAttack_;
    bool gliding_ = false;
};
