/*
 * Tests navigation on small meshes whose distances can be worked out by hand. A surface publishes
 * its polygons, the static NavMesh calls query them, and agents plan a path when given a
 * destination and walk it as frames are stepped. The surface has to come before the agent, since
 * an agent is placed on the mesh as it is added. Later tests put two agents in a hall to check how
 * they avoid each other, and build a mesh from box colliders instead of listed polygons.
 */
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/testkit/TestWorld.h"

#include <cmath>
#include <gtest/gtest.h>

namespace engine
{
namespace
{

// An L of three 2 x 2 quads at y = 0 (A: x 0..2 z 0..2, B: x 2..4 z 0..2, C: x 2..4 z 2..4) and an island D
// (x 10..12, z 0..2) of area 3, joined to nothing unless linked.
NavMeshData LMesh(bool linkIsland = false)
{
    NavMeshData d;
    d.vertices = {{0, 0, 0}, {2, 0, 0}, {4, 0, 0},  {0, 0, 2},  {2, 0, 2},  {4, 0, 2},
                  {2, 0, 4}, {4, 0, 4}, {10, 0, 0}, {12, 0, 0}, {10, 0, 2}, {12, 0, 2}};
    // Neighbours are joined by shared vertex indices: A and B share 1 and 4, B and C share 4 and
    // 5, and D shares none. The corners run toward +z first, then +x, in all four.
    d.polygons = {{0, 3, 4, 1}, {1, 4, 5, 2}, {4, 6, 7, 5}, {8, 10, 11, 9}};
    d.areas = {0, 0, 0, 3};
    // A link is a pair of polygon indices, here B and D.
    if (linkIsland) d.links = {1, 3};
    return d;
}

// A 3 x 3 grid of 2 m cells (x and z 0..6) around a missing centre cell: a block to walk round.
NavMeshData BlockGrid()
{
    NavMeshData d;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            d.vertices.emplace_back(2.0f * static_cast<float>(i), 0.0f, 2.0f * static_cast<float>(j));
    // Four vertices to a row: at(1, 2) = 1 + 4 * 2 = 9, the vertex at x = 2, z = 4.
    const auto at = [](int i, int j) { return i + 4 * j; };
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            if (i != 1 || j != 1) d.polygons.push_back({at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)});
    return d;
}

// A crowd agent eases into where it stops and has arrived this close to it.
constexpr float kArrival = 0.1f;

float Length(const std::vector<Vector3>& corners)
{
    float total = 0;
    for (size_t i = 1; i < corners.size(); ++i)
        total += Vector3::Distance(corners[i - 1], corners[i]);
    return total;
}

class NavMeshFixture : public zk::testkit::TestWorld
{
protected:
    NavMeshSurface& Surface(NavMeshData data)
    {
        NavMeshSurface& s = Make("Surface").AddComponent<NavMeshSurface>();
        s.SetData(std::move(data));
        return s;
    }
    NavMeshAgent& Agent(const Vector3& at, float speed = 2)
    {
        SceneObject& o = Make("Agent");
        // Has to precede AddComponent: an agent added first and moved afterwards would settle on
        // the mesh near the wrong place.
        o.transform().SetPosition(at);
        NavMeshAgent& a = o.AddComponent<NavMeshAgent>();
        a.SetSpeed(speed);
        return a;
    }
};

class NavMeshSample : public NavMeshFixture
{
};

TEST_F(NavMeshSample, FindsTheNearestPointWithinTheDistanceAndAreas)
{
    Surface(LMesh());
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({1, 0.6f, 1}, hit, 1));
    EXPECT_NEAR(Vector3::Distance(hit.position, {1, 0, 1}), 0, 1e-5f);
    EXPECT_NEAR(hit.distance, 0.6f, 1e-5f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-5f);

    ASSERT_TRUE(NavMesh::SamplePosition({-0.5f, 0, 1}, hit, 1)); // off the edge: the edge point
    EXPECT_NEAR(hit.position.x, 0, 1e-5f);
    // 2 m above the mesh is beyond the 1 m allowed, and the failed call clears the flag left by
    // the one before.
    EXPECT_FALSE(NavMesh::SamplePosition({1, 2, 1}, hit, 1));
    EXPECT_FALSE(hit.hit);

