/*
 * Checks the tutorial from its opening bus ride to the hand-over to the missions. The director
 * either skips straight to the missions when the "FirstTut" flag is set, or rides the bus to its
 * end point; later stages slow time for the rope lesson, spawn a target with circles, send a crime
 * bus and finally set the flag. Tests enter a stage by calling its method directly and then step
 * time to just before and just after an expected moment. The last test covers the camera follower
 * on its own.
 */
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/media/Camera.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/gameplay/CrimeBus.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GameMisison.h"
#include "game/gameplay/MissionPanel.h"
#include "game/gameplay/vPlayerController.h"
#include "game/gameplay/vStopCarController.h"
#include "game/gameplay/vTutorial.h"
#include "tests/game/gameplay/MissionWorld.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{

using engine::Vector3;

// The tolerance holds for each axis apart, so the points may lie up to about 1.7 times that far
// from each other.
void ExpectNear(const Vector3& got, const Vector3& want, float tolerance = 0.01f)
{
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

class Tutorial : public missions_test::MissionWorld
{
protected:
    Tutorial()
    {
        hub->btPause = Make("btPause");
        hub->btRopeTut = Make("btRopeTut");
        hub->btRopeTut->SetActive(false);
        engine::SceneObject& camera = Make("TutorialCamera");
        tutorialCamera = &camera.AddComponent<engine::Camera>();
        look = &camera.AddComponent<LookAtPlayer>();
        // Starts inactive so that the bus ride test can see the director switch it on.
        look->isActive = false;
        camera.SetActive(false);
        hub->tutCamera = camera;
        stopCar = &hero->AddComponent<vStopCarController>();

        director = &Make("Tutorial").AddComponent<vTutorial>();
        hub->tutorial = director;
        drop = &Make("TutorialPoint");
        // Well away from the origin, so a hero parented here is clearly told apart from one that
        // was released.
        drop->transform().SetPosition({60, 24, -70});
        dropPoint = &drop->AddComponent<FirstTutorial>();
        director->tutorialPoint = drop->transform();
        PutHero({500, 0, 500}); // away from the target's trigger at the origin
    }

    // The tutorial bus at `position` heading `yaw` degrees, inactive, with its hook point.
    CrimeBus& PlaceBus(const Vector3& position, float yaw)
    {
        engine::SceneObject& root = Make("BusTut");
        root.transform().SetPosition(position);
        root.transform().SetEulerAngles({0, yaw, 0});
        auto& bus = root.AddComponent<CrimeBus>();
        engine::SceneObject& zone = Make("HookZone");
        zone.transform().SetParent(&root.transform(), false);
        bus.hook = zone;
        // Switched off only after the hook is set, so the bus does not drive before the director
        // brings it into play.
        root.SetActive(false);
        dropPoint->busTut = root;
        return bus;
    }

    // A registry of `count` route nodes, 10 m apart along x.
    void Route(int count)
    {
        engine::SceneObject& registry = Make("CrimeBusPoint");
        auto& route = registry.AddComponent<CrimeBusPoint>();
        hub->crimeBusPoint = registry;
        for (int i = 0; i < count; ++i)
        {
            auto& node = Make("Node").AddComponent<ConnectedPoint>();
            // Node i stands at x = 10 i, so node 45 is at x = 450, which the crime bus test relies
            // on.
            node.transform().SetPosition({10.0f * static_cast<float>(i), 0, 0});
            route.listPoint.emplace_back(node);
        }
        // Neighbours are linked both ways. The i + 1 < count bound means that a route of zero or
        // one node gets no links.
        for (int i = 0; i + 1 < count; ++i)
        {
            route.listPoint[i]->points.emplace_back(route.listPoint[i + 1]);
            route.listPoint[i + 1]->points.emplace_back(route.listPoint[i]);
        }
    }

    void WriteTemplates()
    {
        // Must be written before the director spawns the target. The circles start inactive, so
        // the number of lit ones counts up from zero, and the trigger collider is there for the
        // hero to enter.
        WriteFile("templates/Tutorial1.json", R"({"objects": [{"name": "Tutorial1", "components": [
            {"type": "SphereCollider", "fields": {"isTrigger": true, "radius": 2}},
            {"type": "Tutorial1", "fields": {"listCircles": [{"ref": "Tutorial1/C0"}, {"ref": "Tutorial1/C1"},
                                                             {"ref": "Tutorial1/C2"}]}}],
            "children": [{"name": "C0", "active": false}, {"name": "C1", "active": false},
                         {"name": "C2", "active": false}]}]})");
        // The hook reference points at the template's own child, so each spawned bus comes with
        // its hook point set.
        WriteFile("templates/CrimeBus.json", R"({"objects": [{"name": "CrimeBus", "components": [
            {"type": "CrimeBus", "fields": {"hook": {"ref": "CrimeBus/HookZone"}}}],
            "children": [{"name": "HookZone"}]}]})");
    }

    engine::Camera* tutorialCamera = nullptr;
    LookAtPlayer* look = nullptr;
    vStopCarController* stopCar = nullptr;
    // Hides the base fixture's member of the same name; a test that wants that one writes
    // MissionWorld::director.
    vTutorial* director = nullptr;
    engine::SceneObject* drop = nullptr;
    FirstTutorial* dropPoint = nullptr;
};

