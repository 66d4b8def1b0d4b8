/*
 * Each frame Update picks the nearest living enemy from GameManager's listEnemies, keeps it in
 * currentTarget and leaves a matching attack ID in tmpattackID; the lunge, the skills and the air
 * attack then work on that lock. The longer attacks are split over event methods that must come in
 * order: one throws the rope, a later one releases it, and a last one hands a body back to
 * physics. They share springRope, trashCan and the target refs, which can be empty and are tested
 * before use. targetStay freezes the lock during skill 1, while tmpTarget holds the air attack's
 * target even when the lock moves on.
 */
#include "game/gameplay/vCustomCombatSystem.h"

#include "addons/controller/TpCamera.h"
#include "addons/controller/TpController.h"
#include "addons/controller/TpMelee.h"
#include "addons/controller/TpMeleeAI.h"
#include "addons/pools/SpawnPool.h"
#include "addons/sound/SoundManager.h"
#include "addons/time/SlowMotion.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/media/TrailRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/GameTween.h"
#include "game/gameplay/AutoDespawn.h"
#include "game/gameplay/GameInput.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/HeroMoves.h"
#include "game/gameplay/HudButtons.h"
#include "game/gameplay/CityAmbience.h"
#include "game/gameplay/GameOver.h"
#include "game/gameplay/kxSpringRope.h"

#include <algorithm>
#include <array>

using addons::controller::TpController;
using engine::GameTween;
using engine::Vector3;

namespace
{
// Attack IDs for a target at most kNearAttack away; FindNearestTarget draws one of them with equal
// chance.
constexpr std::array<int, 3> kNearIds{0, 7, 8};
// Both limits are exclusive: the skill 1 button shows at a distance of 5, but not at exactly 3 or
// 8.
constexpr float kSkill1Near = 3, kSkill1Far = 8;
constexpr int kSkill1Level = 3, kAirAttackLevel = 5;

// Gives the log lines a name to print even when the lock was just cleared.
std::string NameOf(const engine::Transform* t)
{
    return t != nullptr ? t->gameObject().name() : "none";
}

engine::Animator* AnimatorOf(const engine::Transform& t)
{
    return t.GetComponent<engine::Animator>();
}
} // namespace

// ---- Template steps --------------------------------------------------------------------------------------------

void vCustomCombatSystem::LateUpdate()
{
    TpMeleeInput::LateUpdate();
}

void vCustomCombatSystem::UpdateMeleeAnimations()
{
    TpMeleeInput::UpdateMeleeAnimations();
}

void vCustomCombatSystem::ResetAttackTriggers()
{
    TpMeleeInput::ResetAttackTriggers();
}

// Runs the template first, then the search, because the button, the turn, the lunge and the air
// attack all read the lock that the search leaves behind.
void vCustomCombatSystem::Update()
{
    TpMeleeInput::Update();
    TpController* c = cc();
    if (c == nullptr) return;
    FindNearestTarget(kLockRange);
    GameManager* hub = GameManager::Instance();

    // The 0 used without a target never shows the button, since the test below also asks for a
    // target.
    const float distance = currentTarget ? Vector3::Distance(transform().position(), currentTarget->position()) : 0.0f;
    if (hub != nullptr)
        hero_moves::SetShown(hub->btSkill1, currentTarget && distance > kSkill1Near && distance < kSkill1Far &&
                                                hub->level >= kSkill1Level);

    GameInput* input = GameInput::instance();
    // Runs every frame, also without a GameInput: held is then false, so a glide under way ends
    // instead of sticking.
    Glide(input != nullptr && input->GetKeyPress(GameInput::LISTKEY::FLY));

    // Everything below needs an attack under way or a lock. Clearing targetStay here matters when
    // the held enemy has been destroyed: a flag left set would freeze the next enemy found.
    if (!isAttacking && !currentTarget)
    {
        targetStay = false;
        return;
    }
    if (isAttacking && currentTarget) c->RotateToPosition(currentTarget->position());
    // The lunge covers a share of the remaining way each frame, so it starts fast and eases out.
    // The goal lies 0.1 short of the enemy, which keeps the two from standing on the same point.
    // With a frame of 0.02 s the share is 8 * 0.02 = 0.16: an enemy 2.1 away puts the goal 2.0
    // away, and the hero moves 0.32. The clamp stops an overshoot when a frame lasts longer than
    // 0.125 s.
    if (isAttackAnimating && currentTarget)
    {
        const Vector3 hero = transform().position();
        const Vector3 enemy = currentTarget->position();
        const Vector3 goal = enemy - Vector3(enemy - hero).normalized() * 0.1f;
        transform().SetPosition(hero + (goal - hero) * std::clamp(kLungeRate * engine::Time::deltaTime(), 0.0f, 1.0f));
    }
    if (hub != nullptr && hub->level >= kAirAttackLevel && input != nullptr &&
        input->GetKey(GameInput::LISTKEY::ATTACK) && AirAttackCondition())
    {
        // Searches again with twice the usual range, so a hero in the air can reach enemies the
        // normal lock ignores.
        FindNearestTarget(kAirAttackRange);
        if (currentTarget)
        {
            // The routine works on this copy, because the next frame's search at kLockRange may
            // drop an enemy that is 15 to 30 away.
            tmpTarget = currentTarget;
            airAttack_ = StartRoutine(AirAttack());
        }
    }
}