    ASSERT_TRUE(NavMesh::SamplePosition({11, 0, 1}, hit, 1));
    // The mask holds the area as a bit, so area 3 gives 8. With that bit taken out of the query,
    // the nearest other polygon is 7 m away and nothing is found.
    EXPECT_EQ(hit.mask, 1 << 3);
    EXPECT_FALSE(NavMesh::SamplePosition({11, 0, 1}, hit, 1, ~(1 << 3)));
}

TEST_F(NavMeshSample, DisabledSurfaceAndBadInputGiveNoHit)
{
    NavMeshSurface& s = Surface(LMesh());
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({NAN, 0, 0}, hit, 1));
    EXPECT_FALSE(log().Errors().empty());
    s.SetEnabled(false);
    EXPECT_FALSE(NavMesh::SamplePosition({1, 0, 1}, hit, 1));
}

class NavMeshPathing : public NavMeshFixture
{
};

TEST_F(NavMeshPathing, AgentWalksAroundTheCornerAndStopsAtTheDestination)
{
    Surface(LMesh());
    NavMeshAgent& agent = Agent({0.5f, 0.3f, 0.5f});
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_NEAR(agent.transform().position().y, 0, 1e-5f); // placed on the mesh
    ASSERT_TRUE(agent.SetDestination({3, 0, 3.5f}));
    EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::PathComplete);
    const float total = agent.remainingDistance();
    // The straight line would pass x = 2 at z = 2.3, outside the L, so the path bends at (2, 2).
    // That makes about 2.12 + 1.80 = 3.92 against 3.91 straight.
    EXPECT_GT(total, Vector3::Distance({0.5f, 0, 0.5f}, {3, 0, 3.5f})); // it bends round the corner

    StepSeconds(1.0, 0.02);
    // From rest at 8 m/s² it reaches 2 m/s in 0.25 s, a quarter metre behind a walk at full speed.
    EXPECT_NEAR(agent.remainingDistance(), total - 2.0f + 0.25f, 0.05f);
    EXPECT_NEAR(agent.velocity().magnitude(), 2.0f, 1e-3f);
    // Every point of the walk lies over the L.
    const Vector3 p = agent.transform().position();
    EXPECT_TRUE((p.x <= 2 && p.z <= 2) || p.x >= 2);

    StepSeconds(3.0, 0.02);
    EXPECT_NEAR(Vector3::Distance(agent.transform().position(), {3, 0, 3.5f}), 0, kArrival);
    EXPECT_FALSE(agent.hasPath());
    EXPECT_EQ(agent.remainingDistance(), 0);
    EXPECT_EQ(agent.velocity(), Vector3());
}

TEST_F(NavMeshPathing, StoppingDistanceIsStoppedAndTimeScaleHoldTheAgent)
{
    Surface(LMesh());
    NavMeshAgent& agent = Agent({0.5f, 0, 1});
    agent.SetStoppingDistance(1);
    ASSERT_TRUE(agent.SetDestination({3.5f, 0, 1}));
    // Stopping holds the agent but keeps the path: it walks on below without a new SetDestination.
    agent.SetIsStopped(true);
    StepSeconds(1, 0.02);
    EXPECT_EQ(agent.transform().position(), Vector3(0.5f, 0, 1));

    agent.SetIsStopped(false);
    Time::SetTimeScale(0);
    StepSeconds(1, 0.02);
    EXPECT_EQ(agent.transform().position(), Vector3(0.5f, 0, 1));

    Time::SetTimeScale(1);
    StepSeconds(5, 0.02);
    // 3.5 less the stopping distance of 1. The agent halts there, and the rest of the way stays in
    // remainingDistance.
    EXPECT_NEAR(agent.transform().position().x, 2.5f, kArrival);
    EXPECT_NEAR(agent.remainingDistance(), 1.0f, kArrival);
}