TEST_F(Tutorial, AFinishedTutorialSkipsToTheMissionsFiveSecondsLater)
{
    // This flag alone selects the skip; the bus ride test leaves it unset.
    engine::PlayerPrefs::SetInt("FirstTut", 1);
    engine::PlayerPrefs::SetInt("level_", 3); // the director then shows the bank point: an offer is visible
    engine::SceneObject& bank = Make("BankPoint");
    bank.SetActive(false);
    MissionWorld::director->bankPoint = bank;
    // Everything from here to the parenting is put in the opposite of its expected end state, so
    // each check below proves that InitTutorial() changed it.
    hub->characterUI->SetActive(false);
    hub->joyStick->SetActive(false);
    hub->btPause->SetActive(false);
    hub->tutCamera->SetActive(true);
    hub->mainCamera->SetEnabled(false);
    hero->transform().SetParent(&drop->transform());
    StepFrames(1);

    director->InitTutorial();
    EXPECT_EQ(hero->transform().parent(), nullptr);
    EXPECT_TRUE(hub->characterUI->activeSelf());
    EXPECT_TRUE(hub->joyStick->activeSelf());
    EXPECT_TRUE(hub->btPause->activeSelf());
    EXPECT_FALSE(hub->tutCamera->activeSelf());
    EXPECT_TRUE(hub->mainCamera->enabled());
    EXPECT_FALSE(director->enabled());
    // 4.9 s is just short of the delay and the further 0.2 s just past it, which pins the moment
    // to 5 s within a tenth.
    StepSeconds(4.9);
    EXPECT_FALSE(bank.activeSelf());
    StepSeconds(0.2);
    EXPECT_TRUE(bank.activeSelf());
}

