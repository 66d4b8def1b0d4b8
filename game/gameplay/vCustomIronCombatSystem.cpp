/*
 * Each frame Update refreshes the lock from GameManager's listEnemies, reads the shoot and laser
 * keys, and moves the hero toward the target while an attack plays. Shooting takes two steps: the
 * key only plays the clip, and the clip's event starts the Volley routine that spawns the
 * missiles. The laser is a latch instead: one key press sets isLaser, and LaserStep then runs
 * every frame until its own timer switches it off. The attack ID and combo flag follow the
 * target's distance.
 */
#include "game/gameplay/vCustomIronCombatSystem.h"

#include "addons/controller/TpCamera.h"
#include "addons/controller/TpController.h"
#include "addons/controller/TpHealth.h"
#include "addons/pools/SpawnPool.h"
#include "addons/sound/SoundManager.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/media/Camera.h"
#include "engine/media/LineRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/GameInput.h"
#include "game/gameplay/GameManager.h"

#include <array>

using addons::controller::TpController;
using engine::Transform;
using engine::Vector3;

namespace
{
// Writes a point with one decimal for each axis, such as (1.5, 0.0, -3.2).
std::string PointText(const Vector3& p)
{
    return fmt::format("({}, {}, {})", engine::Format("F1", p.x), engine::Format("F1", p.y), engine::Format("F1", p.z));
}
} // namespace

void vCustomIronCombatSystem::Update()
{
    // Calls past TpMeleeInput to its base, so the template's melee Update does not run for this
    // hero; the part still needed is called by hand below.
    TpInput::Update();
    TpController* c = cc();
    if (c == nullptr) return;
    // The template's melee state (attacking) follows the animator.
    if (c->animator()) UpdateMeleeAnimations();

    FindNearestTarget(kLockRadius);

    if (GameInput* input = GameInput::instance())
    {
        if (input->GetKey(GameInput::LISTKEY::SHOOT))
            if (engine::Animator* a = c->animator()) a->Play("iron_shoot", 0, 0);
        // isLaser keeps the beam going after the key is released. The branch without a GameInput
        // does the same, so a running beam still reaches its end.
        if (input->GetKey(GameInput::LISTKEY::LASER) || isLaser) LaserStep();
    }
    else if (isLaser)
        LaserStep();

    Transform* target = currentTarget.Get();
    if (!isAttacking && target == nullptr) return;
    if (isAttacking && target != nullptr) c->RotateToPosition(target->position());
    // Moves a share of the way to a point 0.1 short of the target. A frame of 0.025 s gives 0.025
    // * 8 = 0.2, so with the target 5.1 away the hero covers 1.0 of the 5.0 left. Clamp01 prevents
    // an overshoot on long frames.
    if (isAttackAnimating && target != nullptr)
    {
        const Vector3 here = transform().position();
        const Vector3 d = Vector3(target->position() - here).normalized();
        transform().SetPosition(
            Vector3::Lerp(here, target->position() - d * 0.1f, engine::Mathf::Clamp01(engine::Time::deltaTime() * 8)));
    }
}

// Without a hub the lock stays as it is. Otherwise the closest living enemy strictly inside the
// radius wins, and none in reach clears the lock.
void vCustomIronCombatSystem::FindNearestTarget(float radius)
{
    GameManager* hub = GameManager::Instance();
    if (hub == nullptr) return;
    auto& enemies = hub->listEnemies;
    const Vector3 here = transform().position();
    float best = radius;
    Transform* candidate = nullptr;
    for (auto it = enemies.begin(); it != enemies.end(); ++it)
    {
        engine::SceneObject* enemy = it->Get();
        // An enemy already marked for destruction counts as gone, so it cannot be locked in its
        // last frame.
        if (enemy == nullptr || enemy->destroyPending())
        {
            enemies.erase(it); // one destroyed entry pruned per frame; the lock stays as it is
            return;
        }
        const float distance = Vector3::Distance(here, enemy->transform().position());
        // The cheap distance test comes first, so health is looked up only for enemies that could
        // win.
        if (distance >= best) continue;
        if (const auto* health = enemy->GetComponent<addons::controller::TpHealth>(); health && health->isDead())
            continue;
        best = distance;
        candidate = &enemy->transform();
    }
    if (candidate != currentTarget.Get()) OnLockOnTarget(candidate);
    // Runs even when the lock has not changed, because the distance to the same enemy may have.
    ChooseAttackId();
}

