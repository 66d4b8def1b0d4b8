#include "game/gameplay/CrimeBus.h"

#include "addons/controller/TpCamera.h"
#include "addons/controller/TpInput.h"
#include "engine/animation/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/media/Camera.h"
#include "engine/media/Texture2D.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GameMisison.h"
#include "game/gameplay/MissionPanel.h"
#include "game/gameplay/vHookController.h"
#include "game/gameplay/vPlayerController.h"
#include "game/gameplay/vStopCarController.h"
#include "tests/game/gameplay/MissionWorld.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace
{

using engine::Vector3;

class CrimeBusTest : public missions_test::MissionWorld
{
protected:
    CrimeBusTest()
    {
        engine::SceneObject& registry = Make("CrimeBusPoint");
        route = &registry.AddComponent<CrimeBusPoint>();
        hub->crimeBusPoint = registry;
    }

    ConnectedPoint& Node(const Vector3& at)
    {
        auto& node = Make("Node" + std::to_string(route->listPoint.size())).AddComponent<ConnectedPoint>();
        node.transform().SetPosition(at);
        route->listPoint.emplace_back(node);
        return node;
    }
    static void Link(ConnectedPoint& a, ConnectedPoint& b)
    {
        a.points.emplace_back(b);
        b.points.emplace_back(a);
    }

    // A bus with a door, a driver (hips body first), a hook zone and a marker; `tutorial` drives straight.
    CrimeBus& Bus(bool tutorial = false)
    {
        engine::SceneObject& root = Make("CrimeBus");
        root.SetActive(false);
        auto& bus = root.AddComponent<CrimeBus>();
        bus.isTutorial = tutorial;
        engine::SceneObject& door = Make("Door");
        door.transform().SetParent(&root.transform(), false);
        door.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
        bus.breakDoor = door;
        engine::SceneObject& driver = Make("Driver");
        driver.transform().SetParent(&root.transform(), false);
        driver.AddComponent<engine::Animator>();
        engine::SceneObject& hips = Make("mixamorig:Hips");
        hips.transform().SetParent(&driver.transform(), false);
        hips.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
        engine::SceneObject& arm = Make("Arm");
        arm.transform().SetParent(&hips.transform(), false);
        arm.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
        bus.driver = driver.transform();
        engine::SceneObject& hook = Make("HookZone");
        hook.transform().SetParent(&root.transform(), false);
        bus.hook = hook;
        return bus;
    }

    CrimeBusPoint* route = nullptr;
};

// A node with three neighbours never sends the bus back while another exists; a dead end turns back.
TEST_F(CrimeBusTest, NeighboursLeaveOutTheWayBack)
{
    ConnectedPoint& centre = Node({0, 0, 0});
    ConnectedPoint& from = Node({-10, 0, 0});
    ConnectedPoint& a = Node({10, 0, 0});
    ConnectedPoint& b = Node({0, 0, 10});
    Link(centre, from);
    Link(centre, a);
    Link(centre, b);
    std::set<ConnectedPoint*> drawn;
    for (int i = 0; i < 200; ++i)
        drawn.insert(centre.GetRandomPoint(&from));
    EXPECT_EQ(drawn, (std::set<ConnectedPoint*>{&a, &b}));

    ConnectedPoint& end = Node({0, 0, -20});
    Link(from, end);
    EXPECT_EQ(end.GetRandomPoint(&from), &from);
    EXPECT_EQ(Node({5, 5, 5}).GetRandomPoint(), nullptr);
    EXPECT_EQ(CrimeBusPoint().GetRandomPoint(), nullptr);
}

// The nearest node within 1000 m starts the bus, else the first; strictly nearer replaces.
TEST_F(CrimeBusTest, NearestNodeWithinReachElseFirst)
{
    ConnectedPoint& first = Node({2000, 0, 0});
    ConnectedPoint& near = Node({30, 0, 0});
    Node({-30, 0, 0});
    Node({500, 0, 0});
    PutHero({0, 0, 0});
    EXPECT_EQ(route->GetNearestPoint(), &near);
    PutHero({0, 0, 5000});
    EXPECT_EQ(route->GetNearestPoint(), &first);
}

// Driving on a straight street at 10 and 100 m/s, the bus takes the next node once it comes within 2 m of it.
TEST_F(CrimeBusTest, SwitchesWithinTwoMetresAtAnySpeed)
{
    for (const float speed : {10.0f, 100.0f})
    {
        SCOPED_TRACE(speed);
        route->listPoint.clear();
        ConnectedPoint& a = Node({0, 0, 0});
        ConnectedPoint& b = Node({0, 0, 100});
        ConnectedPoint& c = Node({0, 0, 200});
        Link(a, b);
        Link(b, c);
        PutHero({0, 0, 0});
        CrimeBus& bus = Bus();
        bus.speed = speed;
        bus.gameObject().SetActive(true);
        StepFrames(1);
        ASSERT_EQ(bus.currentPoint.Get(), &a);
        ASSERT_EQ(bus.nextPoint.Get(), &b);
        for (int frame = 0; frame < 2000 && bus.nextPoint.Get() == &b; ++frame)
            StepFrames(1);
        EXPECT_EQ(bus.currentPoint.Get(), &b);
        EXPECT_EQ(bus.nextPoint.Get(), &c);
        EXPECT_LT(std::abs(bus.transform().position().z - 100), 2 + speed / 60); // within one frame's step
        engine::Destroy(bus.gameObject());
        StepFrames(1);
    }
}

// The first placement holds: a later one, or the first frame after InitPoint(index), moves nothing; an index out
// of the registry logs and leaves the bus to the nearest node.
TEST_F(CrimeBusTest, PlacementHappensOnce)
{
    for (int i = 0; i < 46; ++i)
        Node({static_cast<float>(i) * 10, 0, 0});
    for (int i = 0; i + 1 < 46; ++i)
        Link(*route->listPoint[static_cast<size_t>(i)], *route->listPoint[static_cast<size_t>(i + 1)]);
    PutHero({0, 0, 0});

    CrimeBus& bus = Bus();
    bus.speed = 0;
    bus.InitPoint(45);
    bus.gameObject().SetActive(true);
    StepFrames(2);
    EXPECT_EQ(bus.currentPoint.Get(), route->listPoint[45].Get());
    EXPECT_EQ(bus.transform().position(), Vector3(450, 0, 0));
    bus.InitPoint(*route->listPoint[3]);
    EXPECT_EQ(bus.transform().position(), Vector3(450, 0, 0));

    CrimeBus& other = Bus();
    other.speed = 0;
    other.InitPoint(46);
    other.InitPoint(-1);
    EXPECT_FALSE(other.isInit);
    EXPECT_EQ(log().Count("CrimeBus: no route node"), 2);
    other.gameObject().SetActive(true);
    StepFrames(1);
    EXPECT_EQ(other.currentPoint.Get(), route->listPoint[0].Get());
}

// The first frame starts the mission HUD, points the arrow at the bus and names the mission; the tutorial bus
// drives straight ahead and starts none.
TEST_F(CrimeBusTest, FirstFrameInBothForms)
{
    ConnectedPoint& a = Node({0, 0, 0});
    Link(a, Node({0, 0, 50}));
    CrimeBus& bus = Bus();
    bus.gameObject().SetActive(true);
    StepFrames(1);
    EXPECT_EQ(panel->missionId(), "crime_bus");
    EXPECT_EQ(Title(), "Stop the criminal car!");
    EXPECT_FLOAT_EQ(panel->maxTime, 120);
    EXPECT_EQ(ArrowTarget(), &bus.gameObject());
    EXPECT_EQ(GameMisison::missionName, "crime_bus");

    GameMisison::missionName.clear();
    CrimeBus& tutorial = Bus(true);
    tutorial.transform().SetPosition({100, 0, 0});
    tutorial.transform().SetForward({1, 0, 0});
    tutorial.gameObject().SetActive(true);
    StepFrames(1);
    EXPECT_FALSE(tutorial.isInit);
    EXPECT_EQ(panel->missionId(), "crime_bus"); // the HUD is the mission bus's
    EXPECT_EQ(GameMisison::missionName, "crime_bus");
    StepSeconds(1);
    EXPECT_NEAR(tutorial.transform().position().x, 110, 0.5);
}

// The door crash throws the door and the driver's hips loose: detached and dynamic, the driver's animator off.
TEST_F(CrimeBusTest, CrashDoorThrowsDoorAndDriver)
{
    CrimeBus& bus = Bus(true);
    bus.gameObject().SetActive(true);
    StepFrames(1);
    bus.CrashDoor();
    EXPECT_EQ(bus.breakDoor->transform().parent(), nullptr);
    EXPECT_EQ(bus.driver->parent(), nullptr);
    EXPECT_FALSE(bus.breakDoor->GetComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_FALSE(bus.driver->gameObject().GetComponent<engine::Animator>()->enabled());
    for (auto* body : bus.driver->gameObject().GetComponentsInChildren<engine::Rigidbody>())
        EXPECT_FALSE(body->isKinematic());
    StepFrames(3);
    EXPECT_GT(bus.breakDoor->GetComponent<engine::Rigidbody>()->velocity().magnitude(), 0.1f);
    EXPECT_GT(bus.driver->gameObject().GetComponentInChildren<engine::Rigidbody>()->velocity().magnitude(), 0.1f);
}

// After Stop the bus stands still with its door and driver on board, and is gone 15 s later with both.
TEST_F(CrimeBusTest, StopStandsStillThenGoes)
{
    ConnectedPoint& a = Node({0, 0, 0});
    Link(a, Node({0, 0, 500}));
    CrimeBus& bus = Bus();
    bus.gameObject().SetActive(true);
    StepFrames(10);
    bus.CrashDoor();
    bus.Stop();
    const engine::Ref<engine::SceneObject> door = bus.breakDoor, driver = &bus.driver->gameObject();
    EXPECT_TRUE(door->transform().IsChildOf(bus.transform()));
    EXPECT_TRUE(driver->transform().IsChildOf(bus.transform()));
    EXPECT_FALSE(bus.hook->activeSelf());
    const Vector3 stopped = bus.transform().position();
    const engine::Ref<CrimeBus> alive(bus);
    StepSeconds(14.9);
    ASSERT_TRUE(alive);
    EXPECT_EQ(alive->transform().position(), stopped);
    StepSeconds(0.2);
    EXPECT_FALSE(alive);
    EXPECT_FALSE(door);
    EXPECT_FALSE(driver);
}

// A time-up removes the bus at once; a hero riding it stays where he is, off the hook, with the car buttons gone.
TEST_F(CrimeBusTest, TimeUpRemovesTheBusEvenRidden)
{
    ConnectedPoint& a = Node({0, 0, 0});
    Link(a, Node({0, 0, 500}));
    CrimeBus& bus = Bus();
    bus.gameObject().SetActive(true);
    StepFrames(30);
    engine::SceneObject& abilities = *hero;
    player->tpInput = abilities.AddComponent<addons::controller::TpInput>();
    auto& hookMoves = abilities.AddComponent<vHookController>();
    auto& stopCar = abilities.AddComponent<vStopCarController>();
    hookMoves.SetIsAvailable(false);
    stopCar.isActive = true;
    hero->transform().SetParent(&bus.hook->transform(), false);
    hub->btKickCar->SetActive(true);
    hub->btHookCar->SetActive(true);
    engine::Time::SetTimeScale(0.1f);
    const Vector3 riding = hero->transform().position();

    const engine::Ref<CrimeBus> alive(bus);
    bus.EndMission();
    StepFrames(1);
    EXPECT_FALSE(alive);
    ASSERT_TRUE(player);
    EXPECT_EQ(hero->transform().parent(), nullptr);
    EXPECT_EQ(hero->transform().position(), riding);
    EXPECT_TRUE(hookMoves.IsAvailable());
    EXPECT_FALSE(stopCar.isActive);
    EXPECT_FALSE(hub->btKickCar->activeSelf());
    EXPECT_FALSE(hub->btHookCar->activeSelf());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
}

// The intro cut-in: the HUD starts again (one countdown), both cameras show; its end hides them and takes the bus
// camera's render target away.
TEST_F(CrimeBusTest, IntroCutInShowsAndHidesTheCameras)
{
    ConnectedPoint& a = Node({0, 0, 0});
    Link(a, Node({0, 0, 50}));
    CrimeBus& bus = Bus();
    engine::SceneObject& cam = Make("BusCam");
    cam.transform().SetParent(&bus.transform(), false);
    auto& camera = cam.AddComponent<engine::Camera>();
    bus.busCam = cam;
    bus.gameObject().SetActive(true);
    StepSeconds(3);
    EXPECT_FALSE(cam.activeSelf());
    bus.OnShowMessage();
    EXPECT_TRUE(cam.activeSelf());
    EXPECT_TRUE(hub->missionCamera->activeSelf());
    EXPECT_FLOAT_EQ(panel->timeCount, 120);
    camera.SetTargetTexture(&engine::RenderTexture::Create(64, 64));
    bus.OnEndMessage();
    EXPECT_FALSE(cam.activeSelf());
    EXPECT_FALSE(hub->missionCamera->activeSelf());
    EXPECT_EQ(camera.targetTexture(), nullptr);
    StepSeconds(1.05);
    EXPECT_FLOAT_EQ(panel->timeCount, 119);
}

} // namespace
