/*
 * Tests the hook from the slow-motion zone near a bus, through the zip to a point, to sitting
 * there, riding the bus and kicking it. A click or the hook key starts the hook, whose state goes
 * through Flying to Sit and ends in Throw; when the target is a bus zone, sitting also arms the
 * stop-car ability. Keys are pressed first and consumed in a later frame, so each press is
 * followed by stepped frames. The time scale, the fixed step and the hub's buttons are shared
 * state that the zone and the kick both change, and the tests check that they are put back.
 */
#include "addons/controller/TpController.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/gameplay/ArrowController.h"
#include "game/gameplay/CrimeBus.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/MissionPanel.h"
#include "game/gameplay/TriggerHook.h"
#include "game/gameplay/kxSpringRope.h"
#include "game/gameplay/vHookController.h"
#include "game/gameplay/vStopCarController.h"
#include "game/gameplay/vTutorial.h"
#include "tests/game/gameplay/RopeHeroWorld.h"

#include <vector>

namespace
{

using engine::Vector3;
using Key = GameInput::LISTKEY;

class Hook : public rope_hero_test::RopeHeroWorld
{
protected:
    // The base class is built first, so the hero exists when these references are bound. Both
    // components must be on the hero, as the pointers are dereferenced unchecked.
    Hook() : hook(*hero->GetComponent<vHookController>()), stopCar(*hero->GetComponent<vStopCarController>()) {}

    // Runs until the hook sits; the game seconds from the zip's start to its end.
    float ZipTime(double frame)
    {
        // A negative value means that the flight has not been seen yet.
        float flyingAt = -1;
        // The cap of 2000 frames ends the loop for a hook that never sits, so a failure shows in
        // the caller's checks and not as a hang.
        for (int i = 0; i < 2000 && hook.HookState() != HookStateType::Sit; ++i)
        {
            StepFrames(1, frame);
            // The start is read after the frame that first shows Flying, so the result can be off
            // by about a frame.
            if (flyingAt < 0 && hook.HookState() == HookStateType::Flying) flyingAt = engine::Time::time();
        }
        return engine::Time::time() - flyingAt;
    }

    vHookController& hook;
    vStopCarController& stopCar;
};

TEST_F(Hook, CarZoneSlowsTimeNearTheBusWithHysteresis)
{
    CrimeBus& bus = MakeBus({16.5f, 0, 0});
    // The order of the rows matters, because each starts from the state the row before left. 16.5
    // m appears twice: at normal speed it stays normal, and after 14.9 m it stays slow.
    const struct
    {
        float distance, scale, step;
        bool buttonShown;
    } cases[] = {
        {16.5f, 1, 0.02f, false}, // nothing changes between 15 and 18 m
        {14.9f, 0.1f, 0.002f, true}, {16.5f, 0.1f, 0.002f, true}, {18.1f, 1, 0.02f, false}, {14.9f, 0.1f, 0.002f, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.distance);
        // The zone sits 3.4 m above the bus; the hero stands at the origin.
        const float dy = 3.4f - hero->transform().position().y;
        // Turns the wanted straight distance into a ground offset. With the hero at height 0, dy
        // is 3.4, and 14.9 m gives sqrt(222.01 - 11.56), about 14.51 m.
        bus.transform().SetPosition({std::sqrt(c.distance * c.distance - dy * dy), 0, 0});
        StepFrames(3);
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), c.scale);
        // The step follows the scale, 0.02 * 0.1 = 0.002, so physics keeps its rate in real time.
        EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), c.step);
        EXPECT_EQ(btHookCar->activeSelf(), c.buttonShown);
        EXPECT_EQ(characterUI->activeSelf(), !c.buttonShown);
        EXPECT_EQ(joyStick->activeSelf(), !c.buttonShown);
    }
}

TEST_F(Hook, LeavingOrLosingTheSlowZoneRestoresTime)
{
    for (const bool destroy : {false, true})
    {
        SCOPED_TRACE(destroy);
        CrimeBus& bus = MakeBus({10, 0, 0}, 12);
        StepFrames(3);
        ASSERT_FLOAT_EQ(engine::Time::timeScale(), 0.1f);
        // The zone can end in two ways: it vanishes around the hero, or it moves away from him.
        // Both must give the same clean-up.
        if (destroy)
            engine::Destroy(&HookZone(bus));
        else
            bus.transform().SetPosition({40, 0, 0}); // the hero is outside the trigger now
        StepFrames(3);
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
        EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
        EXPECT_FALSE(btHookCar->activeSelf());
        EXPECT_TRUE(characterUI->activeSelf());
        // Each pass makes its own bus, so the old one must not stay to affect the next.
        engine::Destroy(&bus.gameObject());
        StepFrames(1);
    }
}