void vCustomIronCombatSystem::ChooseAttackId()
{
    Transform* target = currentTarget.Get();
    if (target == nullptr)
    {
        tmpattackID = 0;
        return;
    }
    // A target at exactly 4 still counts as close. Farther away the ID is drawn anew on each call,
    // 9 in 40 percent of the draws and 6 otherwise, and the combo ends.
    if (Vector3::Distance(transform().position(), target->position()) > 4)
    {
        combo = false;
        tmpattackID = engine::Random::Range(0, 1000) < 400 ? 9 : 6;
        return;
    }
    // Holds the close ID steady until EndCombo or distance clears the flag, so it does not change
    // in the middle of a combo.
    if (combo) return;
    combo = true;
    static constexpr std::array<int, 3> kCloseIds{0, 7, 8};
    tmpattackID = kCloseIds[static_cast<size_t>(engine::Random::Range(0, 3))];
}

void vCustomIronCombatSystem::OnLockOnTarget(Transform* target)
{
    // Set before the checks below, so combat has its target even if the hub or the camera's
    // lock-on is missing.
    currentTarget = target;
    engine::Log::Info(target ? "[trace] lock " + target->gameObject().name() : std::string("[trace] lock none"));
    GameManager* hub = GameManager::Instance();
    if (hub == nullptr || !hub->lockOnTarget) return;
    auto* lockOn = hub->lockOnTarget->GetComponent<addons::controller::LockOn>();
    if (lockOn == nullptr) return;
    lockOn->SetFollowTarget(target ? target->GetComponentInChildren<addons::controller::LockTarget>() : nullptr);
}

void vCustomIronCombatSystem::OnUnlockOnTarget(Transform* target)
{
    // An unlock for any enemy but the current one is ignored.
    if (target != nullptr && currentTarget.Get() == target) currentTarget.Reset();
}

// Returns at once while the routine spawns the missiles over the following frames. Each call
// starts its own volley.
void vCustomIronCombatSystem::OnIronShoot()
{
    StartRoutine(Volley());
}

// Missiles leave at 0, 0.15, 0.30, 0.45 and 0.60 seconds. If the pool is missing, the waits still
// run but nothing is spawned.
engine::Routine vCustomIronCombatSystem::Volley()
{
    for (int i = 0; i < kVolley; ++i)
    {
        // Looked up anew for each missile, since the hand moves with the animation between shots.
        // Without an animator or that bone, the missile starts at the hero's position.
        Transform* hand = nullptr;
        if (TpController* c = cc(); c && c->animator())
            hand = c->animator()->GetBoneTransform(engine::HumanBodyBones::LeftHand);
        const Vector3 from = hand ? hand->position() : transform().position();
        if (auto* pool = addons::pools::PoolManager::Find("Citizen"))
            if (Transform* missile = pool->Spawn("IronMissile", from, transform().rotation()))
                engine::Log::Info("[trace] missile spawn " + engine::ToText(i + 1) + " " +
                                  PointText(missile->position()));
        co_await engine::WaitSeconds(kVolleyGapSeconds);
    }
}

