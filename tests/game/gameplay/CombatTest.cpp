/*
 * Drives the hero's combat system in a small simulated scene by calling its methods or pressing
 * keys, then reads the lock, the bodies, the rope and the clock. Enemies are placed relative to
 * the hero and listed with the hub, where the target search finds them. The lock it takes then
 * feeds the lunge, the air attack and the pull skill, so the enemy comes first and the attack
 * last. Destroyed objects go at a frame's end, hence the extra step after a destroy.
 */
#include "addons/controller/TpCamera.h"
#include "addons/controller/TpController.h"
#include "addons/controller/TpMeleeAI.h"
#include "addons/pools/SpawnPool.h"
#include "engine/animation/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/media/TrailRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/AutoDespawn.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/HudButtons.h"
#include "game/gameplay/kxSpringRope.h"
#include "game/gameplay/vCustomCombatSystem.h"
#include "tests/game/gameplay/RopeHeroWorld.h"

#include <set>

namespace
{

using engine::Vector3;
using Key = GameInput::LISTKEY;

class Combat : public rope_hero_test::RopeHeroWorld
{
protected:
    Combat() : combat(*hero->GetComponent<vCustomCombatSystem>())
    {
        lockOn = &Make("LockOn").AddComponent<addons::controller::LockOn>();
        hub->lockOnTarget = &lockOn->gameObject();
        hub->level = 1;
    }

    // An enemy `distance` m ahead of the hero (+z), listed with the hub; with the template AI when `ai`.
    engine::SceneObject& Enemy(float distance, bool ai = false, float side = 0)
    {
        engine::SceneObject& enemy = Make("Enemy" + std::to_string(hub->listEnemies.size()));
        // World axes, measured from where the hero stands now: a negative distance puts the enemy
        // behind him, and moving the hero later changes the gap.
        enemy.transform().SetPosition(hero->transform().position() + Vector3{side, 0, distance});
        if (ai)
            enemy.AddComponent<addons::controller::TpMeleeAI>();
        else
            enemy.AddComponent<addons::controller::TpHealth>();
        enemy.AddComponent<addons::controller::LockTarget>();
        hub->AddEnemies(enemy);
        return enemy;
    }

    // The hero held still in the air.
    void Airborne()
    {
        // Gravity would otherwise pull him down during the half second below.
        cc->body()->SetIsKinematic(true);
        hero->transform().SetPosition({0, 10, 0});
        StepSeconds(0.5); // the animator settles in its airborne state
        ASSERT_FALSE(cc->isGrounded);
    }