TEST_F(Tutorial, TheBusStartsEightyFourMetresBackAndReachesTheEndPointInSevenSecondsFromAnyPlacement)
{
    // The first bus already stands at the end point unturned; the others differ in place and
    // heading, to show that the arrival does not depend on where the bus was put.
    const struct
    {
        Vector3 placed;
        float yaw;
    } cases[] = {{vTutorial::kBusEnd, 0}, {{0, 0, 0}, 90}, {{100, 5, 40}, 225}};
    for (const auto& c : cases)
    {
        CrimeBus& bus = PlaceBus(c.placed, c.yaw);
        director->SetEnabled(true);
        StepFrames(1);
        director->InitTutorial(); // "FirstTut" absent: the bus ride
        // Still in the opening shot, with the hero hanging at the drop point and the camera's
        // longer far plane.
        StepSeconds(0.55);
        EXPECT_TRUE(hub->tutCamera->activeSelf());
        EXPECT_FLOAT_EQ(tutorialCamera->farClipPlane(), 500);
        EXPECT_FALSE(hub->characterUI->activeSelf());
        EXPECT_EQ(hero->transform().parent(), &drop->transform());
        // Now 1.55 s in. The ride starts at 1.5 s, so 0.05 s of it has passed.
        StepSeconds(1);
        EXPECT_FALSE(hub->mainCamera->enabled());
        EXPECT_TRUE(look->isActive);
        EXPECT_FLOAT_EQ(tutorialCamera->farClipPlane(), 300);
        EXPECT_TRUE(hub->wind->activeSelf());
        // The start lies behind the placed position along the bus's own heading, while the end is
        // the fixed kBusEnd. For a turned bus the path is therefore not along its heading.
        const Vector3 back = c.placed - bus.transform().forward() * vTutorial::kBusBack;
        // 0.05 s of a 7 s ride is 1/140 of the way.
        ExpectNear(bus.transform().position(), Vector3::Lerp(back, vTutorial::kBusEnd, 0.05f / 7), 1.5f);
        EXPECT_TRUE(bus.isTutorial);
        EXPECT_FALSE(bus.enabled()); // carried by the tween, not driving
        // 8.45 s in all, just before the ride ends at 1.5 + 7 = 8.5 s, so the wind must still be
        // on.
        StepSeconds(6.9);
        EXPECT_TRUE(hub->wind->activeSelf());
        StepSeconds(0.2);
        // Arrived: the bus drives on, the hero sits on its hook point ready to kick.
        EXPECT_TRUE(bus.enabled());
        EXPECT_EQ(hero->transform().parent(), &bus.hook->transform());
        EXPECT_FALSE(hub->tutCamera->activeSelf());
        EXPECT_FALSE(hub->wind->activeSelf());
        EXPECT_TRUE(stopCar->isActive);
        EXPECT_TRUE(hub->btKickCar->activeSelf());
        EXPECT_TRUE(director->enabled());
        // The clock is at 8.65 s, 0.15 s after arrival, so the bus has driven that long at its own
        // speed past the end point.
        ExpectNear(bus.transform().position(), vTutorial::kBusEnd + bus.transform().forward() * (bus.speed * 0.15f),
                   1.5f);
        // The hero sits under the bus and is needed in the next pass, so he is released before the
        // bus is destroyed.
        hero->transform().SetParent(nullptr);
        engine::Destroy(bus.gameObject());
        // The kick button and the stop controller are reset too, or the next case could pass on
        // what this one left behind.
        hub->btKickCar->SetActive(false);
        stopCar->isActive = false;
        StepFrames(1);
    }
}

