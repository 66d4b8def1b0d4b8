/*
 * Runs the traffic system in a simulated world and judges the cars by where they are after each
 * step. A test lays waypoints under a lanes object, hands that object, a target and the fixture's
 * car template to a traffic component, then steps frames and reads the cars back. Waypoint loops
 * also record their straight pieces in a shared list, and distances off the lane are measured
 * against that list. The junction test lays its own lanes and spawns its two cars by hand, so it
 * compares footprints instead.
 */
#include "addons/traffic/TrafficSystem.h"
#include "addons/traffic/Waypoint.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/addons/traffic/LaneGeometry.h"
#include "tests/testkit/TestWorld.h"

#include <cmath>

namespace
{

using addons::traffic::TrafficCar;
using addons::traffic::TrafficSystem;
using addons::traffic::Waypoint;
using engine::Vector3;

// Used both for the template's collider and as the limit the tests compare gaps and fronts with,
// so changing it moves both together.
constexpr float kCarLength = 4.5f;

class TrafficTest : public zk::testkit::TestWorld
{
protected:
    TrafficTest()
    {
        engine::SceneObject& ground = Make("Ground");
        // With a height of 2 centred at y -1, the top face lies at y 0, the height of the
        // waypoints. In x the ground runs from -200 to 1200, which holds both the loop at 0 and
        // the one at 1000.
        ground.transform().SetPosition({500, -1, 0});
        ground.AddComponent<engine::BoxCollider>().SetSize({1400, 2, 400});

        // Made in the prototype scene, not with Make, because it is only the template that
        // MakeTraffic passes on.
        car = &engine().CreateObject("Car", &engine().prototypeScene());
        auto& rb = car->AddComponent<engine::Rigidbody>();
        rb.SetIsKinematic(true);
        rb.SetUseGravity(false);
        auto& box = car->AddComponent<engine::BoxCollider>();
        box.SetSize({2, 1.5f, kCarLength});
        // Raised by half of the 1.5 height, so the box stands on the car's origin and its bottom
        // is at road level.
        box.SetCenter({0, 0.75f, 0});
        car->AddComponent<TrafficCar>();
    }

    // A one-way square loop of side 60 from `corner`, a waypoint every 15 m, under `lanes`.
    void MakeLoop(engine::SceneObject& lanes, Vector3 corner)
    {
        const Vector3 sides[4] = {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}};
        std::vector<Waypoint*> loop;
        Vector3 p = corner;
        // Each side places waypoints at 0, 15, 30 and 45 m and leaves p on the next corner, which
        // the next side places. That gives 16 waypoints with no corner doubled.
        for (const Vector3& side : sides)
            for (int i = 0; i < 4; ++i, p = p + side * 15.0f)
            {
                engine::SceneObject& w = Make("Waypoint");
                w.transform().SetParent(&lanes.transform(), false);
                w.transform().SetPosition(p);
                loop.push_back(&w.AddComponent<Waypoint>());
                segments.push_back({p, p + side * 15.0f});
            }
        // The modulo links the last waypoint (index 15) back to index 0 and closes the loop. Each
        // waypoint gets one outgoing link, which makes the lane one-way.
        for (size_t i = 0; i < loop.size(); ++i)
            loop[i]->points.emplace_back(loop[(i + 1) % loop.size()]);
    }

    TrafficSystem& MakeTraffic(engine::SceneObject& lanes, engine::Transform& target, float radius, int maxCars)
    {
        engine::SceneObject& o = Make("Traffic");
        // Kept inactive until the fields below are filled in, so the system is switched on with
        // its lanes, target, templates and limits complete.
        o.SetActive(false);
        auto& t = o.AddComponent<TrafficSystem>();
        t.lanes = lanes.transform();
        t.target = target;
        t.carTemplates.emplace_back(*car);
        t.radius = radius;
        t.maxCars = maxCars;
        o.SetActive(true);
        return t;
    }

    float DistanceToLanes(const Vector3& p) const { return zk::testkit::DistanceToLanes(segments, p); }