TEST_F(Hook, ARiderGetsNoSlowMotion)
{
    engine::Transform& seat = Make("Seat").transform();
    // Having a parent is what makes the hero a rider. The bus is well within the 15 m that would
    // otherwise slow time.
    hero->transform().SetParent(&seat, true);
    MakeBus({10, 0, 0});
    StepFrames(3);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FALSE(btHookCar->activeSelf());
}

// A 30 m zip at 20 m/s takes 1.5 s at every frame rate; then the hero sits glued to the point until a jump.
TEST_F(Hook, ZipTakesDistanceOverSpeedAndSitsUntilAJump)
{
    for (const int fps : {30, 60, 120})
    {
        SCOPED_TRACE(fps);
        const double frame = 1.0 / fps;
        // Taken anew in each pass, since the pass before leaves the hero at another place. The
        // point is always 30 m ahead of him.
        const Vector3 start = hero->transform().position();
        engine::SceneObject& point = MakeRoofZone(start + Vector3{0, 0.6f, 30});
        StepFrames(1, frame);
        hook.OnHookClick(point, false);
        EXPECT_FALSE(hook.IsAvailable());
        // The hook's clip throws the ropes at its event; they come back at once after 0.5 s.
        ASSERT_GT(RunUntil([&] { return hook.springRopeL->isOnAction; }, 1, frame), 0);
        EXPECT_TRUE(hook.springRopeR->isOnAction);
        const float zip = ZipTime(frame);
        // One frame of tolerance covers the start and end being seen only at frame borders; the
        // small extra is for rounding.
        EXPECT_NEAR(zip, 1.5f, frame + 1e-4);
        EXPECT_FALSE(hook.springRopeL->isOnAction);
        EXPECT_TRUE(hook.springRopeL->isHidden());

        // Moves the point by about 2.2 m under the seated hero. He can be within 0.0001 m of it
        // only if his position is set from the point again after the move.
        point.transform().SetPosition(point.transform().position() + Vector3{1, 2, 0});
        StepFrames(3, frame);
        EXPECT_LT(Vector3::Distance(hero->transform().position(), point.transform().position()), 1e-4f);
        // A kinematic body is not pulled down by gravity, which would work against the sitting.
        EXPECT_TRUE(cc->body()->isKinematic());

        Press(Key::JUMP);
        StepFrames(2, frame);
        EXPECT_EQ(hook.HookState(), HookStateType::Throw);
        EXPECT_TRUE(hook.IsAvailable());
        EXPECT_FALSE(cc->body()->isKinematic());
        // The hero must be down again, or the next frame rate would start its zip from a fall.
        StepSeconds(3, frame); // lands again
        engine::Destroy(&point);
    }
}

TEST_F(Hook, ARequestDuringAHookIsIgnoredAndAGonePointEndsTheSit)
{
    engine::SceneObject& first = MakeRoofZone({0, 0.6f, 4});
    engine::SceneObject& second = MakeRoofZone({4, 0.6f, 0});
    hook.OnHookClick(first, false);
    // Comes while the first hook still runs, so it must not replace the target.
    hook.OnHookClick(second, false);
    EXPECT_EQ(hook.hookTarget.Get(), &first);
    ZipTime(kFrame);
    // The point goes with the hero sitting on it; the hook must let go by itself, without a jump.
    engine::Destroy(&first);
    StepFrames(3);
    EXPECT_EQ(hook.HookState(), HookStateType::Throw);
    EXPECT_TRUE(hook.IsAvailable());
}

TEST_F(Hook, CarHookRidesTheBusAtLocalZero)
{
    CrimeBus& bus = MakeBus({0, 0, 12});
    engine::SceneObject& zone = HookZone(bus);
    StepFrames(3);
    ASSERT_FLOAT_EQ(engine::Time::timeScale(), 0.1f);
    Press(Key::HOOK);
    StepFrames(1);
    // The zone's click: normal time, zone used up, its marker and the hook-car button hidden.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FALSE(zone.GetComponent<TriggerHook>()->isActive);
    EXPECT_FALSE(zone.transform().GetChild(0).gameObject().activeSelf());
    // The zone becomes the parent, so the moving bus carries the hero without further steering.
    EXPECT_EQ(hero->transform().parent(), &zone.transform());
    ZipTime(kFrame);
    EXPECT_TRUE(stopCar.isActive);
    EXPECT_EQ(stopCar.targetBus.Get(), &bus);
    EXPECT_TRUE(btKickCar->activeSelf());
    EXPECT_TRUE(bus.busCam->activeSelf());
    // The bus drives at 10 m/s from z 12. A z over 17 shows that the hero was carried along, and
    // the tiny local position shows that he did not drift from the zone.
    for (int i = 0; i < 60; ++i)
    {
        bus.transform().SetPosition(bus.transform().position() + Vector3{0, 0, 10 * static_cast<float>(kFrame)});
        StepFrames(1);
    }
    EXPECT_LT(hero->transform().localPosition().magnitude(), 1e-3f);
    EXPECT_GT(hero->transform().position().z, 17);
}