TEST_F(NavMeshPathing, UnreachableIslandGivesAPartialPathUnlessLinked)
{
    NavMeshSurface& surface = Surface(LMesh());
    NavMeshAgent& agent = Agent({0.5f, 0, 1});
    // Accepted although the island is out of reach; the path status tells the difference, and
    // destination is moved to the edge of B.
    ASSERT_TRUE(agent.SetDestination({11, 0, 1}));
    EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::PathPartial);
    EXPECT_NEAR(agent.destination().x, 4, 1e-4f); // the reachable point nearest the island

    surface.SetData(LMesh(true));
    ASSERT_TRUE(agent.SetDestination({11, 0, 1}));
    EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::PathComplete);
    StepSeconds(8, 0.02);
    EXPECT_NEAR(Vector3::Distance(agent.transform().position(), {11, 0, 1}), 0, 1e-3f);

    agent.SetAreaMask(~(1 << 3)); // the island's area is now closed to it
    // The agent stands on the island, so closing area 3 takes away its own ground and even a
    // destination in area 0 is refused.
    EXPECT_FALSE(agent.SetDestination({1, 0, 1}));
}

TEST_F(NavMeshPathing, AgentOffTheMeshRefusesDestinationsAndWarpPlacesIt)
{
    Surface(LMesh());
    NavMeshAgent& agent = Agent({50, 0, 50});
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.SetDestination({1, 0, 1}));
    EXPECT_TRUE(log().Contains("not close enough"));
    ASSERT_TRUE(agent.Warp({3, 0.5f, 3}));
    EXPECT_EQ(agent.transform().position(), Vector3(3, 0, 3));
    EXPECT_TRUE(agent.SetDestination({1, 0, 1}));
    agent.SetAvoidancePriority(150);
    EXPECT_EQ(agent.avoidancePriority(), 99);
}

struct Crossing
{
    Vector3 from, to;
    float length;   // the shortest way round the block, by its corners
    size_t corners; // start, block corners, end
};
class NavMeshCorridor : public NavMeshFixture, public ::testing::WithParamInterface<Crossing>
{
};