    vCustomCombatSystem& combat;
    addons::controller::LockOn* lockOn = nullptr;
};

TEST_F(Combat, LockTakesTheNearestLivingEnemyInRange)
{
    combat.FindNearestTarget(15);
    EXPECT_EQ(combat.tmpattackID, 0);
    EXPECT_EQ(combat.currentTarget.Get(), nullptr);

    engine::SceneObject& never = Enemy(15); // the range is exclusive
    combat.FindNearestTarget(15);
    EXPECT_EQ(combat.currentTarget.Get(), nullptr);
    engine::SceneObject& far = Enemy(12);
    engine::SceneObject& near = Enemy(10, false, 0.0f);
    // At equal distance the earlier entry wins, so a later one must be strictly nearer to replace
    // it.
    engine::SceneObject& tie = Enemy(-10); // behind, same distance, later in the list
    combat.FindNearestTarget(15);
    EXPECT_EQ(combat.currentTarget.Get(), &near.transform());
    EXPECT_EQ(lockOn->FollowTarget(), near.GetComponent<addons::controller::LockTarget>());
    near.GetComponent<addons::controller::TpHealth>()->ChangeHealth(-1000);
    combat.FindNearestTarget(15);
    EXPECT_EQ(combat.currentTarget.Get(), &tie.transform()); // the dead one is skipped
    engine::Destroy(&tie);
    StepFrames(1);
    combat.FindNearestTarget(15); // prunes the gone entry, nothing more
    EXPECT_EQ(hub->listEnemies.size(), 3u);
    // The search that meets a gone entry stops at removing it, so a new lock needs this second
    // one. The dead enemy still has its entry but is passed over, which leaves the one at 12 m.
    combat.FindNearestTarget(15);
    EXPECT_EQ(combat.currentTarget.Get(), &far.transform());
    (void)never;
}

// Up to and including 4 m the search opens a combo and draws 0, 7 or 8; beyond that it draws 9 or
// 6 with no combo.
TEST_F(Combat, AttackIdByDistance)
{
    engine::SceneObject& enemy = Enemy(4.0f);
    combat.FindNearestTarget(15);
    EXPECT_TRUE(combat.combo);
    std::set<int> drawn;
    for (int i = 0; i < 60; ++i)
    {
        const int nearId = combat.tmpattackID;
        drawn.insert(nearId);
        combat.FindNearestTarget(15);
        EXPECT_EQ(combat.tmpattackID, nearId); // kept until the combo ends
        combat.EndCombo();
        combat.FindNearestTarget(15);
    }
    // If the three ids are equally likely, the chance that 60 draws miss one is about 3 *
    // (2/3)^60, under one in a billion.
    EXPECT_EQ(drawn, (std::set<int>{0, 7, 8}));

    // The combo from the last pass is still open, so leaving the 4 m reach must drop its id
    // without EndCombo.
    enemy.transform().SetPosition(hero->transform().position() + Vector3{0, 0, 4.01f});
    engine::Random::Seed(22);
    int nine = 0;
    for (int i = 0; i < 10000; ++i)
    {
        // A far id is drawn anew by each search; a kept one would make the share of nines 0 or 1.
        combat.FindNearestTarget(15);
        ASSERT_TRUE(combat.tmpattackID == 9 || combat.tmpattackID == 6);
        nine += combat.tmpattackID == 9;
    }
    EXPECT_FALSE(combat.combo);
    // One standard deviation is sqrt(0.4 * 0.6 / 10000), about 0.005, so 0.02 allows four; the
    // fixed seed makes the result repeatable.
    EXPECT_NEAR(nine / 10000.0, 0.4, 0.02);
}

TEST_F(Combat, SkillOneButtonNeedsLevelAndMiddleDistance)
{
    const struct
    {
        float distance;
        int level;
        // Both ends of the 3 m to 8 m span are exclusive. The last row lies inside it and fails on
        // level alone.
        bool shown;
    } cases[] = {{3, 3, false}, {3.01f, 3, true}, {7.99f, 3, true}, {8, 3, false}, {5, 2, false}};
    engine::SceneObject& enemy = Enemy(5);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.distance);
        hub->level = c.level;
        enemy.transform().SetPosition(hero->transform().position() + Vector3{0, 0, c.distance});
        StepFrames(1);
        EXPECT_EQ(btSkill1->activeSelf(), c.shown);
    }
}

TEST_F(Combat, LungeClosesOnTheLockAtEveryRate)
{
    for (const int fps : {30, 60, 120})
    {
        SCOPED_TRACE(fps);
        // Drops the entry of the enemy destroyed in the previous pass; a gone entry would cost a
        // search that yields no lock.
        hub->listEnemies.clear();
        cc->body()->SetIsKinematic(true); // only the lunge moves the hero
        hero->transform().SetPosition({0, 0, 0});
        engine::SceneObject& enemy = Enemy(10);
        StepFrames(1, 1.0 / fps);
        combat.OnStartAttack();
        StepSeconds(0.5, 1.0 / fps);
        // The lunge aims 0.1 m short of the enemy, so 9.9 of the 10 m are to be covered. After
        // half a second less than 2 percent, 0.198 m, may be left, and a gap above 0 means the
        // hero has not passed the stopping point.
        const float gap = Vector3::Distance(hero->transform().position(), enemy.transform().position()) - 0.1f;
        EXPECT_LT(gap, 0.02f * 9.9f);
        EXPECT_GT(gap, 0.0f);
        combat.OnEndAttack();
        engine::Destroy(&enemy);
        StepFrames(1, 1.0 / fps);
    }
}

TEST_F(Combat, DestroyedLockGetsNoLunge)
{
    cc->body()->SetIsKinematic(true);
    engine::SceneObject& enemy = Enemy(10);
    StepFrames(1);
    combat.OnStartAttack();
    engine::Destroy(&enemy);
    StepFrames(1); // gone at the frame's end
    // Taken after the enemy is gone, since the hero may still move in the frame that removes it.
    const Vector3 before = hero->transform().position();
    StepFrames(10);
    EXPECT_EQ(hero->transform().position(), before);
}

