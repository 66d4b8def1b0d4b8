/*
 * Flies each special missile form and checks what sets it apart, then does the same for the
 * spawner, the turret, the hit points and the tank. A flight test fills in a template, hands it to
 * MakePool and takes a copy with Fly. It then steps time and reads the copy's fields, the number
 * of live objects by name, or whether the pool still counts the copy as spawned. Names ending in
 * "(Clone)" belong to created copies, which keeps them apart from their templates.
 */
#include "game/gameplay/missiles/MissileForms.h"

#include "engine/core/Reflection.h"
#include "engine/input/InputSystem.h"
#include "engine/media/TextMesh.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/gameplay/missiles/DemoScripts.h"
#include "game/gameplay/missiles/Enemy.h"
#include "game/gameplay/missiles/MissileSpawner.h"
#include "tests/game/gameplay/missiles/MissileWorld.h"

#include <vector>

namespace
{

using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;

// Counts the deaths HitPoint reports.
class CountedEnemy final : public Enemy
{
public:
    int deaths = 0;
    // The death is only counted and the object stays, so that later hits can be reported as well.
    void Dead() override { ++deaths; }
};
ZK_REFLECT(CountedEnemy, Enemy);

// Parts are made in the prototype scene, where the searches for live components do not find them.
// That is why a test can expect no spawner or text at all while a template of it exists.
class MissileForms : public missile_test::MissileWorld
{
protected:
    // A plain template that the forms create.
    SceneObject& Part(const std::string& name) { return engine().CreateObject(name, &engine().prototypeScene()); }
    // Inactive objects are left out and the name has to match in full. The callback returns true
    // to keep the walk going.
    int Live(const std::string& name)
    {
        int n = 0;
        engine().ForEachObject(
            [&](SceneObject& o)
            {
                n += o.activeInHierarchy() && o.name() == name;
                return true;
            });
        return n;
    }
    // A copy of the form from its own pool.
    template <class T> T& Fly(SceneObject& form, const Vector3& at = {0, 50, 0})
    {
        // The pool looks the form up by its template's name, so the form must have been given to
        // MakePool first and must carry a T.
        return *pool->Spawn(form.name(), at, Quaternion::identity())->GetComponent<T>();
    }
};

TEST_F(MissileForms, ACarrierReleasesOnlyInsideItsWindowAndMirrorsItsAngle)
{
    SceneObject& carrier = MakeMissileTemplate<Carrier>("Carrier");
    SceneObject& bomblet = Part("Bomblet");
    auto& c = *carrier.GetComponent<Carrier>();
    c.carrierSpawn = bomblet;
    c.spawAngle = {0, 30, 0};
    c.mirror = true;
    MakePool({&carrier, impact});
    Carrier& flying = Fly<Carrier>(carrier);
    EXPECT_FLOAT_EQ(flying.spawnCarrierTime, 6); // the window ends 5 s after it opens
    std::vector<float> ages;
    std::vector<float> yaws;
    // Eight seconds run past the end of the window at 6 s, so a late release would be caught.
    for (int frame = 0; frame < 60 * 8; ++frame)
    {
        const int before = Live("Bomblet(Clone)");
        StepFrames(1);
        if (Live("Bomblet(Clone)") == before) continue;
        ages.push_back(flying.time);
        // The last match of the walk is taken as the newest bomblet, which relies on objects being
        // visited in the order they were created.
        engine::SceneObject* last = nullptr;
        engine().ForEachObject(
            [&](SceneObject& o)
            {
                if (o.name() == "Bomblet(Clone)") last = &o;
                return true;
            });
        // Euler angles may read 330 for a turn of -30; the difference from 0 brings them into a
        // signed range.
        yaws.push_back(engine::Mathf::DeltaAngle(0, last->transform().eulerAngles().y));
    }
    ASSERT_GE(ages.size(), 5u);
    EXPECT_GE(ages.front(), 1);
    EXPECT_LE(ages.back(), 6.0f + 0.02f);
    // The releases alternate, starting with the angle as set: 30, -30, 30 and so on.
    for (size_t i = 0; i < yaws.size(); ++i)
        EXPECT_NEAR(yaws[i], i % 2 == 0 ? 30 : -30, 1e-3f);
}

TEST_F(MissileForms, AJavelinBrakesDropsThenDartsAndIsKinematicOnlyFrom1Point5To1Point6SecondsAfter)
{
    SceneObject& javelin = MakeMissileTemplate<JavelinMissile>("Javelin");
    auto& j = *javelin.GetComponent<JavelinMissile>();
    j.startSpeed = 10; // below MaxSpeed: the braking acts
    j.timeInactive = 1;
    MakePool({&javelin, impact});
    JavelinMissile& flying = Fly<JavelinMissile>(javelin);
    auto& body = *flying.GetComponent<engine::Rigidbody>();
    // The two waits put the braking between 0.45 and 0.55 s after launch.
    StepSeconds(0.45);
    EXPECT_FALSE(flying.braked);
    EXPECT_LT(flying.currentSpeed, 10);
    StepSeconds(0.1);
    ASSERT_TRUE(flying.braked);
    // During the drop gravity is on and the turn rate low. Once the inactive second is over,
    // gravity goes off and the rate rises to 180.
    EXPECT_TRUE(body.useGravity());
    EXPECT_FLOAT_EQ(flying.turnSpeed, 50);
    std::vector<float> kinematicAt;
    while (flying.temporalTime < 3)
    {
        // Frames of 0.01 s are shorter than a physics step, so no switch of the body goes unseen.
        StepFrames(1, 0.01);
        if (body.isKinematic()) kinematicAt.push_back(flying.temporalTime);
        if (flying.temporalTime > 1.05f)
        {
            EXPECT_FALSE(body.useGravity());
            EXPECT_FLOAT_EQ(flying.turnSpeed, 180);
        }
    }
    ASSERT_FALSE(kinematicAt.empty());
    // Switched per physics step (0.02 s), read per frame.
    EXPECT_GE(kinematicAt.front(), 2.5f - 0.021f);
    EXPECT_LE(kinematicAt.back(), 2.6f + 0.021f);
    EXPECT_FALSE(body.isKinematic());
    EXPECT_GT(flying.currentSpeed, 0);
}

TEST_F(MissileForms, ALowFlyerKeepsItsHeightOverGroundAndSinksWhereThereIsNone)
{
    SceneObject& low = MakeMissileTemplate<LowFlyMissile>("LowFly");
    // The ground's top is at y 0.5, so a missile at 1.5 is 1 m above it. That is within the 2 m,
    // and it keeps its height and does not climb to 2 m.
    low.GetComponent<LowFlyMissile>()->distanceToGround = 2;
    MakePool({&low, impact});
    SceneObject& ground = Make("Ground");
    ground.transform().SetPosition({0, 0, 20});
    ground.AddComponent<engine::BoxCollider>().SetSize({10, 1, 60});
    LowFlyMissile& over = Fly<LowFlyMissile>(low, {0, 1.5f, 0});
    StepSeconds(0.5);
    EXPECT_NEAR(over.transform().position().y, 1.5f, 1e-3f);
    EXPECT_GT(over.transform().position().z, 20);

    // The ground reaches only 5 m to either side, so at x 50 there is nothing below.
    LowFlyMissile& off = Fly<LowFlyMissile>(low, {50, 1.5f, 0});
    StepSeconds(0.5);
    EXPECT_NEAR(off.transform().position().y, 1.5f - 5, 0.25f); // 10 m/s down
}

TEST_F(MissileForms, ARacemeScattersItsCopiesOnceAndEnds)
{
    SceneObject& raceme = MakeMissileTemplate<RacemeMissile>("Raceme");
    raceme.GetComponent<RacemeMissile>()->missile = Part("Shard");
    MakePool({&raceme, impact});
    RacemeMissile& flying = Fly<RacemeMissile>(raceme);
    // The scatter has to fall between 0.9 and 1.1 s. The further second afterwards shows that it
    // does not repeat.
    StepSeconds(0.9);
    EXPECT_EQ(Live("Shard(Clone)"), 0);
    StepSeconds(0.2);
    EXPECT_EQ(Live("Shard(Clone)"), 10);
    EXPECT_FALSE(pool->IsSpawned(flying.transform()));
    StepSeconds(1);
    EXPECT_EQ(Live("Shard(Clone)"), 10);
}

TEST_F(MissileForms, ARicochetPlacesTheNextSpawnerUnlessItIsOnItsLastJump)
{
    SceneObject& ricochet = MakeMissileTemplate<Ricochet>("Ricochet");
    SceneObject& spawner = Part("Spawner");
    spawner.AddComponent<MissileSpawner>().spawnTicTime = 10; // stays for the look
    ricochet.GetComponent<Ricochet>()->missileSpawner = spawner;
    MakePool({&ricochet, impact});
    for (const int jumps : {1, 3})
    {
        SceneObject& target = Target({0, 0, 5});
        Ricochet& flying = Fly<Ricochet>(ricochet, {});
        // The count is set on the flying copy before any frame runs, so it is in place when the
        // missile hits.
        flying.numberOfJump = jumps;
        StepSeconds(0.2);
        EXPECT_FLOAT_EQ(target.GetComponent<HitPoint>()->CurrentPoint, 90);
        EXPECT_FALSE(pool->IsSpawned(flying.transform()));
        const auto spawners = engine().FindAll<MissileSpawner>();
        if (jumps == 1)
        {
            EXPECT_TRUE(spawners.empty());
        }
        else
        {
            ASSERT_EQ(spawners.size(), 1u);
            // The next spawner gets one jump fewer, 3 - 1 = 2, which is how the chain comes to an
            // end.
            EXPECT_EQ(spawners[0]->ricochetNumber, 2);
            EXPECT_EQ(flying.missileSpawner.Get(), &spawners[0]->gameObject());
        }
        engine::Destroy(target);
        // After a hit with jumps left the field refers to the placed spawner, so the template is
        // put back before a pooled copy flies again.
        flying.missileSpawner = spawner;
    }
}

TEST_F(MissileForms, ASpawnerLaunchesItsNumberAndRemovesItselfAtTheNextTick)
{
    SceneObject& shell = Part("Shell");
    // Zero comes first because it leaves no shells behind that would add to the count for 2.
    for (const int number : {0, 2})
    {
        SceneObject& s = Make("Launcher");
        // The object stays inactive while its fields are filled in, so the spawner starts with its
        // missile and number already set.
        s.SetActive(false);
        auto& spawner = s.AddComponent<MissileSpawner>();
        spawner.missile = shell;
        spawner.number = number;
        s.SetActive(true);
        StepSeconds(0.05);
        EXPECT_EQ(Live("Launcher"), 1);
        // The wait allows one 0.1 s tick per shell and one more for the removal: with the 0.05 s
        // above, 0.35 s for two shells and 0.15 s for none.
        StepSeconds(0.1 * (number + 1));
        EXPECT_EQ(Live("Shell(Clone)"), number);
        EXPECT_EQ(Live("Launcher"), 0) << number;
    }
}

TEST_F(MissileForms, TheTurretStopsAt44DegreesEitherWay)
{
    SceneObject& turret = Make("Turret");
    turret.AddComponent<Torret>();
    auto& input = engine().Service<engine::InputSystem>();
    for (const float axis : {1.0f, -1.0f})
    {
        input.scripted().SetAxis("Horizontal", axis);
        // Three seconds are enough for the second pass too, which starts at one stop and has to
        // swing 88 degrees to the other.
        StepSeconds(3);
        EXPECT_NEAR(engine::Mathf::DeltaAngle(0, turret.transform().eulerAngles().y), 44 * axis, 1.3f) << axis;
    }
}

TEST_F(MissileForms, HitPointsStopAtZeroAndReportTheDeathOnEveryLaterHit)
{
    SceneObject& target = Target({});
    auto& hp = *target.GetComponent<HitPoint>();
    auto& enemy = target.AddComponent<CountedEnemy>();
    hp.MaxHitPoint = 15;
    SceneObject& bar = Make("Bar");
    bar.AddComponent<engine::RectTransform>();
    hp.CurrentHitPoint = bar.AddComponent<engine::Image>();
    SceneObject& popUp = Part("PopUp");
    SceneObject& label = Part("Label");
    label.transform().SetParent(&popUp.transform(), false);
    label.AddComponent<engine::TextMesh>();
    hp.PopUpPrefab = popUp;
    // The maximum of 15 is set before this first frame, so the points start from it.
    StepFrames(1);
    hp.ApplyDamage(10);
    EXPECT_EQ(enemy.deaths, 0);
    // 15 - 10 leaves 5 of 15, so the bar shrinks to a third of its width and keeps its height.
    EXPECT_NEAR(bar.transform().localScale().x, 1.0f / 3, 1e-5f);
    EXPECT_FLOAT_EQ(bar.transform().localScale().y, 1);
    auto* shown = engine().FindFirst<engine::TextMesh>();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(), "10");
    EXPECT_LE(Vector3::Distance(shown->transform().position(), target.transform().position()), 0.4f + 1e-5f);
    StepSeconds(3.1);
    EXPECT_EQ(engine().FindFirst<engine::TextMesh>(), nullptr); // the pop-up lasts 3 s
    // 5 points are left, so this hit would go to -5; the points stop at 0 and the first death is
    // reported.
    hp.ApplyDamage(10);
    EXPECT_FLOAT_EQ(hp.CurrentPoint, 0);
    EXPECT_FLOAT_EQ(hp.hitRatio, 0);
    hp.ApplyDamage(10);
    EXPECT_FLOAT_EQ(hp.CurrentPoint, 0);
    EXPECT_EQ(enemy.deaths, 2);
}

TEST_F(MissileForms, ATankExplodesOnce)
{
    SceneObject& boom = Part("Boom");
    SceneObject& tank = Make("Tank");
    auto& t = tank.AddComponent<TankEnemy>();
    t.explosion = boom;
    StepFrames(1);
    t.Dead();
    // The second call comes in the same frame, while the tank object still exists, and must not
    // create another explosion.
    t.Dead();
    StepFrames(1);
    EXPECT_EQ(Live("Boom(Clone)"), 1);
    EXPECT_EQ(Live("Tank"), 0);
}

} // namespace