// Sets AttackID in the same call as the trigger, so both are in place when the animator next looks
// at its transitions.
void vCustomCombatSystem::TriggerWeakAttack()
{
    engine::Animator* animator = cc() ? cc()->animator() : nullptr;
    if (animator == nullptr) return;
    const int id = currentAttackId();
    animator->SetInteger("AttackID", id);
    animator->SetTrigger("WeakAttack");
    // The far IDs are drawn again every frame: the trace shows the one an attack takes.
    engine::Log::Infof("[trace] attack ID {}", id);
}

// ---- Target and attack ID --------------------------------------------------------------------------------------

void vCustomCombatSystem::FindNearestTarget(float range)
{
    // While skill 1 holds its enemy, neither the lock nor the attack ID may change. A destroyed
    // enemy reads as empty, so the search then runs again despite the flag.
    if (currentTarget && targetStay) return;
    GameManager* hub = GameManager::Instance();
    engine::Transform* candidate = nullptr;
    // Starts at the range and shrinks to the closest distance so far, so one comparison covers
    // both limits. An enemy at exactly the range is not taken.
    float best = range;
    if (hub != nullptr)
    {
        auto& enemies = hub->listEnemies;
        for (auto it = enemies.begin(); it != enemies.end(); ++it)
        {
            if (!*it)
            {
                // Erasing invalidates the iterator, so the search has to stop here. The old lock
                // and attack ID stay for this call.
                enemies.erase(it); // one gone entry per search; the next call goes on
                return;
            }
            const float d = Vector3::Distance(transform().position(), (*it)->transform().position());
            // An enemy without a health component counts as alive.
            const auto* health = (*it)->GetComponent<addons::controller::TpHealth>();
            if (d < best && (health == nullptr || !health->isDead()))
            {
                best = d;
                candidate = &(*it)->transform();
            }
        }
    }
    // Reports changes only, so the camera lock and the log are not touched each frame. A missing
    // hub leaves the candidate null and so clears the lock.
    if (candidate != currentTarget.Get()) OnLockOnTarget(candidate);
    if (candidate == nullptr)
        SetAttackId(0);
    else if (best > kNearAttack)
    {
        // Leaving close range ends the combo, so coming near again draws a fresh close ID. Of the
        // 1000 possible draws, 0 to 399 give 9 and the rest give 6, a 40 to 60 split.
        combo = false;
        SetAttackId(engine::Random::Range(0, 1000) < 400 ? 9 : 6);
    }
    else if (!combo)
    {
        // A close ID is drawn once and then kept until EndCombo or a move out of range clears
        // combo; without the flag it would change every frame. Range has to leave out its upper
        // bound here, as the table ends at index 2.
        combo = true;
        SetAttackId(kNearIds[static_cast<size_t>(engine::Random::Range(0, 3))]);
    }
}

void vCustomCombatSystem::SetAttackId(int id)
{
    tmpattackID = id;
}

