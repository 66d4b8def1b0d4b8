/*
 * Drives a hero into a climbable wall and follows the climb from the grab through hanging, moving
 * and jumping to the exit at the top or by a button. Build makes the scene and has to run first,
 * because it sets the controller pointer the tests read. While the hero is on the wall, the climb
 * component switches gravity off and marks a custom action on the controller. Game hooks are
 * called along the way, some counted by the fixture and some answered by a test. Holding W first
 * walks the hero to the wall and then moves it up.
 */
#include "addons/controller/TpFreeClimb.h"
#include "tests/addons/controller/ControllerWorld.h"

namespace addons::controller::test
{
namespace
{

using engine::KeyCode;
using engine::Vector3;

constexpr int kClimbLayer = 9;

class Climb : public ControllerWorld
{
public:
    // A hero 1 m before an 8 m wall of the climb layer (its face at z = 1.5, its top at y = 8).
    TpFreeClimb& Build()
    {
        Floor();
        Box("Wall", {0, 4, 3.5f}, {6, 8, 4}, kClimbLayer);
        cc = &Hero({0, 0.05f, 0});
        // Bit 0 is the floor's layer. The wall's layer counts as ground as well, so that the hero
        // can be grounded on its top after climbing out.
        cc->groundLayer = 1 | (1 << kClimbLayer);
        TpFreeClimb& climb = cc->gameObject().AddComponent<TpFreeClimb>();
        climb.climbLayer = 1 << kClimbLayer;
        TpHooks::Get().climbEntry = [this](TpFreeClimb& c)
        {
            ++entries;
            EXPECT_FALSE(c.isClimbing()) << "the game's entry runs first";
        };
        TpHooks::Get().climbHandling = [this](TpFreeClimb&) { ++handled; };
        Steps(20);
        return climb;
    }
    // Null until Build has run.
    TpController* cc = nullptr;
    int entries = 0;
    int handled = 0;
};

TEST_F(Climb, EntersAtTheWallHangsAndExitsUpwardAtTheTop)
{
    TpFreeClimb& climb = Build();
    scripted().KeyDown(KeyCode::W);
    Seconds(1);
    ASSERT_TRUE(climb.isClimbing());
    EXPECT_EQ(entries, 1);
    EXPECT_TRUE(cc->customAction);
    EXPECT_FALSE(cc->body()->useGravity());
    EXPECT_NEAR(cc->transform().forward().z, 1, 1e-3f);
    const float startY = cc->transform().position().y;
    Seconds(1);
    EXPECT_NEAR(cc->transform().position().y - startY, climb.climbSpeed * 1.0f, 0.15f);
    // This second alone has 50 frames, so a hook called on each climbing frame passes 40 with room
    // to spare.
    EXPECT_GT(handled, 40);
    // W is still held here. The cap of 300 frames, 6 s, ends the loop even if the hero never
    // leaves the wall.
    for (int i = 0; i < 300 && climb.isClimbing(); ++i)
        Steps(1);
    EXPECT_FALSE(climb.isClimbing());
    EXPECT_FALSE(cc->customAction);
    scripted().KeyUp(KeyCode::W);
    Seconds(1);
    EXPECT_NEAR(cc->transform().position().y, 8, 0.1f) << "stands on the top";
    EXPECT_GT(cc->transform().position().z, 1.5f);
    EXPECT_TRUE(cc->isGrounded);
    EXPECT_EQ(entries, 1);
}

TEST_F(Climb, ExitWaitsForTheReEntryDelayWhichAlsoGuardsTheNextGrab)
{
    TpFreeClimb& climb = Build();
    int exitKeys = 0;
    bool exitKey = false;
    // Hands out a pending press once and clears it, so one request is seen by one read only.
    TpHooks::Get().exitClimbKey = [&](TpFreeClimb&)
    {
        ++exitKeys;
        const bool v = exitKey;
        exitKey = false;
        return v;
    };
    scripted().KeyDown(KeyCode::W);
    Seconds(1.0);
    ASSERT_TRUE(climb.isClimbing());
    scripted().KeyUp(KeyCode::W);
    Steps(2);
    const float grabbed = climb.secondsSinceGrab();
    // The refusal below proves something only if the request comes inside the delay.
    ASSERT_LT(grabbed, climb.reEnterDelaySeconds);
    exitKey = true;
    Steps(1);
    EXPECT_TRUE(climb.isClimbing()) << "too soon after the grab";
    // The request is used up although the exit was refused. It is not kept for later, which is why
    // leaving takes a new press.
    EXPECT_FALSE(exitKey) << "read every hanging frame";
    Seconds(climb.reEnterDelaySeconds);
    Press(KeyCode::Z); // the template's exit button
    Steps(2);
    EXPECT_FALSE(climb.isClimbing());
    EXPECT_TRUE(cc->body()->useGravity());
    // Holding W at the wall again: no grab until the delay has passed.
    scripted().KeyDown(KeyCode::W);
    // Half a second of holding W must give no grab, while 1.3 s in all must give the second one.
    Seconds(0.5);
    EXPECT_FALSE(climb.isClimbing());
    Seconds(0.8);
    EXPECT_TRUE(climb.isClimbing());
    EXPECT_EQ(entries, 2);
    EXPECT_GT(exitKeys, 0);
}

TEST_F(Climb, ClimbJumpFromTheButtonOrTheGameKey)
{
    TpFreeClimb& climb = Build();
    bool jumpKey = false;
    TpHooks::Get().climbJumpKey = [&](TpFreeClimb&)
    {
        const bool v = jumpKey;
        jumpKey = false;
        return v;
    };
    scripted().KeyDown(KeyCode::W);
    Seconds(0.8);
    scripted().KeyUp(KeyCode::W);
    Steps(3);
    ASSERT_TRUE(climb.isClimbing());
    // Taken after W is released, so the hang and the first jump are both measured from a hero at
    // rest.
    const float y0 = cc->transform().position().y;
    Steps(10);
    EXPECT_NEAR(cc->transform().position().y, y0, 0.01f) << "hangs still without input";
    Press(KeyCode::Space);
    Steps(1);
    EXPECT_TRUE(climb.inClimbJump());
    Seconds(0.5);
    const float y1 = cc->transform().position().y;
    EXPECT_NEAR(y1 - y0, climb.climbJumpSpeed * climb.climbJumpSeconds, 0.15f);
    // The second jump comes from the hook instead of the button. It is measured from y1, so it has
    // to add the same rise of speed times duration again.
    jumpKey = true;
    Seconds(0.5);
    EXPECT_NEAR(cc->transform().position().y - y1, climb.climbJumpSpeed * climb.climbJumpSeconds, 0.15f);
    EXPECT_TRUE(climb.isClimbing());
}

} // namespace
} // namespace addons::controller::test