// The kick's cut-scene: its time-scale changes and the hold button at 5.45 s of real time.
TEST_F(Hook, KickCutSceneKeepsItsTimingsInGameAndRealTime)
{
    CrimeBus& bus = MakeBus({0, 0, 30});
    // The ability is given the zone's transform, not the bus's own, and finds the bus from there.
    stopCar.SetTargetBus(HookZone(bus).transform());
    ASSERT_TRUE(stopCar.isActive);
    Press(Key::KICK);
    struct Change
    {
        double at;
        float scale;
    };
    std::vector<Change> changes;
    float scale = engine::Time::timeScale();
    // A fine frame keeps the tolerance small: three frames are 0.025 s.
    const double frame = 1.0 / 120;
    const double shown = RunUntil(
        [&]
        {
            if (engine::Time::timeScale() != scale)
                changes.push_back({engine::Time::realtimeSinceStartup(), scale = engine::Time::timeScale()});
            return btStopCar->activeSelf();
        },
        8, frame);
    ASSERT_GT(shown, 0);
    EXPECT_NEAR(shown, 5.45, 3 * frame);
    ASSERT_EQ(changes.size(), 4u);
    // The cut-scene's start is worked back from the first change. The other three entries then
    // check the gaps between the changes: 1 s, 0.25 s and 0.8 s.
    const double start = changes[0].at - 0.65;
    const Change want[] = {{0.65, 0.2f}, {1.65, 1}, {1.9, 0.2f}, {2.7, 1}};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(changes[i].at - start, want[i].at, 3 * frame) << i;
        EXPECT_FLOAT_EQ(changes[i].scale, want[i].scale) << i;
    }
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
    EXPECT_EQ(bus.breakDoor->transform().parent(), nullptr); // torn off
}

TEST_F(Hook, KickNeedsAnActiveAbility)
{
    Press(Key::KICK);
    StepFrames(2);
    EXPECT_TRUE(input->GetKeyPress(Key::KICK)); // not consumed
    // An object that belongs to no bus must not arm the ability.
    stopCar.SetTargetBus(Make("NoBus").transform());
    EXPECT_FALSE(stopCar.isActive);
}

TEST_F(Hook, StopCarEndCompletesTheTutorialOrTheMission)
{
    auto& panel = Make("MissionPanel").AddComponent<MissionPanel>();
    hub->missionPanel1 = &panel.gameObject();
    stopCar.OnStopCarEnd(); // no bus: no stop, the mission is done
    EXPECT_TRUE(panel.isEnding());
    // Starts a fresh mission, so that the check at the end is not answered by the ending of the
    // first one.
    panel.InitMission("crime_bus", "Stop the criminal car!", 120, false, 0);

    CrimeBus& bus = MakeBus({0, 0, 30});
    stopCar.SetTargetBus(HookZone(bus).transform());
    auto& tutorial = Make("Tutorial").AddComponent<vTutorial>();
    // With a tutorial in the hub, the same call takes the other path.
    hub->tutorial = &tutorial;
    stopCar.OnStopCarEnd();
    EXPECT_TRUE(bus.isStop);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("FirstTut", 0), 1); // the tutorial is done, not the mission
    EXPECT_FALSE(tutorial.enabled());
    EXPECT_FALSE(panel.isEnding());
    EXPECT_FALSE(cc->body()->isKinematic());
    EXPECT_EQ(hero->transform().parent(), nullptr);
}

// A zone without the hero leaves the hook key to the zone the hero is in.
TEST_F(Hook, OnlyTheZoneWithTheHeroReadsTheHookKey)
{
    // This zone is 40 m away, so the key must stay pressed and unread.
    MakeRoofZone({40, 0.6f, 0});
    StepFrames(2);
    Press(Key::HOOK);
    StepFrames(2);
    EXPECT_TRUE(input->GetKeyPress(Key::HOOK));
    // No second press is made: the key still waiting from before is consumed as soon as a zone has
    // the hero in it.
    engine::SceneObject& mine = MakeRoofZone(hero->transform().position() + Vector3{0, 0.6f, 1});
    StepFrames(2);
    EXPECT_FALSE(input->GetKeyPress(Key::HOOK));
    EXPECT_EQ(mine.GetComponent<TriggerHook>()->player.Get(), hero);
}

} // namespace
