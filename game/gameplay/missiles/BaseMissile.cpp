/*
 * Supplies the steps of a homing missile: picking a target by tag, turning and flying toward it,
 * speeding up, and ending in an explosion. The steps are separate calls meant for the physics
 * step, as they advance by the fixed time step. They share the target, the age and the contact
 * flag: EndLifeByTime adds the age that targeting waits for, and Pursue and ExplodeByDistance read
 * the chosen target. Age, distance and contact all end in MissileContact. Candidates come from a
 * service that keeps one list per tag for each physics step.
 */
#include "game/gameplay/missiles/BaseMissile.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Engine.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/missiles/HitPoint.h"

#include <limits>
#include <vector>

using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;

namespace
{

// The active objects of a tag, gathered once per physics step for all the missiles that look during it (a volley
// shares one walk of the scene). Outside a physics step every lookup walks the scene afresh. Nothing is freed
// during the FixedUpdate pass and the lists go stale at the step's end, so the pointers never outlive the pass;
// an entry deactivated meanwhile is skipped by the reader.
class TaggedObjects final : public engine::EngineService
{
public:
    explicit TaggedObjects(engine::Engine& engine) : engine_(engine)
    {
        // Raising the number makes all lists stale at once without touching them; each is refilled
        // when next asked for.
        engine.AddStageHook(engine::FrameStage::Physics, [this] { ++step_; });
    }

    // The reference holds only until the next call: a lookup outside a physics step overwrites
    // fresh_, and a new tag may move the lists in memory. Copy the entries to keep them longer.
    const std::vector<SceneObject*>& Of(const std::string& tag)
    {
        if (!engine::Time::inFixedTimeStep())
        {
            fresh_ = engine_.FindAllWithTag(tag);
            return fresh_;
        }
        for (List& list : lists_)
            if (list.tag == tag)
            {
                if (list.step != step_) Refill(list);
                return list.objects;
            }
        lists_.push_back({tag, step_, {}});
        Refill(lists_.back());
        return lists_.back().objects;
    }

private:
    struct List
    {
        std::string tag;
        uint64_t step = 0;
        std::vector<SceneObject*> objects;
    };
    void Refill(List& list)
    {
        list.step = step_;
        // Clearing keeps the vector's storage, so refilling each step seldom allocates.
        list.objects.clear();
        engine_.ForEachObject(
            [&](SceneObject& o)
            {
                // An object activated after this walk is first seen in the next step's list.
                if (o.activeInHierarchy() && o.CompareTag(list.tag)) list.objects.push_back(&o);
                return true;
            });
    }

    engine::Engine& engine_;
    uint64_t step_ = 0;
    std::vector<List> lists_;
    std::vector<SceneObject*> fresh_;
};

const std::vector<SceneObject*>& Tagged(const std::string& tag)
{
    return engine::Engine::Current().Service<TaggedObjects>().Of(tag);
}

} // namespace

void BaseMissile::SelectTarget()
{
    switch (typeOfTarget)
    {
    case TargetType::targetFerstEnemy:
        TargetEnemy();
        break;
    case TargetType::targetNearestEnemy:
        TargetNearestEnemy(minDistance, maxDistance);
        break;
    case TargetType::targetRandomEnemy:
        TargetRandomEnemy();
        break;
    }
}

void BaseMissile::TargetEnemy()
{
    // The choice sticks: while SelectedTarget is set, later calls leave here, so the missile
    // doesn't hop between enemies.
    if (time < timeToSetTarget || SelectedTarget) return;
    for (SceneObject* candidate : Tagged(tagTargetName))
        if (candidate->activeInHierarchy())
        {
            SelectedTarget = candidate;
            return;
        }
}

void BaseMissile::TargetNearestEnemy(float min, float max)
{
    // No test for an existing target, unlike the other two ways: each call measures again, and the
    // missile may switch to a closer enemy.
    if (time < timeToSetTarget) return;
    const Vector3 here = transform().position();
    float best = std::numeric_limits<float>::infinity();
    for (SceneObject* candidate : Tagged(tagTargetName))
    {
        if (!candidate->activeInHierarchy()) continue;
        const float d2 = Vector3(candidate->transform().position() - here).sqrMagnitude();
        // Compares squares to save the root: a band of 5 to 100 becomes 25 to 10000, so an enemy
        // at distance 3 (9) is too close and one at 30 (900) counts. On a tie the first one found
        // stays.
        if (d2 >= min * min && d2 <= max * max && d2 < best)
        {
            best = d2;
            nearestTarget = candidate;
        }
    }
    SelectedTarget = nearestTarget;
}

void BaseMissile::TargetRandomEnemy()
{
    if (time < timeToSetTarget || SelectedTarget) return;
    // The active ones are gathered first, so each has the same chance and no draw lands on an
    // inactive object.
    std::vector<SceneObject*> all;
    for (SceneObject* candidate : Tagged(tagTargetName))
        if (candidate->activeInHierarchy()) all.push_back(candidate);
    // The upper bound is exclusive: three candidates give index 0, 1 or 2. An empty list leaves
    // the missile without a target.
    if (!all.empty()) SelectedTarget = all[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(all.size())))];
}