TEST_F(Combat, AirAttackFromLevelFive)
{
    Airborne();
    // Placed after Airborne so that the enemy hangs at the hero's height, 10 m up and 12 m ahead.
    engine::SceneObject& enemy = Enemy(12, true);
    auto& ai = *enemy.GetComponent<addons::controller::TpMeleeAI>();
    hub->level = 4;
    Press(Key::ATTACK);
    StepFrames(3);
    EXPECT_TRUE(input->GetKeyPress(Key::ATTACK)); // not read at level 4
    EXPECT_FALSE(combat.airAttackRunning());
    // The unread press would otherwise still be waiting when the level rises.
    input->ResetAllKey();

    hub->level = 5;
    Press(Key::ATTACK);
    StepFrames(1);
    ASSERT_TRUE(combat.airAttackRunning());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
    // The fixed step shrinks with the time scale, 0.02 * 0.5 = 0.01, so the number of physics
    // steps per real second stays the same.
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.01f);
    EXPECT_FALSE(ai.stateMachineActive());
    ASSERT_GT(RunUntil([&] { return combat.springRope->isOnAction; }, 1), 0);
    ASSERT_GT(RunUntil([&] { return !combat.airAttackRunning(); }, 2), 0);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
    EXPECT_TRUE(ai.stateMachineActive());
    // Airborne made the body kinematic, so false here shows that the end of the attack releases
    // it.
    EXPECT_FALSE(cc->body()->isKinematic());
    EXPECT_FALSE(cc->disableCheckGround);
    const Vector3 flat = enemy.transform().position() - hero->transform().position();
    EXPECT_NEAR(flat.magnitude(), 0.1f, 0.05f);
}

TEST_F(Combat, AirAttackWhoseTargetGoesEndsFree)
{
    Airborne();
    hub->level = 5;
    engine::SceneObject& enemy = Enemy(12, true);
    Press(Key::ATTACK);
    StepFrames(1);
    ASSERT_TRUE(combat.airAttackRunning());
    // Destroyed in mid-attack, while time is slowed: the clock, the body and the ground check must
    // come back although no target is left to reach.
    engine::Destroy(&enemy);
    ASSERT_GT(RunUntil([&] { return !combat.airAttackRunning(); }, 1), 0);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
    EXPECT_FALSE(cc->body()->isKinematic());
    EXPECT_FALSE(cc->disableCheckGround);
}

TEST_F(Combat, SkillOnePullsTheLockAndHoldsIt)
{
    engine::SceneObject& enemy = Enemy(5, true, 1);
    StepFrames(1);
    ASSERT_EQ(combat.currentTarget.Get(), &enemy.transform());
    // Called at level 1: the level gates the button, not the skill itself.
    combat.TriggerSkill1();
    const Vector3 ahead = hero->transform().position() + hero->transform().forward() * 6.0f;
    EXPECT_LT(Vector3::Distance(enemy.transform().position(), ahead), 1e-4f);
    EXPECT_TRUE(enemy.GetComponent<addons::controller::TpHealth>()->isDead());
    EXPECT_TRUE(combat.targetStay);
    EXPECT_TRUE(cc->body()->isKinematic());
    Enemy(2); // closer, yet the lock stays
    // The locked enemy is dead and 6 m off, so a normal search would pass it over for the living
    // one at 2 m. While targetStay is set the lock holds.
    StepFrames(2);
    EXPECT_EQ(combat.currentTarget.Get(), &enemy.transform());
    combat.OnSkill1ThrowRope();
    EXPECT_FLOAT_EQ(combat.springRope->ropeSpeed, 50);
    EXPECT_EQ(lockOn->FollowTarget(), nullptr);
    combat.Onskill1ReleaseRope();
    combat.OnEndSkill1();
    EXPECT_FALSE(combat.targetStay);
    EXPECT_FALSE(cc->body()->isKinematic());
    // A dead lock gets no second pull.
    combat.currentTarget = enemy.transform();
    log().Clear();
    combat.TriggerSkill1();
    EXPECT_FALSE(log().Contains("skill 1"));
}

TEST_F(Combat, SkillTwoSpawnsItsEffectAndStartsTheCooldown)
{
    ASSERT_TRUE(BuildFromJson(R"({"objects": [
        {"name": "Skill2Effect", "active": false, "components": [{"type": "AutoDespawn"}]},
        {"name": "Pool", "components": [{"type": "SpawnPool", "fields": {"items": [{"prefab": {"ref": "Skill2Effect"}}]}}]}]})"));
    auto& button = Make("btSkill2").AddComponent<ButtonSkill2>();
    hub->btSkill2 = &button;
    ASSERT_TRUE(button.isReady);
    combat.TriggerSkill2();
    EXPECT_FALSE(button.isReady); // the cooldown runs
    auto* pool = addons::pools::PoolManager::Find("Citizen");
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->SpawnedCount("Skill2Effect"), 1);
    EXPECT_TRUE(log().Contains("skill 2"));
    const auto effects = engine::FindAll<AutoDespawn>();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_LT(
        Vector3::Distance(effects[0]->transform().position(), hero->transform().position() + Vector3{0, 0.03f, 0}),
        1e-4f);
    EXPECT_TRUE(effects[0]->IsInvoking("Despawn"));
}