// Also takes null, which clears both the lock and the camera's follow target. An enemy without a
// LockTarget is still locked for combat, but the camera then has nothing to follow.
void vCustomCombatSystem::OnLockOnTarget(engine::Transform* aTarget)
{
    currentTarget = aTarget;
    if (auto* lockOn = hero_moves::HubLockOn())
        lockOn->SetFollowTarget(aTarget != nullptr ? aTarget->GetComponent<addons::controller::LockTarget>() : nullptr);
    engine::Log::Infof("[trace] lock {}", NameOf(aTarget));
}

void vCustomCombatSystem::OnUnlockOnTarget(engine::Transform* aTarget)
{
    // Compares first, so a late unlock for an earlier enemy cannot drop the one locked since.
    if (currentTarget.Get() == aTarget) currentTarget = nullptr;
}

// ---- Air attack ------------------------------------------------------------------------------------------------

bool vCustomCombatSystem::AirAttackCondition() const
{
    const TpController* c = cc();
    return meleeManager() != nullptr && c != nullptr && !c->isGrounded && !c->customAction && !c->isJumping &&
           !c->isCrouching && !c->isRolling && !isEquipping && c->animator() != nullptr &&
           !c->animator()->IsInTransition(0);
}

// Freezes the hero in slow motion, throws the rope, then pulls him to the enemy with a tween. The
// target can be destroyed during a wait, so tmpTarget is tested after the waits that lead up to
// the pull, and EndAirAttack undoes the setup if it is gone.
engine::Routine vCustomCombatSystem::AirAttack()
{
    TpController& c = *cc();
    engine::Transform& target = *tmpTarget;
    addons::time::SlowMotion::SetTimeScale(0.5f);
    engine::Log::Info("[trace] air attack: time scale 0.5");
    // The enemy's state machine stops for the pull and is started again at the end of the routine.
    if (auto* ai = target.GetComponent<addons::controller::TpMeleeAI>()) ai->StopStateMachine();
    // Without this, gravity would work against the pose and the tween.
    if (auto* body = c.body()) body->SetIsKinematic(true);
    // Forcing the grounded state also makes AirAttackCondition fail, so holding the attack key
    // does not start a second routine on top of this one.
    c.isGrounded = true;
    c.disableCheckGround = true;
    c.animator()->Play("air_web");
    RightHandRope();
    co_await engine::WaitSeconds(0.1f);
    if (!tmpTarget) co_return EndAirAttack();
    if (springRope) springRope->Throw(*tmpTarget);
    co_await engine::WaitSeconds(0.1f);
    addons::time::SlowMotion::SetTimeScale(1);
    engine::Log::Info("[trace] air attack: time scale 1");
    if (springRope) springRope->Release(true);
    if (!tmpTarget) co_return EndAirAttack();
    const Vector3 hero = transform().position();
    Vector3 toHero = hero - tmpTarget->position();
    // The stand-off is measured on the ground plane only, and the height comes from the target. A
    // hero at (0, 10, 0) and an enemy at (6, 0, 8) give the direction (-0.6, 0, -0.8) and the goal
    // (5.94, 0, 7.92).
    toHero.y = 0;
    Vector3 goal = tmpTarget->position() + toHero.normalized() * 0.1f;
    goal.y = tmpTarget->position().y;
    // Physics and the ground check come back only on arrival, together with the hit animation;
    // earlier, the body would fall out of the tween.
    GameTween::Move(gameObject(), goal, 0.3f)
        .SetOnComplete(
            [this]
            {
                if (auto* body = cc()->body()) body->SetIsKinematic(false);
                cc()->animator()->SetTrigger("air_hit");
                cc()->disableCheckGround = false;
            });
    // Matches the length of the tween, so the enemy does not act before the hero has reached it.
    co_await engine::WaitSeconds(0.3f);
    if (tmpTarget)
        if (auto* ai = tmpTarget->GetComponent<addons::controller::TpMeleeAI>()) ai->StartStateMachine();
}

// Puts back what AirAttack changed on the hero before its first wait. There is no state machine to
// restart, since its owner no longer exists.
void vCustomCombatSystem::EndAirAttack()
{
    // The target went away mid-attack: the hero falls free again in normal time.
    addons::time::SlowMotion::SetTimeScale(1);
    if (springRope) springRope->Release(true);
    if (auto* body = cc()->body()) body->SetIsKinematic(false);
    cc()->disableCheckGround = false;
    engine::Log::Info("[trace] air attack: target gone");
}

