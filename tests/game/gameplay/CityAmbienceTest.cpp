/*
 * Checks the life around the player by stepping small simulated worlds frame by frame and looking
 * at what is left in them. The first fixture covers the crowd: filled at once from near areas,
 * topped up slowly from far ones, thinned by distance and by death. The second covers enemies,
 * pooled effects, timed removal, detail level and trigger zones. Many tests bracket a limit, with
 * one check just before it and one just after. Objects that may be destroyed are held through
 * engine::Ref, which turns false when its target goes, so a test can ask about them afterwards.
 */
#include "game/gameplay/CityAmbience.h"

#include "addons/controller/TpMeleeAI.h"
#include "addons/pools/SpawnPool.h"
#include "addons/sound/SoundManager.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/media/Screen.h"
#include "engine/media/TrailRenderer.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/gameplay/AutoDespawn.h"
#include "game/gameplay/CitizenManager.h"
#include "game/gameplay/EnemyTrigger.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/vPlayerController.h"
#include "tests/testkit/TestWorld.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using addons::controller::TpMeleeAI;
using addons::controller::TpWalkArea;
using engine::Vector3;

// World for the crowd tests: a hero at the origin, a citizen template and a manager that stays
// switched off until Begin(). With the hero at the origin, an area's distance from it can be read
// straight off its coordinates.
class Citizens : public zk::testkit::TestWorld
{
protected:
    Citizens()
    {
        hero = &Make("Hero").transform();
        // The template lives in the prototype scene, which keeps it out of Living(): a test below
        // expects a count of 0 while nothing has spawned.
        engine::SceneObject& prefab = engine().CreateObject("Citizen", &engine().prototypeScene());
        prefab.AddComponent<TpMeleeAI>();
        engine::SceneObject& root = Make("Citizens");
        root.SetActive(false); // fields first, then its first frame
        manager = &root.AddComponent<CitizenManager>();
        manager->player = hero;
        manager->citizenPrefab = prefab;
    }

    TpWalkArea& Area(const Vector3& centre, const Vector3& size)
    {
        engine::SceneObject& o = Make("Area");
        o.transform().SetPosition(centre);
        TpWalkArea& a = o.AddComponent<TpWalkArea>();
        a.size = size;
        return a;
    }

    // Hands over the areas before switching the manager on, since its first frame does the bulk
    // fill from them. Areas added later are met only by the slower run-time spawning. Values such
    // as MAX_CITIZEN must likewise be set before this call to shape the first fill.
    void Begin(std::vector<TpWalkArea*> areas)
    {
        for (TpWalkArea* a : areas)
            manager->waypoints.emplace_back(a);
        manager->gameObject().SetActive(true);
        StepFrames(1);
    }

    // Counts the AI components in the world rather than the manager's own list, so a citizen
    // missing from that list would still show up.
    int Living() const { return static_cast<int>(engine::FindAll<TpMeleeAI>().size()); }
    std::vector<float> Distances() const
    {
        std::vector<float> out;
        for (const TpMeleeAI* ai : engine::FindAll<TpMeleeAI>())
            out.push_back(Vector3::Distance(ai->transform().position(), hero->position()));
        return out;
    }

    engine::Transform* hero = nullptr;
    CitizenManager* manager = nullptr;
};

TEST_F(Citizens, TheSceneStartFillsTheRingFromNearAreasAndTheCapHoldsIt)
{
    TpWalkArea& near = Area({10, 0, 0}, {4, 0, 4});
    Area({160, 0, 0}, {4, 0, 4});                   // not a waypoint of the manager
    TpWalkArea& far = Area({0, 0, 150}, {4, 0, 4}); // exactly 150 away: not closer than the appeal radius
    Begin({&near, &far});

    EXPECT_EQ(CitizenManager::instance(), manager);
    // One frame is enough for 15, the cap when a test sets none; run-time spawning adds at most
    // one a frame, so this can only be the start fill.
    ASSERT_EQ(manager->citizens.size(), 15u);
    for (const TpMeleeAI* ai : engine::FindAll<TpMeleeAI>())
    {
        EXPECT_TRUE(near.Contains(ai->transform().position()));
        ASSERT_EQ(ai->waypoints.size(), 1u);
        EXPECT_EQ(ai->waypoints[0].Get(), &near);
    }
    StepFrames(10);
    EXPECT_EQ(Living(), 15);
}