TEST_F(Tutorial, TheRopeLessonPausesAtATenthUntilTheRopeButtonThenLightsTheTargetsCircles)
{
    WriteTemplates();
    hero->transform().SetParent(&drop->transform());
    hub->joyStick->SetActive(false);
    hub->characterUI->SetActive(false);
    StepFrames(1);
    director->OnFly1();
    // With the 0.1 s that follows, this brackets the slowdown at 2 s.
    StepSeconds(1.95);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    StepSeconds(0.1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.1f);
    // The physics step shrinks with the time scale, 0.02 x 0.1 = 0.002, so physics still steps
    // once per 0.02 s of real time and does not turn jerky in slow motion.
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.002f);
    EXPECT_TRUE(hub->joyStick->activeSelf());
    EXPECT_TRUE(hub->btRopeTut->activeSelf());
    StepSeconds(3);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.1f); // held until the button

    // Called directly in place of a tap on the rope button. It has to restore the scale and the
    // physics step together.
    hub->OnEndStartTut();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
    EXPECT_TRUE(hub->characterUI->activeSelf());
    EXPECT_FALSE(hub->btRopeTut->activeSelf());
    EXPECT_EQ(hero->transform().parent(), nullptr);
    // The target appears 1 s after the button: absent at 0.9 s, present at 1.1 s.
    StepSeconds(0.9);
    EXPECT_EQ(engine::FindFirst<Tutorial1>(), nullptr);
    StepSeconds(0.2);
    Tutorial1* target = engine::FindFirst<Tutorial1>();
    ASSERT_NE(target, nullptr);

    // A circle every 0.5 s, the first 0.5 s in; right after the last, the HUD mission.
    const auto lit = [&]
    {
        int n = 0;
        for (const auto& circle : target->listCircles)
            n += circle->activeSelf() ? 1 : 0;
        return n;
    };
    // The target is up to 0.1 s old here. The later checks fall at about 0.65, 1.15 and 1.65 s,
    // each shortly after a circle is due at 0.5, 1.0 and 1.5 s.
    EXPECT_EQ(lit(), 0);
    StepSeconds(0.55);
    EXPECT_EQ(lit(), 1);
    StepSeconds(0.5);
    EXPECT_EQ(lit(), 2);
    // Two circles are not enough; the panel may open only once the third is lit.
    EXPECT_FALSE(panel->gameObject().activeSelf());
    StepSeconds(0.5);
    EXPECT_EQ(lit(), 3);
    EXPECT_TRUE(panel->gameObject().activeSelf());
    EXPECT_EQ(panel->missionId(), "");
    EXPECT_EQ(Title(), "Move to target point!");
    EXPECT_FLOAT_EQ(panel->timeCount, 999);
}

TEST_F(Tutorial, ReachingTheTargetSendsACrimeBusFromNodeFortyFiveTwoSecondsLater)
{
    WriteTemplates();
    // 46 nodes is the smallest route that has an index 45.
    Route(46);
    engine::SceneObject* prototype = nullptr;
    {
        // Goes straight to the end of the rope lesson; the target then needs 1 s to appear.
        director->UnPauseGame();
        StepSeconds(1.1);
        prototype = &engine::FindFirst<Tutorial1>()->gameObject();
    }
    // Long enough for the last circle, due 1.5 s after the target appears, and so for the panel's
    // mission to be running before the trigger is tried.
    StepSeconds(2);
    engine::SceneObject& stranger = Make("Stranger");
    auto& strangerCollider = stranger.AddComponent<engine::SphereCollider>();
    prototype->GetComponent<Tutorial1>()->OnTriggerEnter(strangerCollider);
    EXPECT_FALSE(panel->isEnding()); // only the hero counts

    // Taken while the target exists: the reference reads as false once the object is destroyed,
    // whereas the plain pointer could no longer be used to tell.
    const engine::Ref<engine::SceneObject> alive(*prototype);
    auto& heroCollider = *hero->GetComponent<engine::Collider>();
    prototype->GetComponent<Tutorial1>()->OnTriggerEnter(heroCollider);
    EXPECT_TRUE(panel->isEnding());
    StepFrames(1);
    EXPECT_FALSE(alive);
    // With the frame above this stays just under 2 s; the next 0.2 s crosses it.
    StepSeconds(1.9);
    EXPECT_FALSE(director->aBus);
    StepSeconds(0.2);
    ASSERT_TRUE(director->aBus);
    EXPECT_EQ(director->aBus->currentPoint.Get(),
              hub->crimeBusPoint->GetComponent<CrimeBusPoint>()->listPoint[45].Get());
    // Node 45 is at 45 x 10 = 450 m. The 2 m of slack covers what the bus has driven since it was
    // placed.
    ExpectNear(director->aBus->transform().position(), {450, 0, 0}, 2); // placed there, now driving
}