// ---- Skills ----------------------------------------------------------------------------------------------------

void vCustomCombatSystem::TriggerSkill1()
{
    TpMeleeInput::TriggerSkill1();
    if (!currentTarget) return;
    auto* ai = currentTarget->GetComponent<addons::controller::TpMeleeAI>();
    if (ai == nullptr || ai->isDead()) return;
    TpController& c = *cc();
    engine::Transform& enemy = *currentTarget;
    engine::Transform& hero = transform();
    hero.LookAt(enemy, Vector3::up());
    if (c.animator() != nullptr) c.animator()->Play("skill1");
    enemy.SetPosition(hero.position() + hero.forward() * 6.0f);
    // The enemy looks the same way as the hero, so its back is toward him.
    enemy.SetRotation(engine::Quaternion::LookRotation(hero.forward()));
    enemy.SetParent(nullptr, true);
    if (auto* despawn = enemy.GetComponent<EnemyController>()) despawn->timeDestroy = 12;
    ai->ChangeHealth(-100);
    engine::Log::Infof("[trace] skill 1: hit {} -100 at ({:.1f}, {:.1f}, {:.1f})", enemy.gameObject().name(),
                       enemy.position().x, enemy.position().y, enemy.position().z);
    if (engine::Animator* animator = AnimatorOf(enemy))
    {
        animator->SetSpeed(1);
        animator->SetInteger("ActionState", 1);
        animator->Play("skill1_reaction");
        enemyLeftFoot = animator->GetBoneTransform(engine::HumanBodyBones::LeftFoot);
    }
    // A rig without a left-foot bone leaves the ref empty; the rope then goes to the enemy's own
    // transform.
    if (!enemyLeftFoot) enemyLeftFoot = enemy;
    // The body stays out of physics until OnEndSkill1.
    if (auto* body = c.body()) body->SetIsKinematic(true);
    // The damage above may have killed the enemy, and the search skips the dead. The flag keeps
    // the lock until Onskill1ReleaseRope.
    targetStay = true;
}

void vCustomCombatSystem::OnSkill1ThrowRope()
{
    RightHandRope();
    if (springRope && enemyLeftFoot)
    {
        springRope->ropeSpeed = 50;
        springRope->Throw(*enemyLeftFoot);
    }
    // Only the camera lets go here; currentTarget stays locked for the rest of the skill.
    if (auto* lockOn = hero_moves::HubLockOn()) lockOn->SetFollowTarget(nullptr);
}

void vCustomCombatSystem::Onskill1ReleaseRope()
{
    if (springRope) springRope->Release(true);
    targetStay = false;
}

void vCustomCombatSystem::OnEndSkill1()
{
    if (auto* body = cc() ? cc()->body() : nullptr) body->SetIsKinematic(false);
}

void vCustomCombatSystem::TriggerSkill2()
{
    TpMeleeInput::TriggerSkill2();
    if (cc() != nullptr && cc()->animator() != nullptr) cc()->animator()->Play("skill2");
    engine::Log::Info("[trace] skill 2");
    // The effect starts 0.03 above the hero's position. A missing pool, effect or AutoDespawn
    // skips just that part, and the button's countdown restarts regardless.
    if (auto* pool = addons::pools::PoolManager::Find("Citizen"))
        if (engine::Transform* effect = pool->Spawn("Skill2Effect", transform().position() + Vector3::up() * 0.03f,
                                                    engine::Quaternion::identity()))
            if (auto* despawn = effect->GetComponent<AutoDespawn>()) despawn->Init();
    if (GameManager* hub = GameManager::Instance(); hub != nullptr && hub->btSkill2) hub->btSkill2->ResetCountDown();
}

void vCustomCombatSystem::OnSkill2Charge()
{
    hero_moves::SetShown(lightningHand, true);
}

void vCustomCombatSystem::OnSkill2Explosion()
{
    hero_moves::SetShown(lightningHand, false);
}

// ---- Trash-can attack ------------------------------------------------------------------------------------------

void vCustomCombatSystem::RightHandRope()
{
    if (!springRope) return;
    if (engine::Transform* hand = hero_moves::HandBone(gameObject(), false)) springRope->SetThrowTransform(*hand);
}

