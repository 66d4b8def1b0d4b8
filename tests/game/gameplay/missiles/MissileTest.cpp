/*
 * Flies the plain missile and checks its path, turn rate, lifetime, choice of target and handling
 * of contacts. Launch takes a copy from the pool, and the world's counter counts physics steps and
 * records the watched missile's position. Movement goes by physics steps of 0.02 s, so results are
 * expected to agree whatever the frame rate. A flight ends with an impact effect and the copy's
 * return to the pool, from where the next launch may reuse it.
 */
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Physics.h"
#include "tests/game/gameplay/missiles/MissileWorld.h"

#include <cmath>
#include <vector>

ZK_REFLECT(missile_test::StepCounter, engine::Behaviour);

namespace
{

using engine::Quaternion;
using engine::Vector3;
using missile_test::MissileWorld;

class Missiles : public MissileWorld
{
};

// A missile launched along +z at a target 30 m ahead, flown at `fps`: its path per step and the step of the hit.
struct Flight
{
    std::vector<Vector3> path; // one entry per physics step, while it flies
    // Stays at -1 until the target has lost points, which is also what keeps the flight loop
    // running.
    int hitStep = -1;
    float hpLeft = 0;
};

TEST_F(Missiles, AHomingMissileFliesOneAndAHalfMetresAStepAndHitsATarget30MAheadOnStep25AtAnyFrameRate)
{
    std::vector<Flight> flights;
    for (const double fps : {30.0, 60.0, 120.0})
    {
        engine::SceneObject& target = Target({0.3f, 0, 30});
        StepFrames(1, 1 / fps);
        const int start = Steps();
        MissileScript& m = Launch();
        counter->watch = m.transform();
        // The counter is shared by the three flights, so the positions of the previous one are
        // dropped before this one is recorded.
        counter->path.clear();
        Flight f;
        auto& hp = *target.GetComponent<HitPoint>();
        // The limit of 60 steps ends the loop if the missile misses; hitStep then stays at -1 and
        // fails the check below.
        while (Steps() - start < 60 && f.hitStep < 0)
        {
            StepFrames(1, 1 / fps);
            if (hp.CurrentPoint < hp.MaxHitPoint) f.hitStep = Steps() - start;
        }
        f.hpLeft = hp.CurrentPoint;
        f.path = counter->path;
        EXPECT_FALSE(pool->IsSpawned(m.transform())) << fps << " fps: the missile went back to the pool";
        EXPECT_FLOAT_EQ(hp.hitRatio, 0.9f);
        flights.push_back(f);
        // The old target has to go before the next launch, or the missile would have two to choose
        // from.
        engine::Destroy(target);
        StepFrames(1, 1 / fps);
    }
    for (const Flight& f : flights)
    {
        // 30 m at 1.2 m a step is 25 steps. At 30 fps a frame can hold two steps, so the hit may
        // be noticed one step late.
        EXPECT_NEAR(f.hitStep, 25, 1);
        EXPECT_FLOAT_EQ(f.hpLeft, 90);
        ASSERT_GE(f.path.size(), 3u);
        EXPECT_NEAR(Vector3::Distance(f.path[1], f.path[2]), 1.2f, 1e-3f); // 60 m/s at a 0.02 s step
    }
    // The sizes are asserted first because the loop below indexes all three paths with the same i.
    ASSERT_EQ(flights[0].path.size(), flights[1].path.size());
    ASSERT_EQ(flights[0].path.size(), flights[2].path.size());
    for (size_t i = 0; i < flights[0].path.size(); ++i)
    {
        EXPECT_LT(Vector3::Distance(flights[0].path[i], flights[1].path[i]), 1e-4f) << "step " << i;
        EXPECT_LT(Vector3::Distance(flights[0].path[i], flights[2].path[i]), 1e-4f) << "step " << i;
    }
}

TEST_F(Missiles, ATurnIsAtMost3Point6DegreesAStep)
{
    Target({30, 0, 0}); // 90 degrees off the launch heading
    MissileScript& m = Launch();
    StepFrames(1);
    Quaternion last = m.transform().rotation();
    float turned = 0;
    for (int i = 0; i < 20; ++i)
    {
        // A frame as long as a physics step gives one step of turning per comparison.
        StepFrames(1, 0.02);
        const float step = Quaternion::Angle(last, m.transform().rotation());
        EXPECT_LE(step, 3.6f + 1e-3f);
        turned += step;
        last = m.transform().rotation();
    }
    // Twenty steps at the full 3.6 degrees make 72, so more than 60 leaves little room for a
    // slower turn.
    EXPECT_GT(turned, 60); // it does turn, at the full rate
}

TEST_F(Missiles, WithoutATargetItFliesStraightAndReturnsToThePoolOnceItsAgePasses10Seconds)
{
    MissileScript& m = Launch({0, 50, 0});
    StepSeconds(9.9);
    EXPECT_TRUE(pool->IsSpawned(m.transform()));
    EXPECT_NEAR(m.transform().position().x, 0, 1e-4f);
    EXPECT_NEAR(m.transform().position().y, 50, 1e-4f);
    // The age goes from 9.9 to 10.1 s. Running out of time also shows an impact, just as a hit
    // does.
    StepSeconds(0.2);
    EXPECT_FALSE(pool->IsSpawned(m.transform()));
    EXPECT_EQ(Spawned("YellowRocketImpact"), 1);
}

TEST_F(Missiles, ThePlayerAndOtherMissilesArePassedThroughWithoutDamage)
{
    Target({0, 0, 6}, "Player");
    engine::SceneObject& other = Target({0, 0, 12}, "Missile");
    engine::SceneObject& enemy = Target({0, 0, 24});
    MissileScript& m = Launch();
    m.typeOfTarget = TargetType::targetFerstEnemy;
    // At 60 m/s this covers 36 m, enough to pass the objects at 6 and 12 m and reach the enemy at
    // 24 m.
    StepSeconds(0.6);
    EXPECT_FLOAT_EQ(other.GetComponent<HitPoint>()->CurrentPoint, 100);
    EXPECT_FLOAT_EQ(enemy.GetComponent<HitPoint>()->CurrentPoint, 90);
    // A single impact means that neither of the objects passed through set one off.
    EXPECT_EQ(Spawned("YellowRocketImpact"), 1);
}

TEST_F(Missiles, NearestTargetingTakesTheBandInclusiveAndKeepsItsCandidateWhenTheBandEmpties)
{
    engine::SceneObject& atMin = Target({0, 20, 10});
    engine::SceneObject& atMax = Target({0, 20, -40});
    Target({0, 20, 5}); // nearer than the band
    MissileScript& m = Launch({0, 20, 0});
    m.typeOfTarget = TargetType::targetNearestEnemy;
    m.minDistance = 10;
    m.maxDistance = 40;
    // The search is called directly with no frame stepped, so the distances are exactly 10, 40 and
    // 5 m. The one at 5 m is nearest but below the minimum.
    m.TargetNearestEnemy(10, 40);
    EXPECT_EQ(m.SelectedTarget.Get(), &atMin);
    atMin.SetActive(false);
    m.TargetNearestEnemy(10, 40);
    EXPECT_EQ(m.SelectedTarget.Get(), &atMax);
    atMax.transform().SetPosition({0, 20, -40.5f}); // out of the band: the candidate stays
    m.TargetNearestEnemy(10, 40);
    EXPECT_EQ(m.SelectedTarget.Get(), &atMax);
}

TEST_F(Missiles, TwoContactsInOneStepGiveOneDamageOneImpactAndOneReturnAndARespawnFliesAgain)
{
    engine::SceneObject& a = Target({-0.3f, 0, 10});
    engine::SceneObject& b = Target({0.3f, 0, 10});
    MissileScript& m = Launch();
    StepSeconds(0.3);
    // Either target may be the one that takes the damage, so the losses are added up: 10 means one
    // hit, 20 would mean two.
    const float total =
        (100 - a.GetComponent<HitPoint>()->CurrentPoint) + (100 - b.GetComponent<HitPoint>()->CurrentPoint);
    EXPECT_FLOAT_EQ(total, 10);
    EXPECT_EQ(Spawned("YellowRocketImpact"), 1);
    EXPECT_FALSE(pool->IsSpawned(m.transform()));
    EXPECT_EQ(log().Count("not spawned"), 0) << ::testing::PrintToString(log().Lines());
    EXPECT_TRUE(m.activate); // the guard holds while parked

    // The spawn hook clears the guard, the target and the age: the reused copy hits again.
    engine::Destroy(a);
    MissileScript& again = Launch();
    EXPECT_EQ(&again, &m);
    EXPECT_FALSE(again.activate);
    EXPECT_EQ(again.time, 0);
    // This target may already have lost 10 points in the first flight, so the check compares with
    // its present value.
    const float before = b.GetComponent<HitPoint>()->CurrentPoint;
    StepSeconds(0.3);
    EXPECT_FLOAT_EQ(b.GetComponent<HitPoint>()->CurrentPoint, before - 10);
}

} // namespace
