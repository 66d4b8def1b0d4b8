/*
 * Tests computer-driven fighters that wander between areas, take damage, die and chase a target,
 * and the player's attack against them. Ground comes first in each test, since it supplies the
 * walkable mesh for the walkers' agents. A test then gives a walker waypoints or a target and
 * steps frames; the walker changes its state by itself, and the test reads state, health and
 * position. Events report damage and death, so the tests can count them.
 */
#include "addons/controller/TpMeleeAI.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "tests/addons/controller/ControllerWorld.h"

namespace addons::controller::test
{
namespace
{

using engine::KeyCode;
using engine::Vector3;

class MeleeAI : public ControllerWorld
{
public:
    // A 60 x 60 walkable square on the floor.
    void Ground()
    {
        Floor();
        engine::NavMeshData mesh;
        // Corners at plus and minus 30 give the 60 m square, at y = 0 to match the top of the
        // floor. The one polygon lists all four by index.
        mesh.vertices = {{-30, 0, -30}, {-30, 0, 30}, {30, 0, 30}, {30, 0, -30}};
        mesh.polygons = {{0, 1, 2, 3}};
        Make("NavMesh").AddComponent<engine::NavMeshSurface>().SetData(mesh);
    }
    TpWalkArea& Area(const Vector3& centre, const Vector3& size)
    {
        engine::SceneObject& o = Make("Area");
        o.transform().SetPosition(centre);
        TpWalkArea& a = o.AddComponent<TpWalkArea>();
        a.size = size;
        return a;
    }
    TpMeleeAI& Walker(const Vector3& at, const std::string& name = "Walker")
    {
        engine::SceneObject& o = Make(name);
        o.transform().SetPosition(at);
        // Kinematic, so gravity and pushes do not compete with the agent for the walker's
        // position.
        o.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
        auto& capsule = o.AddComponent<engine::CapsuleCollider>();
        capsule.SetCenter({0, 0.9f, 0});
        capsule.SetRadius(0.3f);
        capsule.SetHeight(1.8f);
        o.AddComponent<engine::NavMeshAgent>();
        return o.AddComponent<TpMeleeAI>();
    }
};

TEST_F(MeleeAI, WalkersReachRandomPointsInTheirWalkAreasAndStopThere)
{
    Ground();
    TpWalkArea& a = Area({-10, 0, 0}, {6, 0, 6});
    TpWalkArea& b = Area({10, 0, 5}, {4, 0, 8});
    TpMeleeAI& ai = Walker({0, 0, 0});
    ai.waypoints = {&a, &b};
    ai.waitSeconds = 1;
    std::vector<Vector3> chosen;
    // At most 3600 frames of 0.02 s, 72 s, so a walker that gets stuck fails the check below
    // instead of hanging the test.
    for (int frame = 0; frame < 60 * 60 && ai.pointsReached() < 4; ++frame)
    {
        Steps(1);
        // A destination stays the same for many frames. It is recorded only when it differs from
        // the last one, and it must lie in the area the walker names at that moment.
        if (ai.state() == TpAIState::Walk && (chosen.empty() || chosen.back() != ai.currentDestination()))
        {
            chosen.push_back(ai.currentDestination());
            ASSERT_TRUE(ai.walkArea()->Contains(ai.currentDestination()));
        }
    }
    ASSERT_EQ(ai.pointsReached(), 4);
    EXPECT_GE(chosen.size(), 4u);
    EXPECT_NE(chosen[0], chosen[1]);
    // Standing still at the last point during the wait.
    EXPECT_EQ(ai.state(), TpAIState::Idle);
    EXPECT_LT(Vector3::Distance(ai.transform().position(), chosen[3]), 0.1f);
    const Vector3 here = ai.transform().position();
    // The loop ended as the fourth point was reached, so half a second is still inside the
    // one-second wait.
    Seconds(0.5);
    EXPECT_EQ(ai.transform().position(), here);
}

TEST_F(MeleeAI, TakesDamageDiesOnceAndNeverMovesAgain)
{
    Ground();
    TpWalkArea& a = Area({10, 0, 0}, {4, 0, 4});
    TpMeleeAI& ai = Walker({0, 0, 0});
    ai.waypoints = {&a};
    int damaged = 0, dead = 0;
    ai.onReceiveDamage.Add([&](const TpDamage&) { ++damaged; });
    ai.onDead.Add(
        [&](engine::SceneObject& o)
        {
            ++dead;
            EXPECT_EQ(&o, &ai.gameObject());
        });
    Seconds(1);
    ASSERT_EQ(ai.state(), TpAIState::Walk);
    // Two hits of 40 leave 20, so the walker starts with 100. The third hit kills it and still
    // counts as damage; the fourth finds it dead and raises nothing, hence 3 damage events and 1
    // death.
    ai.TakeDamage({40, {}});
    ai.TakeDamage({40, {}});
    EXPECT_FALSE(ai.isDead());
    EXPECT_EQ(ai.currentHealth, 20);
    ai.TakeDamage({40, {}});
    ai.TakeDamage({40, {}});
    ai.ChangeHealth(-5);
    EXPECT_TRUE(ai.isDead());
    EXPECT_EQ(damaged, 3);
    EXPECT_EQ(dead, 1);
    EXPECT_EQ(ai.state(), TpAIState::Dead);
    const Vector3 here = ai.transform().position();
    // Either call could set a living walker moving; a dead one must stay exactly where it fell.
    ai.StartStateMachine();
    ai.SetCurrentTarget(&a.transform());
    Seconds(3);
    EXPECT_EQ(ai.transform().position(), here);
    EXPECT_EQ(dead, 1);
}

TEST_F(MeleeAI, ChasesAndHitsATargetInReach)
{
    Ground();
    TpController& hero = Hero({5, 0.05f, 0});
    TpMeleeAI& ai = Walker({0, 0, 0});
    ai.SetCurrentTarget(&hero.transform());
    Seconds(3);
    EXPECT_LT(Vector3::Distance(ai.transform().position(), hero.transform().position()), ai.attackDistance + 0.1f);
    EXPECT_LT(hero.currentHealth, hero.maxHealth);
    // Hits are dealt without leaving the chase state for good: it is the one read after the hero
    // has lost health.
    EXPECT_EQ(ai.state(), TpAIState::Chase);
}

TEST_F(MeleeAI, ThePlayersWeakAttackHurtsOnlyWhatIsInReach)
{
    Ground();
    TpController& hero = Hero({0, 0.05f, 0});
    TpMeleeAI& near = Walker({0, 0, 1.2f}, "Near");
    TpMeleeAI& far = Walker({0, 0, 4}, "Far");
    // As far away as the near walker, so only its direction can spare it.
    TpMeleeAI& behind = Walker({0, 0, -1.2f}, "Behind");
    Steps(20);
    Press(KeyCode::Mouse0);
    Seconds(0.6);
    EXPECT_EQ(near.currentHealth, near.maxHealth - hero.GetComponent<TpMeleeManager>()->defaultDamage);
    EXPECT_EQ(far.currentHealth, far.maxHealth);
    EXPECT_EQ(behind.currentHealth, behind.maxHealth);
    // One press counts as one hit, in line with the single portion of damage taken from the near
    // walker.
    EXPECT_EQ(hero.GetComponent<TpMeleeManager>()->lastHitCount(), 1);
}

} // namespace
} // namespace addons::controller::test