TEST_F(Citizens, RuntimeSpawnsComeOneAFrameAndNeverInsideTheAppealRadius)
{
    // Without a walk area nothing spawns, and the manager keeps trying.
    Begin({});
    EXPECT_EQ(Living(), 0);
    StepFrames(5);
    EXPECT_EQ(Living(), 0);

    // A point area 149 away is a candidate whose every point is too near.
    manager->waypoints.emplace_back(&Area({149, 0, 0}, {0, 0, 0}));
    // A zero size leaves the centre as the sole point, and 149 is under the 150 limit, so each try
    // is rejected.
    StepFrames(30);
    EXPECT_EQ(Living(), 0);

    // A long area across the ring's edge: only its points at 150 or more are used, one a frame at most.
    manager->waypoints.emplace_back(&Area({0, 0, 149}, {60, 0, 0}));
    // Along this strip z is 149 and x varies: at x = 17 the distance is about 149.97 and the point
    // is refused, at x = 18 it is about 150.08 and accepted. Many frames may therefore pass
    // without a spawn, which is why the loop allows 400 for 15 citizens.
    int previous = 0;
    for (int frame = 0; frame < 400 && previous < 15; ++frame)
    {
        StepFrames(1);
        const int now = Living();
        EXPECT_LE(now - previous, 1);
        previous = now;
    }
    EXPECT_EQ(previous, 15);
    for (const float d : Distances())
        EXPECT_GE(d, 150.0f);
}

TEST_F(Citizens, CitizensAtTheDestroyRadiusStayAndBeyondItGo)
{
    manager->MAX_CITIZEN = 2;
    TpWalkArea& near = Area({10, 0, 0}, {0, 0, 0});
    Begin({&near});
    ASSERT_EQ(manager->citizens.size(), 2u);
    // Removing a citizen frees a place under the cap of 2. With no areas left nothing can fill it,
    // so the count below shows the removal alone.
    manager->waypoints.clear();
    engine::Ref<engine::SceneObject> stays = manager->citizens[0], goes = manager->citizens[1];
    // The limit itself still counts as inside: 200 stays, 200.1 goes.
    stays->transform().SetPosition({200, 0, 0});
    goes->transform().SetPosition({200.1f, 0, 0});

    StepFrames(2);
    EXPECT_TRUE(stays);
    EXPECT_FALSE(goes);
    ASSERT_EQ(manager->citizens.size(), 1u);
    EXPECT_EQ(manager->citizens[0].Get(), stays.Get());
}

TEST_F(Citizens, ADeadCitizenStaysFiveSecondsThenIsRemovedOnce)
{
    // A near point area: the start fills from it, run time never does.
    manager->MAX_CITIZEN = 3;
    Begin({&Area({10, 0, 0}, {0, 0, 0})});
    ASSERT_EQ(manager->citizens.size(), 3u);
    engine::Ref<engine::SceneObject> dead = manager->citizens[0], strayed = manager->citizens[1];
    dead->GetComponent<TpMeleeAI>()->ChangeHealth(-1000);
    strayed->GetComponent<TpMeleeAI>()->ChangeHealth(-1000);
    // The citizens share one name, so both deaths are counted under the same line.
    EXPECT_EQ(log().Count("Citizen Dead: " + dead->name()), 2);
    // One of them strays beyond the ring before its removal is due; its timed removal then finds nothing.
    strayed->transform().SetPosition({500, 0, 0});
    StepFrames(2);
    EXPECT_FALSE(strayed);
    EXPECT_EQ(manager->citizens.size(), 2u);

    // With the two frames already stepped this stays just short of 5 s after the death; the next
    // 0.3 s carries it past.
    StepSeconds(4.8);
    EXPECT_TRUE(dead);
    EXPECT_EQ(manager->citizens.size(), 2u);
    StepSeconds(0.3);
    EXPECT_FALSE(dead);
    ASSERT_EQ(manager->citizens.size(), 1u);
    EXPECT_TRUE(manager->citizens[0]);
    // The strayed citizen's timed removal has come due by now as well, and finding nothing must
    // not log an error.
    EXPECT_TRUE(log().Errors().empty());
}

TEST_F(Citizens, ACitizenMadeDeadIsBroughtBack)
{
    // Changed on the template, so the citizen is already at zero health when it is spawned; the
    // manager has to restore it to full.
    manager->citizenPrefab->GetComponent<TpMeleeAI>()->currentHealth = 0;
    manager->MAX_CITIZEN = 1;
    Begin({&Area({10, 0, 0}, {0, 0, 0})});
    ASSERT_EQ(manager->citizens.size(), 1u);
    const TpMeleeAI* ai = manager->citizens[0]->GetComponent<TpMeleeAI>();
    EXPECT_FALSE(ai->isDead());
    EXPECT_EQ(ai->currentHealth, ai->maxHealth);
}