TEST_F(Combat, TrashCanFliesAtOneHundredAtEveryRate)
{
    std::vector<std::vector<Vector3>> flights;
    for (const int fps : {30, 60, 120})
    {
        SCOPED_TRACE(fps);
        const double frame = 1.0 / fps;
        hub->listEnemies.clear();
        engine::SceneObject& enemy = Enemy(30);
        StepFrames(1, frame);
        combat.Attack9ThrowRope();
        EXPECT_TRUE(combat.springRope->isOnAction);
        EXPECT_FLOAT_EQ(combat.springRope->ropeSpeed, 3);
        StepSeconds(1, frame);
        combat.OnThrowTrash();
        engine::Rigidbody& can = *combat.trashCan->GetComponent<engine::Rigidbody>();
        EXPECT_EQ(combat.trashCan->transform().parent(), nullptr);
        std::vector<Vector3> flight;
        // The rate under test governs the rope and the throw, but the flight is sampled in frames
        // as long as one physics step, so the three runs can be compared. At 100 m/s a 0.02 s
        // frame moves the can about 2 m.
        const float step = engine::Time::fixedDeltaTime();
        for (int i = 0; i < 5; ++i)
        {
            const int before = engine::Time::frameCount();
            const Vector3 p = combat.trashCan->transform().position();
            StepFrames(1, step); // one physics step per frame
            ASSERT_EQ(engine::Time::frameCount(), before + 1);
            flight.push_back(combat.trashCan->transform().position() - p);
        }
        EXPECT_NEAR(can.velocity().magnitude(), 100, 2);
        flights.push_back(flight);
        engine::Destroy(&enemy);
        StepFrames(1, frame);
    }
    for (size_t r = 1; r < flights.size(); ++r)
        for (size_t i = 0; i < flights[0].size(); ++i)
            EXPECT_LT(Vector3::Distance(flights[0][i], flights[r][i]), 1e-3f) << r << " " << i;
}

TEST_F(Combat, TrashCanStopsAtAWall)
{
    auto& wall = Make("Wall").AddComponent<engine::BoxCollider>();
    wall.transform().SetPosition({0, 1, 12});
    // The wall is 0.2 m thick and the can covers about 2 m per 0.02 s step, so a check made just
    // at the end of each step could find it already on the far side.
    wall.SetSize({20, 20, 0.2f});
    Enemy(30);
    StepFrames(1);
    combat.Attack9ThrowRope();
    StepSeconds(1);
    combat.OnThrowTrash();
    StepSeconds(1);
    EXPECT_LT(combat.trashCan->transform().position().z, 12);
}

TEST_F(Combat, GlideHoldsTheFallSpeedLimit)
{
    Press(Key::FLY);
    StepFrames(1);
    EXPECT_FLOAT_EQ(cc->fallSpeedLimit, -5);
    EXPECT_TRUE(cc->animator()->GetBool("IsFly"));
    EXPECT_TRUE(combat.trailL->gameObject().activeSelf());
    GameInput::OnButtonUp(Key::FLY);
    StepFrames(1);
    EXPECT_FLOAT_EQ(cc->fallSpeedLimit, -18);
    EXPECT_FALSE(cc->animator()->GetBool("IsFly"));
    EXPECT_FALSE(combat.trailR->gameObject().activeSelf());
}

TEST_F(Combat, ExplosionPushesBodiesInReachOnItsLayers)
{
    const auto crate = [&](const Vector3& at, int layer) -> engine::Rigidbody&
    {
        engine::SceneObject& o = Make("Crate");
        o.SetLayer(layer);
        o.transform().SetPosition(at);
        o.AddComponent<engine::BoxCollider>();
        auto& body = o.AddComponent<engine::Rigidbody>();
        // With gravity off an untouched crate keeps a velocity of exactly zero, which the last two
        // checks rely on.
        body.SetUseGravity(false);
        return body;
    };
    engine::Rigidbody& near = crate({50, 1, 0}, 0);
    engine::Rigidbody& far = crate({60, 1, 0}, 0);
    // About 2.8 m from the centre, within the reach of 5, so the layer mask alone spares it. The
    // far crate is on the right layer but 12 m away.
    engine::Rigidbody& masked = crate({50, 1, 2}, 4);
    vCustomCombatSystem::Explosion({48, 1, 0}, 5, 1000, 1 << 0);
    StepFrames(2);
    EXPECT_GT(near.velocity().x, 0.1f);
    EXPECT_EQ(far.velocity(), Vector3::zero());
    EXPECT_EQ(masked.velocity(), Vector3::zero());
}

} // namespace