TEST_F(Tutorial, DoneMarksTheTutorialStartsTheMissionsAndAsksForAReview)
{
    // Hidden first, so that finding it active again shows DoneTutorial() brought it back.
    hub->btPause->SetActive(false);
    director->DoneTutorial();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("FirstTut", 0), 1);
    EXPECT_TRUE(vTutorial::Done());
    EXPECT_FALSE(director->enabled());
    EXPECT_TRUE(hub->btPause->activeSelf());
    // The events and the review request are looked up only after this wait, not right after the
    // call.
    StepSeconds(1.5);
    EXPECT_EQ(Events("tutorial_done"), std::vector<std::string>{"tutorial_done"});
    EXPECT_EQ(Events("fn_action_2_success").size(), 1u);
    EXPECT_FALSE(Trace().Sdk("review").Name("LaunchReviewFlow").Empty());

    // The next stop completes a mission, not the tutorial.
    panel->InitMission("crime_bus", "Stop the criminal car!", 120, false, 0);
    stopCar->OnStopCarEnd();
    EXPECT_TRUE(panel->isEnding());
}

TEST_F(Tutorial, LookAtPlayerFollowsInGameTimeAndTurnsInRealTime)
{
    engine::SceneObject& pelvis = Make("Pelvis");
    pelvis.transform().SetParent(&hero->transform(), false);
    player->pevis = pelvis.transform();
    hero->transform().SetPosition({0, 0, 10});
    engine::SceneObject& camera = Make("Camera");
    LookAtPlayer& follower = camera.AddComponent<LookAtPlayer>();
    engine::SceneObject& tmp = Make("Tmp");
    engine::SceneObject& rig = Make("Rig");
    engine::SceneObject& point = Make("Follow");
    point.transform().SetParent(&rig.transform(), false);
    point.transform().SetLocalPosition({10, 0, 0});

    // Inactive, or without its auxiliary point: nothing.
    follower.isActive = false;
    // Both points are set, so only the inactive flag can be keeping the camera from being
    // re-parented.
    follower.followPoint = point.transform();
    follower.tmpPoint = tmp.transform();
    StepFrames(3);
    EXPECT_EQ(camera.transform().parent(), nullptr);
    follower.isActive = true;
    follower.followPoint = nullptr;
    follower.tmpPoint = nullptr;
    StepFrames(3);
    EXPECT_EQ(camera.transform().rotation(), engine::Quaternion::identity());

    // No follow point: it only turns, toward the pelvis.
    hero->transform().SetPosition({10, 0, 0});
    follower.tmpPoint = tmp.transform();
    // The turn is gradual, so it gets 3 s to come within the tolerance of facing +x, where the
    // hero now stands.
    StepSeconds(3);
    ExpectNear(camera.transform().position(), {0, 0, 0});
    ExpectNear(camera.transform().forward(), {1, 0, 0}, 0.02f);

    // With a follow point: re-parented to its parent, a clamp(5 dt) share of the way each frame; at time scale
    // 0 it still turns but no longer moves.
    hero->transform().SetPosition({0, 0, 10});
    follower.followPoint = point.transform();
    StepFrames(1);
    EXPECT_EQ(camera.transform().parent(), &rig.transform());
    // The camera starts at 0 and the point is 10 m away, so the first frame covers 10 x 5 x
    // kFrame; at 60 frames a second that would be about 0.83 m.
    EXPECT_NEAR(camera.transform().localPosition().x, 10 * 5 * kFrame, 0.05f);
    // Scaled frame time becomes zero, so the share moved per frame is zero too, while the turn
    // runs on real time.
    engine::Time::SetTimeScale(0);
    const Vector3 stopped = camera.transform().localPosition();
    const engine::Quaternion before = camera.transform().rotation();
    StepFrames(10);
    ExpectNear(camera.transform().localPosition(), stopped, 1e-5f);
    // The camera faced +x and the hero is now toward +z, so about a quarter turn is still to go,
    // and ten frames must show more than one degree of it.
    EXPECT_GT(engine::Quaternion::Angle(before, camera.transform().rotation()), 1);
    // The scale is set through a static call and not held by the follower, so the test puts it
    // back itself.
    engine::Time::SetTimeScale(1);
}

} // namespace