// ---- Enemies, effects, timed removal, detail ----------------------------------------------------------------------

class Ambience : public zk::testkit::TestWorld
{
protected:
    // Builds a pool that knows one effect. Its object is inactive while the item is added, so the
    // pool has its list before its first frame. No test passes the pool to an enemy; OnHitGround()
    // has to find it unaided.
    Ambience()
    {
        // Like the city kit's effects, the template has no AutoDespawn of its own.
        engine::SceneObject& fx = engine().CreateObject("FloorHit0", &engine().prototypeScene());
        engine::SceneObject& poolObject = Make("Citizen");
        poolObject.SetActive(false);
        pool = &poolObject.AddComponent<addons::pools::SpawnPool>();
        pool->items.push_back({fx, 0});
        poolObject.SetActive(true);
    }

    EnemyController& Enemy(const std::string& name = "Enemy")
    {
        engine::SceneObject& o = Make(name);
        o.SetTag("Enemy");
        o.AddComponent<TpMeleeAI>();
        return o.AddComponent<EnemyController>();
    }

    addons::pools::SpawnPool* pool = nullptr;
};

TEST_F(Ambience, EnemiesJoinTheHubAndLeaveItWhenDestroyedOrWithoutOne)
{
    auto& hub = Make("GameManager").AddComponent<GameManager>();
    engine::Ref<engine::SceneObject> enemy = Enemy().gameObject();
    StepFrames(1);
    ASSERT_EQ(hub.listEnemies.size(), 1u);
    EXPECT_EQ(hub.listEnemies[0].Get(), enemy.Get());
    engine::Destroy(enemy.Get());
    StepFrames(1);
    EXPECT_TRUE(hub.listEnemies.empty());

    // Without a hub an enemy lives and goes quietly.
    Enemy("Lone");
    StepFrames(1);
    // The hub goes before the enemy, so the enemy's own end has no list to leave.
    engine::Destroy(&hub.gameObject());
    StepFrames(1);
    engine::Destroy(engine::Engine::Current().FindWithTag("Enemy"));
    StepFrames(1);
    EXPECT_TRUE(log().Errors().empty());
}

TEST_F(Ambience, ADeadEnemyGoesAfterTheDelayReadAtItsDeath)
{
    EnemyController& enemy = Enemy();
    StepFrames(1);
    engine::Ref<engine::SceneObject> object = enemy.gameObject();
    object->GetComponent<TpMeleeAI>()->ChangeHealth(-1000);
    enemy.timeDestroy = 1; // too late: the removal is already timed
    // The delay in force at death was the default of 5 s: still there at 4.9, gone at 5.1. Had the
    // later value of 1 been used, the first check would fail.
    StepSeconds(4.9);
    EXPECT_TRUE(object);
    StepSeconds(0.2);
    EXPECT_FALSE(object);
}

TEST_F(Ambience, GroundHitSpawnsAPooledEffectThatReturnsAfterTwoSecondsAndPlaysTheExplosion)
{
    EnemyController& enemy = Enemy();
    enemy.transform().SetPosition({3, 0, 4});
    StepFrames(1);
    enemy.OnHitGround();
    EXPECT_EQ(pool->SpawnedCount("FloorHit0"), 1);
    EXPECT_EQ(addons::sound::SoundManager::PlayingCount("Explosion"), 1);
    StepSeconds(1.9);
    EXPECT_EQ(pool->SpawnedCount("FloorHit0"), 1);
    StepSeconds(0.2);
    EXPECT_EQ(pool->SpawnedCount("FloorHit0"), 0);
    // The effect is parked for reuse, not destroyed.
    EXPECT_EQ(pool->ParkedCount("FloorHit0"), 1);
}

TEST_F(Ambience, TrailEventsShowAndHideAClearedTrail)
{
    EnemyController& enemy = Enemy();
    engine::SceneObject& trailObject = Make("Trail");
    trailObject.transform().SetParent(&enemy.transform());
    auto& trail = trailObject.AddComponent<engine::TrailRenderer>();
    trailObject.SetActive(false);
    enemy.trailRenderer = trail;
    StepFrames(1);

    enemy.ActiveTrail();
    EXPECT_TRUE(trailObject.activeSelf());
    EXPECT_EQ(trail.positionCount(), 0);
    // The trail is a child of the enemy, so moving the enemy one unit a frame is what lays down
    // its points.
    for (int i = 0; i < 5; ++i)
    {
        enemy.transform().SetPosition({static_cast<float>(i), 0, 0});
        StepFrames(1);
    }
    EXPECT_GT(trail.positionCount(), 0);
    enemy.DeactiveTrail();
    EXPECT_FALSE(trailObject.activeSelf());
    // Hiding also drops the points, so the next showing cannot draw a streak from the old place.
    EXPECT_EQ(trail.positionCount(), 0);
}

