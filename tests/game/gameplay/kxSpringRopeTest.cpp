/*
 * Steps a rope component frame by frame and checks the line it draws, the travel of its end and
 * the spring that drives its wave. One test works the spring alone against hand-computed numbers;
 * the others share a world with a hand, a second hand and a target. They call SetThrowTransform,
 * then Throw or Release, and step frames before they look, because the line changes only when a
 * frame runs. A throw without a start is refused with a log line.
 */
#include "game/gameplay/kxSpringRope.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/media/LineRenderer.h"
#include "tests/testkit/TestWorld.h"

#include <cmath>

namespace
{

using engine::Vector3;

TEST(kxSpring, StepMovesTheValueWithTheNewVelocity)
{
    kxSpring s;
    s.SetStrength(100);
    s.SetDamper(3);
    s.SetTarget(0.5f);
    s.SetValue(2);
    s.SetVelocity(4);
    // Moving the value by the old velocity would give 2 + 4 * 0.1 = 2.4, so the 0.78 expected
    // below tells the two orders apart.
    s.Update(0.1f);
    // v = 4 + (100 * (0.5 - 2) - 4 * 3) * 0.1 = -12.2; x = 2 + v * 0.1
    EXPECT_FLOAT_EQ(s.velocity, -12.2f);
    EXPECT_FLOAT_EQ(s.Value(), 2 - 1.22f);
    // A reset clears the motion but keeps the target, so a reused spring still pulls to the same
    // place.
    s.Reset();
    EXPECT_EQ(s.velocity, 0);
    EXPECT_EQ(s.Value(), 0);
    EXPECT_EQ(s.target, 0.5f);
}

// Hand and target both lie at x 0 and height 1, with the rope running along z. A point's offset in
// y is therefore pure vertical wave, and its offset in x pure sideways wave.
class RopeWorld : public zk::testkit::TestWorld
{
protected:
    RopeWorld()
        : hand(Make("Hand").transform()), other(Make("OtherHand").transform()), target(Make("Target").transform())
    {
        hand.SetPosition({0, 1, 0});
        other.SetPosition({0.4f, 1, 0});
        target.SetPosition({0, 1, 30});
        engine::SceneObject& o = Make("Rope");
        line = &o.AddComponent<engine::LineRenderer>();
        rope = &o.AddComponent<kxSpringRope>();
        rope->lineRenderer = line;
        // This frame runs with the renderer assigned and no start set, which is the state every
        // test begins in.
        StepFrames(1);
    }