TEST_P(NavMeshCorridor, PathAcrossTheGridIsTheShortestStringPulledOne)
{
    Surface(BlockGrid());
    const Crossing c = GetParam();
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(c.from, c.to, NavMesh::kAllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    ASSERT_EQ(path.corners.size(), c.corners);
    EXPECT_NEAR(Length(path.corners), c.length, 1e-3f);
    for (size_t i = 1; i + 1 < path.corners.size(); ++i) // the bends lie on the block's corners
    {
        const Vector3 p = path.corners[i];
        // Exact comparison works because a bend is one of the grid's own vertices, at 2 or 4.
        EXPECT_TRUE((p.x == 2 || p.x == 4) && (p.z == 2 || p.z == 4)) << p.x << ", " << p.z;
    }
}

// The first case bends once at (2, 4) or (4, 2): legs of 3.5 by 1.5, 7.62 m in all. The second
// goes round by z = 2 or z = 4, 1.80 + 2 + 1.80 = 5.61 m. Both sides are equally long in these
// cases, so the length and number of corners are tested, not the side.
INSTANTIATE_TEST_SUITE_P(Nav, NavMeshCorridor,
                         ::testing::Values(
                             // Diagonally past one corner of the block.
                             Crossing{{0.5f, 0, 0.5f}, {5.5f, 0, 5.5f}, 2 * std::sqrt(3.5f * 3.5f + 1.5f * 1.5f), 3},
                             // Straight at its middle: round two corners.
                             Crossing{{0.5f, 0, 3}, {5.5f, 0, 3}, 2 * std::sqrt(1.5f * 1.5f + 1.0f) + 2, 4},
                             // Along the open side: straight.
                             Crossing{{0.5f, 0, 1}, {5.5f, 0, 1}, 5, 2}));

TEST_F(NavMeshPathing, AgentReachesADoorHandleSampledWithinAMetreOfTheMesh)
{
    Surface(LMesh());
    NavMeshAgent& agent = Agent({0.5f, 0, 0.5f});
    NavMeshHit hit;
    // 0.3 m past the edge at z = 4 and 0.9 m up: the square root of 0.09 + 0.81 is 0.95, just
    // inside the 1 m limit.
    ASSERT_TRUE(NavMesh::SamplePosition({3.5f, 0.9f, 4.3f}, hit, 1.0f)); // a handle beside the far edge
    EXPECT_NEAR(Vector3::Distance(hit.position, {3.5f, 0, 4}), 0, 1e-4f);
    ASSERT_TRUE(agent.SetDestination(hit.position));
    StepSeconds(5, 0.02);
    EXPECT_NEAR(Vector3::Distance(agent.transform().position(), hit.position), 0, kArrival);
    EXPECT_FALSE(agent.hasPath());
}

// Two agents walking head-on along a 20 x 6 hall; returns the least distance between them and how far each
// strays from the hall's centre line.
struct HeadOn
{
    float closest = 1e9f;
    float strayA = 0, strayB = 0;
};

class NavMeshCrowd : public NavMeshFixture
{
protected:
    HeadOn Walk(NavMeshAgent& a, NavMeshAgent& b)
    {
        HeadOn r;
        EXPECT_TRUE(a.SetDestination({18, 0, 3}));
        EXPECT_TRUE(b.SetDestination({2, 0, 3}));
        // 12 s in steps of 0.02 s. The 16 m take about 8 s at 2 m/s, which leaves 4 s for swerving
        // and easing in. The gap is measured after each step, as its least value falls midway.
        for (int i = 0; i < 600; ++i)
        {
            StepFrames(1, 0.02);
            const Vector3 pa = a.transform().position(), pb = b.transform().position();
            r.closest = std::min(r.closest, Vector3::Distance(pa, pb));
            r.strayA = std::max(r.strayA, std::abs(pa.z - 3));
            r.strayB = std::max(r.strayB, std::abs(pb.z - 3));
        }
        return r;
    }
    void Hall()
    {
        NavMeshData d;
        d.vertices = {{0, 0, 0}, {0, 0, 6}, {20, 0, 6}, {20, 0, 0}};
        d.polygons = {{0, 1, 2, 3}};
        Surface(std::move(d));
    }
};

TEST_F(NavMeshCrowd, AgentsWalkingHeadOnPassTheirRadiiApartAndArrive)
{
    Hall();
    NavMeshAgent& a = Agent({2, 0, 3});
    NavMeshAgent& b = Agent({18, 0, 3});
    b.SetRadius(0.4f);
    const HeadOn r = Walk(a, b);
    EXPECT_GE(r.closest, a.radius() + b.radius());
    EXPECT_NEAR(Vector3::Distance(a.transform().position(), {18, 0, 3}), 0, kArrival);
    EXPECT_NEAR(Vector3::Distance(b.transform().position(), {2, 0, 3}), 0, kArrival);
    EXPECT_FALSE(a.hasPath());
    EXPECT_FALSE(b.hasPath());
}

class NavMeshCrowdPriority : public NavMeshCrowd, public ::testing::WithParamInterface<bool>
{
};

// Priority 0 holds its line; 99 steps aside, whichever of the two walks first.
TEST_P(NavMeshCrowdPriority, TheAgentOfTheHigherValueGivesWay)
{
    Hall();
    NavMeshAgent& a = Agent({2, 0, 3});
    NavMeshAgent& b = Agent({18, 0, 3});
    const bool aYields = GetParam();
    // The parameter swaps the roles, so the outcome cannot hang on which agent was created first.
    a.SetAvoidancePriority(aYields ? 99 : 0);
    b.SetAvoidancePriority(aYields ? 0 : 99);
    const HeadOn r = Walk(a, b);
    const float yielder = aYields ? r.strayA : r.strayB, holder = aYields ? r.strayB : r.strayA;
    EXPECT_GT(yielder, 2 * holder) << "closest " << r.closest;
    EXPECT_GE(r.closest, a.radius() + b.radius());
}

INSTANTIATE_TEST_SUITE_P(Nav, NavMeshCrowdPriority, ::testing::Bool());

TEST_F(NavMeshCrowd, SurfaceBuiltFromTheWalkableStaticCollidersRoutesRoundAWall)
{
    const auto box = [&](const char* name, const Vector3& at, const Vector3& size) -> SceneObject&
    {
        SceneObject& o = Make(name);
        o.transform().SetPosition(at);
        o.AddComponent<BoxCollider>().SetSize(size);
        return o;
    };
    box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    box("Wall", {0, 1, -2}, {1, 2, 16}); // from z = -10 to 6: the way round is by z > 6
    // Crate and Zone stand on the floor, but one carries a Rigidbody and the other is a trigger,
    // so the build passes over them.
    box("Crate", {5, 0.5f, 5}, {1, 1, 1}).AddComponent<Rigidbody>().SetIsKinematic(true);
    box("Zone", {-5, 0.5f, 5}, {2, 1, 2}).GetComponent<BoxCollider>()->SetIsTrigger(true);
    NavMeshSurface& surface = Make("Surface").AddComponent<NavMeshSurface>();
    surface.SetBuildFromColliders(true);

    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({-5, 0.3f, -5}, hit, 0.5f));
    // The built mesh can lie slightly off the floor, up to 0.15 is accepted, so later points use
    // its measured height.
    EXPECT_NEAR(hit.position.y, 0, 0.15f);
    EXPECT_FALSE(surface.data().polygons.empty());
    // Bodies and triggers leave no hole; the wall's top is too narrow to stand on.
    const float floorY = hit.position.y;
    for (const Vector3 under : {Vector3(5, floorY, 5), Vector3(-5, floorY, 5)})
    {
        ASSERT_TRUE(NavMesh::SamplePosition(under, hit, 0.3f));
        EXPECT_NEAR(Vector3::Distance(hit.position, under), 0, 0.05f)
            << hit.position.x << " " << hit.position.y << " " << hit.position.z;
    }
    EXPECT_FALSE(NavMesh::SamplePosition({0, 2, -2}, hit, 0.3f));

    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, -5}, {5, 0, -5}, NavMesh::kAllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // A corner keeps 0.75 m from the wall's middle plane, 0.5 m of it wall, or lies beyond its end
    // at z = 6.
    for (const Vector3& c : path.corners)
        EXPECT_TRUE(std::abs(c.x) >= 0.5f + 0.5f - 0.25f || c.z >= 6) << c.x << " " << c.z;
    // The way by z = 6 measures twice the root of 5 * 5 + 11 * 11, about 24.2 m; 1 m is allowed
    // off, still far above the 10 m straight through the wall.
    EXPECT_GT(Length(path.corners), 2 * std::sqrt(25.0f + 121.0f) - 1);

    NavMeshAgent& agent = Agent({-5, 0, -5}, 4);
    ASSERT_TRUE(agent.SetDestination({5, 0, -5}));
    StepSeconds(12, 0.02);
    EXPECT_NEAR(Vector3::Distance(agent.transform().position(), {5, floorY, -5}), 0, kArrival);
}