// Brings the one reused can back to its starting place beside transCanPrefab, then ropes it. The
// following events swing it, lift it and throw it.
void vCustomCombatSystem::Attack9ThrowRope()
{
    // Saved before the early return, because OnThrowTrash falls back on this direction when there
    // is no target.
    saveForward = transform().forward();
    if (!trashCan || !transCanPrefab) return;
    engine::Transform& can = trashCan->transform();
    trashCan->SetActive(true);
    can.SetParent(transCanPrefab->transform().parent(), false);
    can.SetLocalPosition(transCanPrefab->transform().localPosition());
    if (auto* body = trashCan->GetComponent<engine::Rigidbody>())
    {
        // Tweens move the can from here on, so physics must leave it alone until OnThrowTrash.
        // Clearing the velocities removes what the last throw left.
        body->SetIsKinematic(true);
        body->SetVelocity({0, 0, 0});
        body->SetAngularVelocity({0, 0, 0});
    }
    RightHandRope();
    if (springRope)
    {
        springRope->ropeSpeed = 3;
        springRope->Throw(can);
    }
    GameTween::MoveLocalZ(*trashCan, 5, 1);
}

void vCustomCombatSystem::Attack9ThrowPull()
{
    RightHandRope();
}

void vCustomCombatSystem::OnStartRollTrash()
{
    if (springRope) springRope->ropeSpeed = 50;
    // Turns the parent, not the can, so the can swings around it in a circle: 720 degrees make two
    // full turns.
    if (trashCan && trashCan->transform().parent() != nullptr)
        GameTween::RotateAround(trashCan->transform().parent()->gameObject(), Vector3::up(), 720, 1);
}

void vCustomCombatSystem::OnEndPull()
{
    if (trashCan) GameTween::MoveLocal(*trashCan, {0, 4, -2}, 0.2f);
}

void vCustomCombatSystem::OnThrowTrash()
{
    if (!trashCan) return;
    engine::Transform& can = trashCan->transform();
    // Detached first, so the parent's movement no longer carries the can during its flight.
    can.SetParent(nullptr, true);
    if (springRope) springRope->Release(true);
    auto* body = trashCan->GetComponent<engine::Rigidbody>();
    // Must come before AddForce, since a kinematic body ignores forces.
    if (body != nullptr) body->SetIsKinematic(false);
    Vector3 direction;
    // With a lock, the can flies straight from its own position to the enemy's; the hero's turn
    // aims one unit higher. Without one, both use the forward saved when the rope was thrown.
    if (currentTarget)
    {
        const Vector3 face = Vector3(currentTarget->position() + Vector3::up() - can.position()).normalized();
        transform().SetRotation(engine::Quaternion::LookRotation(face));
        direction = Vector3(currentTarget->position() - can.position()).normalized();
    }
    else
    {
        transform().SetRotation(engine::Quaternion::LookRotation(saveForward));
        direction = transform().forward();
    }
    if (body != nullptr) body->AddForce(direction * kCanForce, engine::ForceMode::Force);
    engine::Log::Infof("[trace] trash can thrown at {}", NameOf(currentTarget.Get()));
}

// ---- Attack, glide and hero events -----------------------------------------------------------------------------

void vCustomCombatSystem::OnStartAttack()
{
    engine::Log::Info("start attack");
    isAttackAnimating = true;
    addons::sound::SoundManager::PlaySound3D("Punch", transform(), 1);
}

void vCustomCombatSystem::OnEndAttack()
{
    engine::Log::Info("end attack");
    isAttackAnimating = false;
}

// The animator flag and the trails are set every frame, but the enter and exit steps run only when
// the key state changes, with gliding_ holding the last one.
void vCustomCombatSystem::Glide(bool held)
{
    if (engine::Animator* animator = cc()->animator()) animator->SetBool("IsFly", held);
    for (engine::TrailRenderer* trail : {trailL.Get(), trailR.Get()})
        if (trail != nullptr) trail->gameObject().SetActive(held);
    if (held == gliding_) return;
    gliding_ = held;
    if (held)
        OnFlyEnter();
    else
        OnFlyExit();
}