    engine::Transform& hand;
    engine::Transform& other;
    engine::Transform& target;
    engine::LineRenderer* line = nullptr;
    kxSpringRope* rope = nullptr;
};

TEST_F(RopeWorld, WithoutAStartNothingIsDrawnAndEveryThrowLogs)
{
    // Three points are planted by hand so that the test can tell an untouched line from one the
    // rope has emptied.
    line->SetPositionCount(3);
    rope->Throw(target);
    rope->Throw(target);
    StepFrames(3);
    // Only the two throws log; the three frames stepped without a start add nothing.
    EXPECT_EQ(log().Count("[KRT-GrapplingRope]throwTransform must be set"), 2);
    EXPECT_FALSE(rope->isOnAction);
    EXPECT_EQ(line->positionCount(), 3); // left as the scene gave it
    // Once there is a start, the hidden rope takes charge of the line: it empties it and keeps its
    // end at the hand.
    rope->SetThrowTransform(hand);
    StepFrames(1);
    EXPECT_EQ(line->positionCount(), 0);
    EXPECT_EQ(rope->currentGrapplePosition, hand.position());
}

// The wave after a throw from the hidden state, at three frame rates.
TEST_F(RopeWorld, WavePeaksEarlyAndFadesAtEveryRate)
{
    for (const int fps : {30, 60, 120})
    {
        SCOPED_TRACE(fps);
        rope->SetThrowTransform(hand);
        // An immediate release and one frame bring the rope back to hidden, so each rate starts
        // from a spring at rest and not from the previous pass.
        rope->Release(true);
        StepFrames(1);
        rope->Throw(target);
        float peak = 0, peakAt = 0, late = 0;
        for (int i = 1; i <= 3 * fps; ++i)
        {
            StepFrames(1, 1.0 / fps);
            const float t = static_cast<float>(i) / static_cast<float>(fps);
            const float v = rope->spring.Value();
            if (v > peak) peak = v, peakAt = t;
            // From 2 s on the largest swing to either side counts, while the peak above looks at
            // positive values only.
            if (t >= 2) late = std::max(late, std::abs(v));
        }
        EXPECT_GE(peak, 4.5f);
        EXPECT_LE(peak, 4.8f);
        // At 30 fps the nearby frames fall at 0.100, 0.133 and 0.167 s, so only the fourth frame
        // fits the tolerance.
        EXPECT_NEAR(peakAt, 0.14f, 0.02f);
        EXPECT_LE(late, 0.31f);
    }
}

TEST_F(RopeWorld, ThrownLineHasItsPointsWavingOnlyInside)
{
    rope->SetThrowTransform(hand, other);
    rope->ropeSpeed = 50;
    rope->Throw(target);
    // Each frame covers 50 / 60 of what is left, so after eight frames 30 * (1 / 6)^8, about
    // 0.00002 m, remains. That is well within the tolerance for the last point.
    StepFrames(8);
    ASSERT_EQ(line->positionCount(), 501);
    EXPECT_EQ(rope->releaseQuality, 500);
    EXPECT_EQ(line->GetPosition(0), other.position()); // the sub start
    EXPECT_NEAR(Vector3::Distance(line->GetPosition(500), target.position()), 0, 1e-4f);
    // The second hand is 0.4 m away, so this bound fails if the inner points were laid out from
    // the sub start.
    EXPECT_LT(Vector3::Distance(line->GetPosition(1), hand.position()), 0.1f); // interpolated from the hand
    // Largest near 60 % of the way, up and down in the rope's vertical plane.
    const Vector3 mid = line->GetPosition(300);
    EXPECT_GT(std::abs(mid.y - 1), 0.3f);
    EXPECT_NEAR(mid.x, 0, 1e-4f);
}

TEST_F(RopeWorld, EndTravelsByRopeSpeed)
{
    rope->SetThrowTransform(hand);
    rope->ropeSpeed = 50;
    rope->Throw(target);
    StepFrames(1); // 50 / 60 of the way
    EXPECT_NEAR(rope->currentGrapplePosition.z, 30 * 50.0f / 60, 1e-3f);
    rope->Release(true);
    StepFrames(1);
    rope->Throw(target);
    StepFrames(1, 1.0 / 30); // the factor clamped to 1
    EXPECT_EQ(rope->currentGrapplePosition, target.position());
    for (const int fps : {30, 60, 120})
    {
        SCOPED_TRACE(fps);
        rope->Release(true);
        StepFrames(1, 1.0 / fps);
        rope->ropeSpeed = 5;
        rope->Throw(target);
        // After one second at speed 5 the part left is (1 - 5 / fps)^fps. Over 30 m that is about
        // 0.13 m at 30 fps and 0.18 m at 120 fps, under the 0.3 m limit and never quite zero.
        StepFrames(fps, 1.0 / fps);
        const float left = Vector3::Distance(rope->currentGrapplePosition, target.position());
        EXPECT_LT(left, 0.01f * 30);
        EXPECT_GT(left, 0.0f);
    }
}

TEST_F(RopeWorld, RethrowChangesOnlyTheTarget)
{
    rope->SetThrowTransform(hand);
    rope->Throw(target);
    StepFrames(5);
    engine::Transform& second = Make("Second").transform();
    second.SetPosition({10, 1, 0});
    const Vector3 endBefore = rope->currentGrapplePosition;
    // A copy of the spring is stepped by hand for the same frame. If the second throw had kicked
    // the wave again, the two velocities would differ.
    kxSpring expected = rope->spring;
    rope->Throw(second);
    StepFrames(1);
    expected.Update(static_cast<float>(kFrame));
    EXPECT_FLOAT_EQ(rope->spring.velocity, expected.velocity); // no new kick
    const Vector3 step = rope->currentGrapplePosition - endBefore;
    // A positive dot product means that the end moved towards the second target.
    EXPECT_GT(Vector3::Dot(step, second.position() - endBefore), 0);
}

TEST_F(RopeWorld, RetractSwingsSidewaysAndHidesAtHome)
{
    rope->SetThrowTransform(hand);
    rope->ropeSpeed = 5;
    rope->Throw(target);
    // A full second of travel brings the end close to the target, so the retract has nearly 30 m
    // to cover.
    StepFrames(60);
    rope->Release(false);
    StepFrames(1);
    ASSERT_TRUE(rope->isRetracting());
    ASSERT_EQ(line->positionCount(), 501);
    // The wave lies in the horizontal plane now: the line's heights stay at the hand's.
    float sideways = 0;
    for (int i = 0; i <= 500; ++i)
    {
        EXPECT_NEAR(line->GetPosition(i).y, 1, 1e-4f);
        sideways = std::max(sideways, std::abs(line->GetPosition(i).x));
    }
    EXPECT_GT(sideways, 0.0f);
    // A throw during the retract keeps the points and the wave, and sends the end out from where it is.
    const float value = rope->spring.Value();
    rope->Throw(target);
    StepFrames(1);
    EXPECT_EQ(line->positionCount(), 501);
    EXPECT_NE(rope->spring.velocity, 60.0f);
    EXPECT_NEAR(rope->spring.Value(), value, 1.0f);
    rope->Release(false);
    int frames = 0;
    // The cap of 600 frames makes a rope that never comes home fail the test instead of hanging
    // it.
    while (line->positionCount() != 0 && frames < 600)
    {
        StepFrames(1);
        ++frames;
        if (line->positionCount() != 0)
        {
            // While points are drawn the end must be farther out than the home distance. Coming
            // within it hides the rope in the same frame, snaps the end to the hand and clears the
            // spring.
            EXPECT_GT(Vector3::Distance(rope->currentGrapplePosition, hand.position()), kxSpringRope::kHomeDistance);
        }
    }
    EXPECT_LT(frames, 600);
    EXPECT_TRUE(rope->isHidden());
    EXPECT_EQ(rope->currentGrapplePosition, hand.position());
    EXPECT_EQ(rope->spring.Value(), 0);
    EXPECT_EQ(rope->spring.velocity, 0);
}

TEST_F(RopeWorld, ReleaseImmediatelyEmptiesTheLineNextFrame)
{
    rope->SetThrowTransform(hand);
    rope->Throw(target);
    StepFrames(2);
    rope->Release(true);
    // The release itself leaves the line alone; the points go when the next frame runs.
    EXPECT_EQ(line->positionCount(), 501);
    StepFrames(1);
    EXPECT_EQ(line->positionCount(), 0);
    // Released before any drawing: nothing to retract.
    rope->Throw(target);
    rope->Release(false);
    StepFrames(1);
    EXPECT_TRUE(rope->isHidden());
}

TEST_F(RopeWorld, GoneTargetRetractsAndGoneStartCountsAsUnset)
{
    engine::Transform& held = Make("Held").transform();
    held.SetPosition({5, 1, 5});
    rope->SetThrowTransform(hand);
    rope->Throw(held);
    StepFrames(3);
    engine().Destroy(&held.gameObject());
    // The target is freed at the end of the first frame, and the second gives the rope a frame in
    // which to find it gone.
    StepFrames(2);
    EXPECT_TRUE(rope->isRetracting());
    EXPECT_EQ(line->positionCount(), 501);

    engine::Transform& start = Make("Start").transform();
    rope->SetThrowTransform(start);
    rope->Throw(target);
    StepFrames(2);
    engine().Destroy(&start.gameObject());
    StepFrames(1);
    // The points are copied after the start has gone. The refused throw must leave them as they
    // are, unlike a hidden rope with a start, which empties its line.
    const std::vector<Vector3> before = line->positions();
    rope->Throw(target);
    StepFrames(3);
    EXPECT_EQ(log().Count("[KRT-GrapplingRope]throwTransform must be set"), 1);
    EXPECT_EQ(line->positions(), before);
}

TEST_F(RopeWorld, VerticalRopeHasAFiniteWave)
{
    // A rope straight up lies in more than one vertical plane, so its direction alone does not
    // settle which way the wave swings.
    target.SetPosition({0, 31, 0});
    rope->SetThrowTransform(hand);
    rope->Throw(target);
    StepFrames(10);
    for (const Vector3& p : line->positions())
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    // Either horizontal direction is accepted, as long as the wave does not vanish.
    EXPECT_GT(std::abs(line->GetPosition(300).z) + std::abs(line->GetPosition(300).x), 0.01f);
}

} // namespace
