/*
 * Loads the demo scene, plays its script to the end and checks both the route and the final pose.
 * Hooks and an event count what happens on the way, because the end position alone cannot show a
 * roll or a duck. The hero comes from the scene's spawn point, so the scene has to be loaded
 * before the counters are attached.
 */
#include "addons/controller/TpFreeClimb.h"
#include "addons/controller/TpSpawnPoint.h"
#include "engine/media/Camera.h"
#include "engine/script/ScriptRunner.h"
#include "tests/addons/controller/ControllerWorld.h"

#include <memory>

namespace addons::controller::test
{
namespace
{

using DemoScene = ControllerWorld;

// The demo block played by its script: walk the street, jump, roll, duck through the arcade, climb the wall.
TEST_F(DemoScene, TheScriptWalksJumpsRollsDucksAndClimbs)
{
    ASSERT_TRUE(LoadScene("ControllerDemo"));
    auto* spawn = engine().FindFirst<TpSpawnPoint>();
    ASSERT_NE(spawn, nullptr);
    ASSERT_NE(spawn->spawned(), nullptr);
    TpController& hero = *spawn->spawned()->GetComponent<TpController>();
    int exits = 0, rolls = 0, ducks = 0, climbs = 0;
    float top = 0;
    hero.onExitGround.Add([&] { ++exits; });
    TpHooks::Get().climbEntry = [&](TpFreeClimb&) { ++climbs; };
    // Adds one for each input step spent rolling or ducking, so these are durations in steps, not
    // numbers of rolls; the checks therefore ask only for more than zero.
    TpHooks::Get().inputStepEnd = [&](TpInput&)
    {
        rolls += hero.isRolling ? 1 : 0;
        ducks += hero.autoCrouch ? 1 : 0;
        top = std::max(top, hero.transform().position().y);
    };
    auto runner = std::make_unique<engine::ScriptRunner>(engine());
    ASSERT_TRUE(runner->Load(ZK_SOURCE_DIR "/data/scripts/controller_demo.json"));
    ASSERT_TRUE(runner->RunToEnd());
    EXPECT_TRUE(log().Errors().empty());
    EXPECT_GE(exits, 2) << "the jump, then the drop off the wall's far side";
    EXPECT_GT(rolls, 0);
    EXPECT_GT(ducks, 0) << "through the arcade";
    EXPECT_EQ(climbs, 1);
    // The highest point of the whole run, jumps included.
    EXPECT_NEAR(top, 4, 0.1f) << "on top of the wall";
    const engine::Vector3 end = hero.transform().position();
    EXPECT_GT(end.z, 37) << "walked over the wall";
    EXPECT_NEAR(end.x, 0, 0.1f);
    EXPECT_TRUE(hero.isGrounded);
    // The follow camera is behind the hero, at its default framing.
    const engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(hero.rotationReference.Get(), &cam->transform());
    // Compares only the distance from a point 1.4 m above the hero's feet, so the camera may stand
    // at any angle around it.
    EXPECT_NEAR(engine::Vector3::Distance(cam->transform().position(), end + engine::Vector3(0, 1.4f, 0)), 2.5f, 0.3f);
}

} // namespace
} // namespace addons::controller::test