void BaseMissile::Pursue(bool flat)
{
    engine::Transform& t = transform();
    const float step = engine::Time::fixedDeltaTime();
    if (SelectedTarget)
    {
        Vector3 toward = SelectedTarget->transform().position() - t.position();
        // Dropping the height keeps the turn level: a target at (3, 5, 4) from the missile gives
        // (3, 0, 4), normalized to (0.6, 0, 0.8).
        if (flat)
            toward.y = 0;
        else
            toward += engine::Random::insideUnitSphere() * offSet;
        direction = toward.normalized();
        const Quaternion look = Quaternion::LookRotation(direction);
        // A zero direction gives nothing to turn to. The absolute value is needed because a
        // quaternion and its negative are the same rotation; above the limit the two differ by
        // less than about 0.16 degrees. At 180 degrees per second a 0.02 s step turns at most 3.6
        // degrees.
        if (direction != Vector3::zero() && std::abs(Quaternion::Dot(t.rotation(), look)) < 0.999999f)
            t.SetRotation(Quaternion::RotateTowards(t.rotation(), look, turnSpeed * step));
    }
    // Moves along the missile's own forward axis, not along direction, so a limited turn speed
    // makes it fly a curve. Without a target it goes straight on.
    t.SetPosition(t.position() + t.forward() * (currentSpeed * step));
}

void BaseMissile::PersuitTarget3D()
{
    Pursue(false);
}

void BaseMissile::PersuitTargetZX()
{
    Pursue(true);
}

void BaseMissile::Accelerate(float accel)
{
    if (currentSpeed < 0) currentSpeed = 0;
    // Tested before adding, so the speed may end up to one step above MaxSpeed: 59.99 with accel 2
    // and 0.02 s becomes 60.03 and stays there.
    if (currentSpeed < MaxSpeed) currentSpeed += accel * engine::Time::fixedDeltaTime();
}

void BaseMissile::ExplodeByDistance(float d)
{
    // A distance of 0 switches this off, and a missile that has already made contact doesn't
    // explode again.
    if (d <= 0 || !SelectedTarget || activate) return;
    if (Vector3(SelectedTarget->transform().position() - transform().position()).sqrMagnitude() <= d * d)
        MissileContact();
}

void BaseMissile::EndLifeByTime()
{
    // This is the only place here that advances the age, so a delay in timeToSetTarget passes only
    // if this step is called too.
    time += engine::Time::fixedDeltaTime();
    if (time > lifeTime) MissileContact();
}

void BaseMissile::MissileContact()
{
    // Set first, so contacts that still arrive for this missile are turned away by Strike.
    activate = true;
    if (explosionPrefab) engine::Instantiate(*explosionPrefab, transform().position(), transform().rotation());
    engine::Destroy(gameObject());
}

void BaseMissile::UseGravity(bool on)
{
    if (auto* body = GetComponent<engine::Rigidbody>()) body->SetUseGravity(on);
}

void BaseMissile::RemoveForces(bool kinematic)
{
    // A kinematic body is no longer moved by forces or gravity; its transform alone steers it.
    // Without a Rigidbody nothing happens.
    if (auto* body = GetComponent<engine::Rigidbody>()) body->SetIsKinematic(kinematic);
}

bool BaseMissile::Strike(SceneObject& other)
{
    if (activate || (gameObject().CompareTag("Missile") && other.CompareTag("Missile")) || other.CompareTag("Player"))
        return false;
    // An object without a HitPoint takes no damage but still counts as struck, so the missile also
    // explodes on plain scenery.
    if (auto* hp = other.GetComponent<HitPoint>()) hp->ApplyDamage(damageAmount);
    return true;
}

void BaseMissile::OnTriggerEnter(engine::Collider& other)
{
    // The flag is tested first, because Strike deals the damage as it answers.
    if (damageOnTrigger && Strike(other.gameObject())) MissileContact();
}

void BaseMissile::OnCollisionEnter(const engine::Collision& collision)
{
    if (damageOnCollision && collision.gameObject() != nullptr && Strike(*collision.gameObject())) MissileContact();
}

// Makes a missile reusable: a contact flag left set would refuse each new hit, and an old age
// would end the flight early. Speed and direction keep their values.
void BaseMissile::ResetMissile()
{
    SelectedTarget.Reset();
    activate = false;
    time = 0;
}

ZK_ENUM_NAMES(TargetType, {"targetFerstEnemy", TargetType::targetFerstEnemy},
              {"targetNearestEnemy", TargetType::targetNearestEnemy},
              {"targetRandomEnemy", TargetType::targetRandomEnemy});

ZK_REFLECT(BaseMissile, engine::Behaviour)
    .field("tagTargetName", &BaseMissile::tagTargetName)
    .field("damageAmount", &BaseMissile::damageAmount)
    .field("damageOnTrigger", &BaseMissile::damageOnTrigger)
    .field("damageOnCollision", &BaseMissile::damageOnCollision)
    .field("useGravity", &BaseMissile::useGravity)
    .field("distanceToExplode", &BaseMissile::distanceToExplode)
    .field("typeOfTarget", &BaseMissile::typeOfTarget)
    .field("minDistance", &BaseMissile::minDistance)
    .field("maxDistance", &BaseMissile::maxDistance)
    .field("lifeTime", &BaseMissile::lifeTime)
    .field("timeToSetTarget", &BaseMissile::timeToSetTarget)
    .field("startSpeed", &BaseMissile::startSpeed)
    .field("MaxSpeed", &BaseMissile::MaxSpeed)
    .field("accelerationSpeed", &BaseMissile::accelerationSpeed)
    .field("turnSpeed", &BaseMissile::turnSpeed)
    .field("currentSpeed", &BaseMissile::currentSpeed)
    .field("missileStability", &BaseMissile::missileStability)
    .field("explosionPrefab", &BaseMissile::explosionPrefab)
    .field("SelectedTarget", &BaseMissile::SelectedTarget)
    .field("time", &BaseMissile::time)
    .field("offSet", &BaseMissile::offSet)
    .field("activate", &BaseMissile::activate)
    .method("MissileContact", &BaseMissile::MissileContact);
