/*
 * Loads the city_kit scene and checks that its parts fit together: buildings against the nav mesh,
 * spawn points and lanes against the mesh, and the waypoint graphs against themselves. The first
 * test needs no scene and compares the generator's output with the stored data files. The others
 * share a fixture that loads the scene in its constructor and finds groups by name below the city
 * root. The last two run the simulation, dropping physics bodies on the streets and then driving
 * traffic for three minutes of frames.
 */
#include "addons/pools/SpawnPool.h"
#include "addons/traffic/TrafficSystem.h"
#include "addons/traffic/Waypoint.h"
#include "engine/assets/Catalogue.h"
#include "engine/assets/DataLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "tests/addons/traffic/LaneGeometry.h"
#include "tests/testkit/TestWorld.h"
#include "tools/citygen/CityGenerator.h"

#include <fstream>
#include <queue>
#include <set>
#include <sstream>

namespace
{

using addons::traffic::Waypoint;
using engine::Vector3;

// Binary mode keeps line endings as they are, so the comparison is byte for byte. A file that
// cannot be opened gives an empty string, which then fails the comparison.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Nodes reachable from `start` along `next`.
template <class Next> std::set<int> Reachable(int start, Next&& next)
{
    // The start node counts as reached, so a fully connected graph gives a set as large as the
    // graph itself.
    std::set<int> seen{start};
    std::queue<int> open;
    open.push(start);
    while (!open.empty())
    {
        const int at = open.front();
        open.pop();
        // insert reports true only for a node not seen before, so each node is queued once and
        // cycles in the graph still end.
        for (const int n : next(at))
            if (seen.insert(n).second) open.push(n);
    }
    return seen;
}

class CityTest : public zk::testkit::TestWorld
{
protected:
    // The result is kept instead of asserted because a fatal gtest assertion returns from its
    // function and cannot be used in a constructor.
    CityTest() { loaded = LoadScene("city_kit"); }

    engine::Transform& Group(std::string_view name)
    {
        engine::Transform* t = city().transform().Find(name);
        EXPECT_NE(t, nullptr) << name;
        return *t;
    }
    // Takes the first root object as the city. The scene test checks that there is exactly one
    // root and that it is named City.
    engine::SceneObject& city() { return *engine().activeScene().GetRootGameObjects().front(); }
    // The nav mesh's cells (its polygons) as ground rectangles.
    struct Cell
    {
        // The bounds start inside out, so the first vertex sets all four.
        float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f;
        Vector3 centre() const { return {(x0 + x1) / 2, 0, (z0 + z1) / 2}; }
    };
    // Reduces each polygon to its bounding rectangle on the ground. That equals the polygon only
    // when it is a rectangle aligned to the axes, which the overlap test relies on.
    std::vector<Cell> NavCells()
    {
        const engine::NavMeshData& data = Group("NavMesh").GetComponent<engine::NavMeshSurface>()->data();
        std::vector<Cell> cells;
        for (const auto& polygon : data.polygons)
        {
            Cell c;
            for (const int v : polygon)
            {
                const Vector3 p = data.vertices[static_cast<size_t>(v)];
                c.x0 = std::min(c.x0, p.x), c.x1 = std::max(c.x1, p.x);
                c.z0 = std::min(c.z0, p.z), c.z1 = std::max(c.z1, p.z);
            }
            cells.push_back(c);
        }
        return cells;
    }
    std::vector<Waypoint*> Waypoints(std::string_view group)
    {
        return Group(group).GetComponentsInChildren<Waypoint>(true);
    }