TEST_F(Ambience, AutoDestroyWaitsInGameTime)
{
    engine::SceneObject& o = Make("Debris");
    o.AddComponent<AutoDestroy>().timeDestroy = 2;
    engine::Ref<engine::SceneObject> debris = o;
    // At half speed 2 s of game time take 4 s of stepping: 3.9 s gives 1.95 and the object stays,
    // 4.1 s gives 2.05 and it goes.
    engine::Time::SetTimeScale(0.5f);
    StepSeconds(3.9);
    EXPECT_TRUE(debris);
    StepSeconds(0.2);
    EXPECT_FALSE(debris);
}

TEST_F(Ambience, TheDetailBiasIsTenTimesTheRunsFirstValueHoweverOftenTheCityLoads)
{
    engine::QualitySettings::SetLodBias(1.5f);
    // Three loads must each end at 1.5 × 10 = 15. Multiplying the current value instead would give
    // 150 on the second pass and 1500 on the third.
    for (int load = 0; load < 3; ++load)
    {
        Make("Detail").AddComponent<Demonstration>();
        StepFrames(1);
        EXPECT_FLOAT_EQ(engine::QualitySettings::lodBias(), 15.0f) << load;
    }
}

// Without a node of its own the ring lives around the hub hero's pelvis, taken up as soon as there is a hero.
TEST_F(Ambience, CitizensLiveAroundTheHubHerosPelvisByDefault)
{
    auto& hub = Make("GameManager").AddComponent<GameManager>();
    auto& manager = Make("Citizens").AddComponent<CitizenManager>();
    StepFrames(1);
    // A hub without a hero leaves the centre empty; the manager must look again in later frames,
    // not just in its first.
    EXPECT_EQ(manager.player.Get(), nullptr);

    engine::SceneObject& hero = Make("Hero");
    engine::SceneObject& pelvis = Make("pevis");
    pelvis.transform().SetParent(&hero.transform());
    auto& glue = hero.AddComponent<vPlayerController>();
    glue.pevis = pelvis.transform();
    hub.player = glue;
    StepFrames(1);
    EXPECT_EQ(manager.player.Get(), &pelvis.transform());
}

// The zone sets its living enemies on the first "Player" to step in, once; other bodies leave them be.
TEST_F(Ambience, AnEnemyZoneSetsItsEnemiesOnThePlayerOnce)
{
    // Bodies start 10 units out, clear of the zone at the origin, so that moving one to the origin
    // is what counts as stepping in.
    const auto body = [&](const std::string& name, const std::string& tag) -> engine::SceneObject& {
        return MakeBody(name, tag, {10, 0, 0});
    };
    engine::SceneObject& zone = Make("Zone");
    zone.AddComponent<engine::SphereCollider>().SetIsTrigger(true);
    auto& trigger = zone.AddComponent<EnemyTrigger>();
    auto* alive = Enemy("Alive").GetComponent<TpMeleeAI>();
    auto* dead = Enemy("Dead").GetComponent<TpMeleeAI>();
    trigger.enemies = {alive, dead};
    engine::SceneObject& hero = body("Hero", "Player");
    engine::SceneObject& citizen = body("Citizen", "Untagged");
    StepFrames(2);
    // Killed while already on the zone's list, so the zone must check for life when it fires, not
    // when the list is set.
    dead->ChangeHealth(-1000);

    // The citizen enters first to show that a body without the tag neither sets off the zone nor
    // uses up its single firing.
    citizen.transform().SetPosition({0, 0, 0});
    StepFrames(3);
    EXPECT_EQ(alive->currentTarget(), nullptr);
    hero.transform().SetPosition({0, 0, 0});
    StepFrames(3);
    EXPECT_EQ(alive->currentTarget(), &hero.transform());
    EXPECT_EQ(dead->currentTarget(), nullptr);

    // Out and in again, after the enemy let go: no second call.
    alive->SetCurrentTarget(nullptr);
    hero.transform().SetPosition({10, 0, 0});
    StepFrames(3);
    hero.transform().SetPosition({0, 0, 0});
    StepFrames(3);
    EXPECT_EQ(alive->currentTarget(), nullptr);
}

} // namespace
