/*
 * Checks the GameTween calls by stepping a test world through frames of fixed length and comparing
 * values, transforms and callbacks with results worked out by hand. A tween belongs to a scene
 * object: it advances as frames are stepped, ends when its object is freed, and can be cancelled
 * through that object. Tweens here run linearly unless an ease is set, so after a given time the
 * expected value is simply that share of the way.
 */
#include "engine/tween/GameTween.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Motion.h"
#include "tests/testkit/TestWorld.h"

#include <vector>

namespace tween_test
{
namespace
{

using namespace engine;

// Frame times add up as floats, so results are compared with a small tolerance.
constexpr float kEps = 1e-4f;

class TweenGameTest : public zk::testkit::TestWorld
{
};

TEST_F(TweenGameTest, ValueTweenReportsEachStepLinearlyAndCompletes)
{
    SceneObject& owner = Make("Wind");
    std::vector<float> values;
    int completed = 0;
    GameTween::Value(owner, 3, 1, 1)
        .SetOnUpdate([&](float v) { values.push_back(v); })
        .SetOnComplete([&] { ++completed; });
    StepFrames(4, 0.25);
    // One report per frame and none for the start value: going from 3 to 1 in four steps gives
    // 2.5, 2, 1.5 and 1.
    ASSERT_EQ(values.size(), 4u);
    EXPECT_NEAR(values[0], 2.5f, kEps);
    EXPECT_NEAR(values[1], 2.0f, kEps);
    EXPECT_NEAR(values[3], 1.0f, kEps);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenGameTest, IgnoreTimeScaleRunsWhileTheGameIsStopped)
{
    SceneObject& popup = Make("Popup");
    float bar = 0, scaledBar = 0;
    GameTween::Value(popup, 0, 100, 2).SetIgnoreTimeScale(true).SetOnUpdate([&](float v) { bar = v; });
    GameTween::Value(popup, 0, 100, 2).SetOnUpdate([&](float v) { scaledBar = v; });
    Time::SetTimeScale(0);
    StepFrames(10, 0.1);
    // Ten frames of 0.1 s are half of the 2 s, so the bar stands at 50.
    EXPECT_NEAR(bar, 50, 1e-3f);
    EXPECT_FLOAT_EQ(scaledBar, 0);
}

TEST_F(TweenGameTest, MovesAlongOneAxisOrToAPoint)
{
    SceneObject& hero = Make("Hero");
    hero.transform().SetPosition(Vector3(1, 5, 1));
    int landed = 0;
    GameTween::MoveY(hero, 7, 0.3f).SetOnComplete([&] { ++landed; });
    SceneObject& bus = Make("Bus");
    GameTween::MoveLocal(bus, Vector3(0, 0, 84), 7).SetEase(Ease::OutCubic);
    SceneObject& figure = Make("Figure");
    figure.transform().SetLocalPosition(Vector3(0, 3, 0));
    // Two tweens run on the same object at once. Each must write only its own axis, or one would
    // undo the other and the figure would not end at (0, 0, 10).
    GameTween::MoveLocalY(figure, 0, 0.5f);
    GameTween::MoveLocalZ(figure, 10, 0.5f);

    StepFrames(3, 0.1);
    EXPECT_NEAR(hero.transform().position().y, 7, kEps);
    EXPECT_EQ(hero.transform().position().x, 1);
    EXPECT_EQ(landed, 1);
    StepFrames(2, 0.1);
    EXPECT_EQ(figure.transform().localPosition(), Vector3(0, 0, 10));
    StepFrames(30, 0.1); // 3.5 s of 7: cubic-out is well past halfway
    // Cubic-out at half time is 1 - 0.5^3 = 0.875, which puts the bus at 73.5 of 84.
    EXPECT_NEAR(bus.transform().localPosition().z, 84 * (1 - 0.125f), 1e-2f);
}

TEST_F(TweenGameTest, RotationsTakeTheShortWayOrSpinByDegrees)
{
    SceneObject& door = Make("Door");
    door.transform().SetLocalEulerAngles(Vector3(0, 310, 0)); // -50
    // From -50 to 50 is 100 degrees through 0; the other way round would be 260.
    GameTween::RotateLocal(door, Vector3(0, 50, 0), 1);
    SceneObject& hero = Make("Hero");
    GameTween::RotateAround(hero, Vector3::up(), 720, 1);
    StepFrames(3, 0.125); // 270 degrees: facing left
    // At 0.375 s the spin has done 0.375 * 720 = 270 degrees about the up axis, which turns
    // forward to -x.
    EXPECT_NEAR(hero.transform().forward().x, -1, 1e-3f);
    StepFrames(1, 0.125); // halfway: through 0, not back round through 180
    // An angle just under 360 is as good as 0 here, so the difference is taken around the circle.
    EXPECT_NEAR(Mathf::DeltaAngle(door.transform().localEulerAngles().y, 0), 0, 0.01f);
    StepFrames(4, 0.125);
    EXPECT_NEAR(door.transform().localEulerAngles().y, 50, 0.01f);
    EXPECT_NEAR(Quaternion::Angle(hero.transform().rotation(), Quaternion::identity()), 0, 0.05f);
}

TEST_F(TweenGameTest, PathPassesThroughTheInnerPoints)
{
    SceneObject& hero = Make("Hero");
    // The first and last points only shape the curve and are not travelled to. The five between
    // them make four stretches of equal time, so each 0.25 s ends on a point.
    const std::vector<Vector3> path = {{0, 0, 0}, {0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}, {4, 0, 0}};
    GameTween::MovePathLocal(hero, path, 1);
    StepFrames(1, 0.25);
    EXPECT_NEAR(Vector3::Distance(hero.transform().localPosition(), Vector3(1, 1, 0)), 0, kEps);
    StepFrames(1, 0.25);
    EXPECT_NEAR(Vector3::Distance(hero.transform().localPosition(), Vector3(2, 0, 0)), 0, kEps);
    StepFrames(2, 0.25);
    EXPECT_NEAR(Vector3::Distance(hero.transform().localPosition(), Vector3(4, 0, 0)), 0, kEps);

    // Three points are too few for a path: the call logs a line and returns a handle that is not
    // active.
    const GameTweenHandle none = GameTween::MovePathLocal(hero, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 1);
    EXPECT_FALSE(none.isActive());
    EXPECT_TRUE(log().Contains("GameTween.MovePathLocal on 'Hero': 3 points"));
}

TEST_F(TweenGameTest, MovesOfAFreedObjectEndWithIt)
{
    SceneObject& doomed = Make("Doomed");
    SceneObject& kept = Make("Kept");
    const GameTweenHandle gone = GameTween::MoveLocal(doomed, Vector3(1, 0, 0), 1);
    const GameTweenHandle going = GameTween::Move(kept, Vector3(1, 0, 0), 1);
    StepFrames(2, 0.1);
    Destroy(doomed);
    StepFrames(2, 0.1); // freed at the end of the first
    EXPECT_FALSE(gone.isActive());
    EXPECT_TRUE(going.isActive());
    // Four linear frames of 0.1 s; freeing the other object did not disturb this tween.
    EXPECT_NEAR(kept.transform().position().x, 0.4f, kEps);
}

TEST_F(TweenGameTest, CancelKillsTheObjectsTweensWithoutCompleting)
{
    struct Image : Behaviour
    {
        Color color = Color::white();
    };
    SceneObject& car = Make("Car");
    Image& image = car.AddComponent<Image>();
    SceneObject& other = Make("Other");
    int completed = 0;
    GameTween::Move(car, Vector3(5, 0, 0), 1).SetOnComplete([&] { ++completed; });
    // Owned by the component, not by the object itself, yet cancelling the car has to find it as
    // well.
    GameTween::ColorTo(
        image, [&] { return image.color; }, [&](const Color& c) { image.color = c; }, Color::red(), 1)
        .SetOnComplete([&] { ++completed; });
    Motion::DoScale(car.transform(), 2.0f, 1).OnComplete([&] { ++completed; });
    const GameTweenHandle kept = GameTween::Move(other, Vector3(1, 0, 0), 1);
    StepFrames(2, 0.1);
    // Green goes from 1 to 0 and is 0.2 of the way there.
    EXPECT_NEAR(image.color.g, 0.8f, kEps);

    // Counts the move, the colour and the scale, although the scale was started through Motion.
    EXPECT_EQ(GameTween::Cancel(car), 3);
    StepFrames(10, 0.1);
    EXPECT_EQ(completed, 0);
    // The car stays where the cancel caught it, at 0.2 * 5 = 1.
    EXPECT_NEAR(car.transform().position().x, 1, kEps);
    EXPECT_EQ(other.transform().position(), Vector3(1, 0, 0));
    // Not cancelled: this one ran its full second and ended by itself.
    EXPECT_FALSE(kept.isActive());
}

} // namespace
} // namespace tween_test