// Serves as both start and update of the beam: it aims, shows the parts and counts the time. A key
// press while the beam is on does not extend it, because the count is reset only at the end.
void vCustomIronCombatSystem::LaserStep()
{
    const bool starting = !isLaser;
    isLaser = true;
    engine::Camera* camera = nullptr;
    // The hub's camera has priority, and cameraMain() is the fallback. With neither, laserEnd
    // stays where it was.
    if (GameManager* hub = GameManager::Instance(); hub && hub->mainCamera) camera = hub->mainCamera.Get();
    if (camera == nullptr) camera = cameraMain();
    if (camera && laserEnd)
    {
        const Transform& eye = camera->transform();
        // With nothing in the way, the beam ends at full range, 100 units along the view.
        Vector3 end = eye.position() + eye.forward() * kLaserRange;
        // The first hit beyond the hero's own body, which the camera looks past.
        for (const engine::RaycastHit& hit :
             engine::Physics::RaycastAll(eye.position(), eye.forward(), kLaserRange, laserMask))
            if (const Transform* struck = hit.transform(); struck && !struck->IsChildOf(transform()))
            {
                end = hit.point;
                break;
            }
        laserEnd->transform().SetPosition(end);
    }
    if (laserStart && laserEnd)
    {
        // The line's points are set before its object is switched on, so it does not appear for a
        // moment at the last beam's place.
        if (laser)
        {
            laser->SetPositionCount(2);
            laser->SetPosition(0, laserStart->transform().position());
            laser->SetPosition(1, laserEnd->transform().position());
            if (!laser->gameObject().activeSelf()) laser->gameObject().SetActive(true);
        }
        laserStart->transform().LookAt(laserEnd->transform());
        if (!laserStart->activeSelf()) laserStart->SetActive(true);
        if (!laserEnd->activeSelf()) laserEnd->SetActive(true);
        // starting was read before isLaser was set, so this is logged once for each beam and not
        // every frame.
        if (starting) engine::Log::Info("[trace] beam on " + PointText(laserEnd->transform().position()));
    }
    laserCount += engine::Time::deltaTime();
    if (laserCount <= kLaserSeconds) return;
    // Back to zero, so the next beam gets its full time.
    laserCount = 0;
    isLaser = false;
    if (laser) laser->gameObject().SetActive(false);
    if (laserStart) laserStart->SetActive(false);
    if (laserEnd) laserEnd->SetActive(false);
    engine::Log::Info("[trace] beam off");
}

// From here until OnEndAttack, Update pulls the hero toward the locked enemy.
void vCustomIronCombatSystem::OnStartAttack()
{
    engine::Log::Info("start attack");
    isAttackAnimating = true;
    addons::sound::SoundManager::PlaySound3D("Punch", transform());
}

void vCustomIronCombatSystem::OnEndAttack()
{
    engine::Log::Info("end attack");
    isAttackAnimating = false;
}

void vCustomIronCombatSystem::ResetAttackTriggers()
{
    TpMeleeInput::ResetAttackTriggers();
}

// Acts on the rigidbody a collider belongs to, so scenery without one is left out.
void vCustomIronCombatSystem::Explosion(const Vector3& position, float radius, float power, int layerMask)
{
    for (engine::Collider* collider : engine::Physics::OverlapSphere(position, radius, layerMask))
        if (engine::Rigidbody* body = collider->attachedRigidbody())
            body->AddExplosionForce(power, position, radius, 3);
}

// These names are the link for lookup by string, such as the clip events, so a renamed member must
// keep its old string here. The laser's state and timer are registered along with its scene
// objects.
ZK_REFLECT(vCustomIronCombatSystem, addons::controller::TpMeleeInput)
    .field("currentTarget", &vCustomIronCombatSystem::currentTarget)
    .field("laserStart", &vCustomIronCombatSystem::laserStart)
    .field("laserEnd", &vCustomIronCombatSystem::laserEnd)
    .field("laser", &vCustomIronCombatSystem::laser)
    .field("laserMask", &vCustomIronCombatSystem::laserMask)
    .field("isLaser", &vCustomIronCombatSystem::isLaser)
    .field("laserCount", &vCustomIronCombatSystem::laserCount)
    .field("tmpattackID", &vCustomIronCombatSystem::tmpattackID)
    .field("combo", &vCustomIronCombatSystem::combo)
    .field("isAttackAnimating", &vCustomIronCombatSystem::isAttackAnimating)
    .method("OnIronShoot", &vCustomIronCombatSystem::OnIronShoot)
    .method("OnStartAttack", &vCustomIronCombatSystem::OnStartAttack)
    .method("OnEndAttack", &vCustomIronCombatSystem::OnEndAttack)
    .method("EndCombo", &vCustomIronCombatSystem::EndCombo)
    .method("ResetAttackTriggers", &vCustomIronCombatSystem::ResetAttackTriggers);