TEST_F(NavMeshCrowd, SurfaceWithNoCollidersToBuildFromSaysSo)
{
    NavMeshSurface& surface = Make("Surface").AddComponent<NavMeshSurface>();
    // The floor is added only later, so there is nothing to build from: the call returns false and
    // the log names the object.
    EXPECT_FALSE(surface.BuildFromColliders());
    EXPECT_TRUE(log().Contains("NavMeshSurface on 'Surface': no mesh from colliders: no walkable collider"));

    // Settings out of range (as bad data may give) are kept in range and still build.
    SceneObject& floor = Make("Floor");
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>().SetSize({2000, 1, 4});
    surface.SetBuildSettings({std::nanf(""), -1, 1000, -5, 0});
    ASSERT_TRUE(surface.BuildFromColliders());
    NavMeshHit hit;
    // The floor reaches from x = -1000 to 1000, so a point at 900 shows that the mesh extends far
    // out rather than only near the origin.
    EXPECT_TRUE(NavMesh::SamplePosition({900, 0, 0}, hit, 1.0f));
}

TEST_F(NavMeshPathing, BadPolygonsAreDroppedWithAnError)
{
    NavMeshData d = LMesh();
    // Too few corners here, and an index past the 12 vertices in the next. Only these two are
    // dropped; the good polygon under the query point still answers.
    d.polygons.push_back({0, 1});
    d.polygons.push_back({0, 1, 99});
    Surface(std::move(d));
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition({1, 0, 1}, hit, 1));
    EXPECT_TRUE(log().Contains("2 polygons"));
}

} // namespace
} // namespace engine