    // Smallest distance between the centres of two cars, over all pairs. With fewer than two cars
    // it stays at 1e9, so frames before the cars have spawned do not lower the running minimum.
    static float MinGap(const std::vector<TrafficCar*>& cars)
    {
        float gap = 1e9f;
        for (size_t i = 0; i < cars.size(); ++i)
            for (size_t j = i + 1; j < cars.size(); ++j)
                gap =
                    std::min(gap, Vector3::Distance(cars[i]->transform().position(), cars[j]->transform().position()));
        return gap;
    }

    engine::SceneObject* car = nullptr;
    zk::testkit::LaneSegments segments;
};

TEST_F(TrafficTest, CarsStayOnTheirLanesQueueBehindAnObstacleAndNeverOverlap)
{
    engine::SceneObject& lanes = Make("Lanes");
    MakeLoop(lanes, {0, 0, 0});
    engine::SceneObject& hero = Make("Hero");
    // The middle of the loop: its corners are about 42 m away, well inside the radius of 200.
    hero.transform().SetPosition({30, 0, 30});
    TrafficSystem& traffic = MakeTraffic(lanes, hero.transform(), 200, 5);

    // A crate on the first side's lane.
    engine::SceneObject& crate = Make("Crate");
    crate.transform().SetPosition({40, 1, 0});
    // One metre along the lane puts the near face at x 39.5 for cars driving towards +x. Three
    // metres across covers the full 2 m width of a car.
    crate.AddComponent<engine::BoxCollider>().SetSize({1, 2, 3});

    float gap = 1e9f;
    float worstOffLane = 0;
    // Checked after every single frame, since an overlap or a swerve could come and go between
    // longer steps.
    for (int frame = 0; frame < 60 * 40; ++frame)
    {
        StepFrames(1);
        const auto cars = traffic.cars();
        gap = std::min(gap, MinGap(cars));
        for (TrafficCar* c : cars)
            worstOffLane = std::max(worstOffLane, DistanceToLanes(c->transform().position()));
    }
    const auto cars = traffic.cars();
    ASSERT_EQ(cars.size(), 5u);
    EXPECT_LT(worstOffLane, 0.01f);
    // On a straight lane, centres one car length apart mean bumpers just touching.
    EXPECT_GE(gap, kCarLength);
    // Everyone ends queued on the way to the crate; the first stops short of it.
    int blocked = 0;
    float leadFront = -1e9f;
    for (TrafficCar* c : cars)
    {
        blocked += c->isBlocked();
        const Vector3 p = c->transform().position();
        // Only cars on the first side, where z is 0, can be the leader; the others may be queued
        // round the corner. A car at x 35 has its front at 37.25.
        if (std::abs(p.z) < 0.01f) leadFront = std::max(leadFront, p.x + kCarLength / 2);
    }
    EXPECT_EQ(blocked, 5);
    EXPECT_LT(leadFront, 39.5f); // the crate's near face
    EXPECT_GT(leadFront, 33.0f); // within braking distance of it

    engine::Destroy(crate); // the road clears: they drive on
    StepSeconds(2);
    blocked = 0;
    for (TrafficCar* c : traffic.cars())
        blocked += c->isBlocked();
    // One car moving off is enough, as the queue clears from the front.
    EXPECT_LT(blocked, 5);
}

TEST_F(TrafficTest, CarsBeyondTheRadiusGoAndNewOnesComeNearTheMovedTarget)
{
    engine::SceneObject& lanes = Make("Lanes");
    MakeLoop(lanes, {0, 0, 0});
    // The loops are 1000 m apart and the radius is 100, so only one of them is within reach of the
    // target at a time.
    MakeLoop(lanes, {1000, 0, 0});
    engine::SceneObject& heroA = Make("HeroA");
    heroA.transform().SetPosition({30, 0, 30});
    engine::SceneObject& target = Make("TrafficTarget");
    target.transform().SetParent(&heroA.transform(), false);
    TrafficSystem& traffic = MakeTraffic(lanes, target.transform(), 100, 3);
    StepSeconds(3);
    ASSERT_EQ(traffic.cars().size(), 3u);
    for (TrafficCar* c : traffic.cars())
        EXPECT_LT(c->transform().position().x, 100);

    // The hero is replaced by one at the other loop; the target node is moved across.
    engine::SceneObject& heroB = Make("HeroB");
    heroB.transform().SetPosition({1030, 0, 30});
    // The target has to leave heroA before heroA is destroyed, or it would go with its parent.
    target.transform().SetParent(&heroB.transform(), false);
    engine::Destroy(heroA);
    StepSeconds(3);
    const auto cars = traffic.cars();
    ASSERT_EQ(cars.size(), 3u);
    for (TrafficCar* c : cars)
        EXPECT_LT(Vector3::Distance(c->transform().position(), {1030, 0, 30}), 100);
    EXPECT_TRUE(log().Errors().empty());
}

} // namespace