// Hangs each trail on its hand at zero offset, so it follows the animation, and slows the fall:
// the limit of -5 replaces the -18 that OnFlyExit puts back.
void vCustomCombatSystem::OnFlyEnter()
{
    for (auto [trail, left] : {std::pair{trailL.Get(), true}, {trailR.Get(), false}})
        if (engine::Transform* hand = hero_moves::HandBone(gameObject(), left); trail != nullptr && hand != nullptr)
        {
            trail->transform().SetParent(hand, false);
            trail->transform().SetLocalPosition(Vector3::zero());
        }
    if (cc() != nullptr) cc()->fallSpeedLimit = -5;
}

void vCustomCombatSystem::OnFlyExit()
{
    if (cc() != nullptr) cc()->fallSpeedLimit = -18;
}

void vCustomCombatSystem::OnDead(engine::SceneObject& /*obj*/)
{
    GameManager* hub = GameManager::Instance();
    if (hub != nullptr && hub->gameoverView)
        if (auto* view = hub->gameoverView->GetComponent<GameOver>()) view->Init();
}

void vCustomCombatSystem::OnEnterGround()
{
    if (GameManager* hub = GameManager::Instance()) hub->OnEnterGround();
}

void vCustomCombatSystem::OnExitGround()
{
    if (GameManager* hub = GameManager::Instance()) hub->OnExitGround();
}

// Colliders without a rigidbody are passed over. The last argument is the upward modifier, which
// makes bodies rise instead of just sliding outward.
void vCustomCombatSystem::Explosion(const Vector3& pos, float radius, float power, int layerMask)
{
    for (engine::Collider* collider : engine::Physics::OverlapSphere(pos, radius, layerMask))
        if (engine::Rigidbody* body = collider->attachedRigidbody()) body->AddExplosionForce(power, pos, radius, 3);
}

// Lookup by name uses these strings, so they must keep their exact spelling, odd capitals
// included, even if a C++ member is renamed. The two smartphone methods have empty bodies but can
// still be called by name.
ZK_REFLECT(vCustomCombatSystem, addons::controller::TpMeleeInput)
    .field("transCanPrefab", &vCustomCombatSystem::transCanPrefab)
    .field("trashCan", &vCustomCombatSystem::trashCan)
    .field("springRope", &vCustomCombatSystem::springRope)
    .field("lightningHand", &vCustomCombatSystem::lightningHand)
    .field("trailL", &vCustomCombatSystem::trailL)
    .field("trailR", &vCustomCombatSystem::trailR)
    .field("tmpattackID", &vCustomCombatSystem::tmpattackID)
    .method("EndCombo", &vCustomCombatSystem::EndCombo)
    .method("OnStartAttack", &vCustomCombatSystem::OnStartAttack)
    .method("OnEndAttack", &vCustomCombatSystem::OnEndAttack)
    .method("Attack9ThrowRope", &vCustomCombatSystem::Attack9ThrowRope)
    .method("Attack9ThrowPull", &vCustomCombatSystem::Attack9ThrowPull)
    .method("OnStartRollTrash", &vCustomCombatSystem::OnStartRollTrash)
    .method("OnEndPull", &vCustomCombatSystem::OnEndPull)
    .method("OnThrowTrash", &vCustomCombatSystem::OnThrowTrash)
    .method("OnSkill1ThrowRope", &vCustomCombatSystem::OnSkill1ThrowRope)
    .method("Onskill1ReleaseRope", &vCustomCombatSystem::Onskill1ReleaseRope)
    .method("OnEndSkill1", &vCustomCombatSystem::OnEndSkill1)
    .method("OnSkill2Charge", &vCustomCombatSystem::OnSkill2Charge)
    .method("OnSkill2Explosion", &vCustomCombatSystem::OnSkill2Explosion)
    .method("OnEnterGround", &vCustomCombatSystem::OnEnterGround)
    .method("OnExitGround", &vCustomCombatSystem::OnExitGround)
    .method("OnFlyEnter", &vCustomCombatSystem::OnFlyEnter)
    .method("OnFlyExit", &vCustomCombatSystem::OnFlyExit)
    .method("ShowSmartPhone", &vCustomCombatSystem::ShowSmartPhone)
    .method("HideSmartPhone", &vCustomCombatSystem::HideSmartPhone);