    bool loaded = false;
};

TEST(CityKit, TheGeneratedFilesEqualTheCheckedInOnes)
{
    const auto city = tools::citygen::GenerateCity();
    // Any change to the generator's output needs the stored files written again, or this fails.
    // The default options must therefore give the same city on each run.
    EXPECT_EQ(tools::citygen::WriteDataText(city), ReadFile(engine::DataLoader::PathOf("templates/City.json")));
    EXPECT_EQ(tools::citygen::WriteDataText(tools::citygen::GenerateSceneNight()),
              ReadFile(engine::DataLoader::PathOf("scenes/city_kit.json")));
    tools::citygen::CityOptions other;
    other.seed = 7;
    EXPECT_NE(tools::citygen::GenerateCity(other), city); // the seed matters
}

TEST_F(CityTest, TheSceneIsTheCityAndLoadsWithoutAnErrorLine)
{
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(log().Errors().empty());
    ASSERT_EQ(engine().activeScene().GetRootGameObjects().size(), 1u);
    EXPECT_EQ(city().name(), "City");
    EXPECT_NE(engine::Catalogue::LoadTemplate("City"), nullptr);
    EXPECT_TRUE(log().Errors().empty());
    // The effect pool with the entries the heroes and missions spawn.
    auto* pool = addons::pools::PoolManager::Find("Citizen");
    ASSERT_NE(pool, nullptr);
    for (const char* item : {"YellowBuff", "FloorHit0", "Skill2Effect", "IronMissile", "YellowRocketImpact"})
    {
        // Counted before the spawn below, so it shows that instances were parked in advance and
        // not made on demand.
        EXPECT_GT(pool->ParkedCount(item), 0) << item;
        EXPECT_NE(pool->Spawn(item, {10, 0, 10}, {}), nullptr) << item;
    }
}

// Compares each building's footprint with each walkable cell, then checks the four hook points on
// its roof. The building count must lie between 32 and 64.
TEST_F(CityTest, BuildingsStandOnLotsWithRoofHookPointsAndNeverOnAStreet)
{
    const auto buildings = Group("Buildings").GetComponentsInChildren<engine::BoxCollider>();
    ASSERT_GE(buildings.size(), 16u * 2);
    EXPECT_LE(buildings.size(), 16u * 4);
    const auto cells = NavCells();
    std::set<float> heights;
    for (const engine::BoxCollider* b : buildings)
    {
        const engine::SceneObject& o = b->gameObject();
        EXPECT_EQ(o.layer(), engine::LayerMask::NameToLayer("Building")) << o.name();
        const float h = b->size().y;
        heights.insert(h);
        EXPECT_GE(h, 8);
        EXPECT_LE(h, 60);
        EXPECT_FLOAT_EQ(b->center().y, h / 2); // standing on the ground, roof at h
        const Vector3 c = o.transform().position();
        // The footprint is the object's position plus and minus half the box size, so it holds for
        // buildings that are not rotated and whose box is centred in x and z.
        const float x0 = c.x - b->size().x / 2, x1 = c.x + b->size().x / 2;
        const float z0 = c.z - b->size().z / 2, z1 = c.z + b->size().z / 2;
        for (const Cell& cell : cells)
        {
            // Both axes must overlap by more than a centimetre. A building from x 10 to 20 beside
            // a cell from 20 to 25 gives 20 - 20 = 0, so a shared edge is allowed.
            const bool overlaps = std::min(x1, cell.x1) - std::max(x0, cell.x0) > 0.01f &&
                                  std::min(z1, cell.z1) - std::max(z0, cell.z0) > 0.01f;
            ASSERT_FALSE(overlaps) << o.name() << " overlaps the walkable cell at " << cell.x0 << ", " << cell.z0;
        }
        ASSERT_EQ(o.transform().childCount(), 4) << o.name();
        for (int i = 0; i < 4; ++i)
        {
            const Vector3 hook = o.transform().GetChild(i).position();
            EXPECT_FLOAT_EQ(hook.y, h);
            // On an edge of the roof: half a metre inside one side.
            const bool onEdge = std::abs(std::abs(hook.x - c.x) - (b->size().x / 2 - 0.5f)) < 1e-3f ||
                                std::abs(std::abs(hook.z - c.z) - (b->size().z / 2 - 0.5f)) < 1e-3f;
            EXPECT_TRUE(onEdge) << o.transform().GetChild(i).gameObject().name();
        }
    }
    // A set keeps equal heights once, so this asks for at least eleven different ones.
    EXPECT_GT(heights.size(), 10u); // varied
}

TEST_F(CityTest, EveryNavMeshPointIsReachableFromEveryOther)
{
    const auto cells = NavCells();
    ASSERT_GT(cells.size(), 1000u);
    // A complete path from the first cell to every other one (the mesh is two-way, so every cell reaches every
    // other through the first).
    engine::NavMeshPath path;
    for (const Cell& cell : cells)
    {
        ASSERT_TRUE(
            engine::NavMesh::CalculatePath(cells.front().centre(), cell.centre(), engine::NavMesh::kAllAreas, path));
        // The status is checked besides the return value because a path can be found and yet stop
        // short of its target. The last corner must also lie within a centimetre of the cell's
        // centre.
        ASSERT_EQ(path.status, engine::NavMeshPathStatus::PathComplete) << cell.x0 << ", " << cell.z0;
        ASSERT_LT(Vector3::Distance(path.corners.back(), cell.centre()), 0.01f);
    }
    // Paths between far corners, across the city and round the blocks.
    ASSERT_TRUE(engine::NavMesh::CalculatePath({2, 0, 2}, {233, 0, 233}, engine::NavMesh::kAllAreas, path));
    EXPECT_EQ(path.status, engine::NavMeshPathStatus::PathComplete);
    // The straight line between these points runs through (35, 35), which the check below shows to
    // be off the mesh, so the path has to bend round the block.
    ASSERT_TRUE(engine::NavMesh::CalculatePath({17.5f, 0, 17.5f}, {52.5f, 0, 52.5f}, engine::NavMesh::kAllAreas, path));
    EXPECT_EQ(path.status, engine::NavMeshPathStatus::PathComplete);
    // Inside a block (on a lot) there is no mesh.
    engine::NavMeshHit hit;
    EXPECT_FALSE(engine::NavMesh::SamplePosition({35, 0, 35}, hit, 1));
}

TEST_F(CityTest, SpawnPointsAndCarDoorsAreOnTheNavMesh)
{
    engine::NavMeshHit hit;
    for (const char* group : {"CitizenSpawns", "EnemySpawns", "WalkAreas"})
        for (int i = 0; i < Group(group).childCount(); ++i)
        {
            // The 0.1 m radius means the point itself must be on the mesh, not merely near it.
            const Vector3 p = Group(group).GetChild(i).position();
            EXPECT_TRUE(engine::NavMesh::SamplePosition(p, hit, 0.1f)) << group << " " << i;
        }
    // A car standing anywhere on a lane has both door handles (a metre and a bit beside it) within 1 m of the mesh.
    for (const Waypoint* w : Waypoints("Traffic/Lanes"))
        for (const Waypoint* n : w->successors())
        {
            const Vector3 a = w->transform().position(), b = n->transform().position();
            // Up crossed with the driving direction is a unit vector pointing sideways. A lane
            // along +Z gives (1, 0, 0), so the handles lie at x + 1.3 and x - 1.3.
            const Vector3 side = Vector3::Cross(Vector3::up(), Vector3(b - a).normalized()) * 1.3f;
            // Each segment is sampled at its start, middle and end, which also covers the links
            // from one lane's exit to the next lane's entry.
            for (const float t : {0.0f, 0.5f, 1.0f})
                for (const Vector3 handle : {a + (b - a) * t + side, a + (b - a) * t - side})
                    ASSERT_TRUE(engine::NavMesh::SamplePosition(handle, hit, 1)) << w->name();
        }
}

// Treats waypoints as numbered nodes and their successors as edges. Route links must run both
// ways, while lane links are one-way and need the stronger check at the end.
TEST_F(CityTest, TheRouteGraphHasNoDeadEndsAndTheLanesFormOneNetwork)
{
    const auto route = Waypoints("RouteGraph");
    ASSERT_GE(route.size(), 46u);
    std::map<const Waypoint*, int> index;
    for (size_t i = 0; i < route.size(); ++i)
        index[route[i]] = static_cast<int>(i);
    for (const Waypoint* w : route)
    {
        // Two ways out at least: a successor other than the node the bus came from.
        EXPECT_GE(w->successors().size(), 2u) << w->name();
        for (const Waypoint* n : w->successors())
        {
            const auto back = n->successors();
            EXPECT_NE(std::find(back.begin(), back.end(), w), back.end()) << "one-way link " << w->name();
        }
    }
    // Makes the edge function for Reachable. The returned lambda refers to the vector and the map,
    // so both must outlive it, and at() throws if a successor lies outside the group.
    const auto next = [&](const std::vector<Waypoint*>& nodes, std::map<const Waypoint*, int>& idx)
    {
        return [&](int i)
        {
            std::vector<int> out;
            for (const Waypoint* n : nodes[static_cast<size_t>(i)]->successors())
                out.push_back(idx.at(n));
            return out;
        };
    };
    // One search is enough here: the links were just checked to be two-way, so whatever node 0
    // reaches can also reach node 0.
    EXPECT_EQ(Reachable(0, next(route, index)).size(), route.size());
    // Position in the list must match the number in the name, so the order of the children matters
    // to this check.
    EXPECT_EQ(route[45]->name(), "RoutePoint_45");

    // Lanes: every waypoint leads on, and every one can reach every other (strongly connected).
    const auto lanes = Waypoints("Traffic/Lanes");
    std::map<const Waypoint*, int> laneIndex;
    for (size_t i = 0; i < lanes.size(); ++i)
        laneIndex[lanes[i]] = static_cast<int>(i);
    for (size_t i = 0; i < lanes.size(); ++i)
    {
        ASSERT_FALSE(lanes[i]->successors().empty()) << lanes[i]->name();
        // Lanes are directed, so reaching all nodes from one of them says nothing about the way
        // back. The search is repeated from each waypoint.
        EXPECT_EQ(Reachable(static_cast<int>(i), next(lanes, laneIndex)).size(), lanes.size()) << lanes[i]->name();
    }
}

// Puts one hero above each nav cell and simulates them all in a single run, which shows that the
// physics ground lies under the whole mesh.
TEST_F(CityTest, AHeroCapsuleDroppedOnAnyStreetCellStands)
{
    std::vector<engine::Rigidbody*> heroes;
    for (const Cell& cell : NavCells())
    {
        engine::SceneObject& hero = Make("Hero");
        hero.transform().SetPosition(cell.centre() + Vector3{0, 1.5f, 0});
        auto& capsule = hero.AddComponent<engine::CapsuleCollider>();
        capsule.SetRadius(0.3f);
        capsule.SetHeight(1.8f);
        // A centre at half the height puts the capsule's lowest point at the object's origin, so a
        // standing hero has y close to 0. One that fell through would be far below.
        capsule.SetCenter({0, 0.9f, 0});
        heroes.push_back(&hero.AddComponent<engine::Rigidbody>());
    }
    StepSeconds(1.5);
    for (const engine::Rigidbody* rb : heroes)
    {
        const Vector3 p = rb->transform().position();
        ASSERT_NEAR(p.y, 0, 0.05f) << "at " << p.x << ", " << p.z;
    }
}

TEST_F(CityTest, TrafficDrivesTheCityLanesAroundItsTarget)
{
    auto* traffic = city().GetComponentInChildren<addons::traffic::TrafficSystem>();
    ASSERT_NE(traffic, nullptr);
    // Lane segments: each lane's entry to exit, and each exit to the entries it leads to.
    zk::testkit::LaneSegments segments;
    // Each link becomes a straight segment, junction crossings included, so a car that turns must
    // still follow the line from exit to entry.
    for (const Waypoint* w : Waypoints("Traffic/Lanes"))
        for (const Waypoint* n : w->successors())
            segments.push_back({w->transform().position(), n->transform().position()});
    // Three minutes of traffic: always on a lane, never overlapping, and never jammed (junctions take turns).
    float worst = 0;
    int overlaps = 0, mostStopped = 0;
    // 60 * 180 = 10800 frames. Distance and overlap are checked on each of them, since a short
    // contact between two samples would go unnoticed.
    for (int frame = 1; frame <= 60 * 180; ++frame)
    {
        StepFrames(1);
        const auto cars = traffic->cars();
        for (size_t i = 0; i < cars.size(); ++i)
        {
            worst = std::max(worst, zk::testkit::DistanceToLanes(segments, cars[i]->transform().position()));
            // Starting at i + 1 tests each pair once and no car against itself; ten cars make 45
            // pairs.
            for (size_t j = i + 1; j < cars.size(); ++j)
                overlaps += zk::testkit::FootprintsOverlap(cars[i]->transform(), cars[j]->transform(), 1, 2.25f);
        }
        // Every 600th frame gives 18 samples. Cars may wait at junctions, so up to half of the ten
        // may be blocked at a sample; more would count as a jam.
        if (frame % 600 == 0)
        {
            EXPECT_EQ(cars.size(), 10u);
            mostStopped = std::max(mostStopped, static_cast<int>(std::count_if(
                                                    cars.begin(), cars.end(), [](auto* c) { return c->isBlocked(); })));
        }
    }
    EXPECT_LT(worst, 0.01f);
    EXPECT_EQ(overlaps, 0);
    EXPECT_LE(mostStopped, 5);
    EXPECT_TRUE(log().Errors().empty());
}

} // namespace