namespace
{

// Two cars reaching the stop lines of a crossing in the same frame: one crosses, the other waits, then goes.
TEST_F(TrafficTest, CarsTakeTurnsAcrossAJunction)
{
    engine::SceneObject& lanes = Make("Lanes");
    const auto lane = [&](Vector3 dir)
    {
        std::vector<Waypoint*> w;
        // The lanes cross at the origin. The second point, 7 m before it, becomes the stop line,
        // and the last has no link onward, so the lane ends at 40.
        for (const float at : {-40.0f, -7.0f, 7.0f, 40.0f})
        {
            engine::SceneObject& o = Make("Waypoint");
            o.transform().SetParent(&lanes.transform(), false);
            o.transform().SetPosition(dir * at);
            w.push_back(&o.AddComponent<Waypoint>());
        }
        for (size_t i = 0; i + 1 < w.size(); ++i)
            w[i]->points.emplace_back(w[i + 1]);
        w[1]->stopLine = true;
        return w;
    };
    const auto eastbound = lane({1, 0, 0});
    const auto northbound = lane({0, 0, 1});
    engine::SceneObject& hero = Make("Hero");
    TrafficSystem& traffic = MakeTraffic(lanes, hero.transform(), 500, 0); // spawns nothing by itself
    // Both start 33 m before their stop lines, so they arrive together and neither has a head
    // start.
    TrafficCar* a = traffic.SpawnAt(*eastbound[0]);
    TrafficCar* b = traffic.SpawnAt(*northbound[0]);
    ASSERT_TRUE(a && b);

    bool sawWaiting = false;
    for (int frame = 0; frame < 60 * 12; ++frame)
    {
        StepFrames(1);
        EXPECT_FALSE(a->isCrossing() && b->isCrossing());
        EXPECT_FALSE(zk::testkit::FootprintsOverlap(a->transform(), b->transform(), 1, kCarLength / 2));
        // Without this the test could pass with cars that merely miss each other.
        sawWaiting = sawWaiting || a->isWaiting() || b->isWaiting();
    }
    EXPECT_TRUE(sawWaiting);
    EXPECT_EQ(a->transform().position(), Vector3(40, 0, 0)); // both got through to their lane's end
    EXPECT_EQ(b->transform().position(), Vector3(0, 0, 40));
}

// The footprint check the city's traffic test relies on.
TEST_F(TrafficTest, FootprintOverlapSeesCrossingCars)
{
    engine::Transform& a = Make("A").transform();
    engine::Transform& b = Make("B").transform();
    // Turned, b covers x from 0.25 to 4.75, while a reaches x 1.
    b.SetPositionAndRotation({2.5f, 0, 0}, engine::Quaternion::Euler(0, 90, 0)); // across a's side
    EXPECT_TRUE(zk::testkit::FootprintsOverlap(a, b, 1, 2.25f));
    // Still turned: b now begins at x 1.05, just clear of a.
    b.SetPosition({3.3f, 0, 0});
    EXPECT_FALSE(zk::testkit::FootprintsOverlap(a, b, 1, 2.25f));
    // Centres 4.4 apart, less than the 4.5 length.
    b.SetPositionAndRotation({0, 0, 4.4f}, engine::Quaternion()); // nose to tail
    EXPECT_TRUE(zk::testkit::FootprintsOverlap(a, b, 1, 2.25f));
    // Centres 2.1 apart, more than the 2 m width.
    b.SetPosition({2.1f, 0, 0}); // side by side
    EXPECT_FALSE(zk::testkit::FootprintsOverlap(a, b, 1, 2.25f));
}

} // namespace
