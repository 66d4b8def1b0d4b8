/*
 * Checks the Motion tweens by stepping a test world through frames of known length: timing, eases,
 * handles, loops and the different kinds of property. A Motion call starts a tween and returns a
 * handle, through which the test sets ease, loops, clock and callbacks, and later pauses or kills
 * it. Values move only when frames are stepped, apart from a completing kill, which writes the end
 * value at once. A handle may outlive its tween and must then do nothing. Where no ease is set,
 * moves follow quad-out, so tests that expect even steps ask for a linear ease.
 */
#include "engine/tween/Motion.h"

#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "tests/testkit/TestWorld.h"

#include <cmath>
#include <gmock/gmock.h>
#include <string>
#include <vector>

namespace tween_test
{
namespace
{

using namespace engine;
using ::testing::ElementsAre;

// Tolerance for sums of float frame times.
constexpr float kEps = 1e-4f;

class TweenMotionTest : public zk::testkit::TestWorld
{
protected:
    // Hands back the transform, since that is what the tween calls take as their target.
    Transform& Box(const std::string& name = "Box") { return TestWorld::Make(name).transform(); }
};

// ---- Timing and easing ------------------------------------------------------------------------------------------

TEST_F(TweenMotionTest, MoveFollowsTheDefaultQuadOutAndEnds)
{
    Transform& t = Box();
    int completed = 0;
    const MotionTween move = Motion::DoMove(t, Vector3(10, 0, 0), 1.0f).OnComplete([&] { ++completed; });
    EXPECT_TRUE(move.isPlaying());
    StepFrames(5, 0.1);
    EXPECT_NEAR(t.position().x, 7.5f, kEps); // 1 - (1 - 0.5)^2
    StepFrames(5, 0.1);
    EXPECT_NEAR(t.position().x, 10.0f, kEps);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(move.isActive());
    // A tween that has ended counts as done although it is no longer active.
    EXPECT_TRUE(move.isDone());
    // Further frames show that the completion callback does not fire again.
    StepFrames(3, 0.1);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenMotionTest, EasesKeepTheirEndsAndShapes)
{
    struct Case
    {
        Ease ease;
        float atHalf;
    };
    const Case cases[] = {
        {Ease::Linear, 0.5f},     {Ease::InQuad, 0.25f},    {Ease::OutQuad, 0.75f},   {Ease::InOutQuad, 0.5f},
        {Ease::InCubic, 0.125f},  {Ease::OutCubic, 0.875f}, {Ease::InOutCubic, 0.5f}, {Ease::InBack, -0.0877f},
        {Ease::OutBack, 1.0877f}, {Ease::InOutBack, 0.5f},
    };
    for (const Case& c : cases)
    {
        EXPECT_NEAR(Easing::Evaluate(c.ease, 0), 0, kEps);
        EXPECT_NEAR(Easing::Evaluate(c.ease, 1), 1, kEps);
        // The back eases leave the range on purpose: InBack at half time is -0.0877, so between 10
        // and 20 it gives 9.123, below the start.
        EXPECT_NEAR(Motion::EasedValue(10, 20, 0.5f, c.ease), 10 + 10 * c.atHalf, 1e-3f) << static_cast<int>(c.ease);
    }
    const AnimationCurve steep({{0, 0, 0, 4}, {0.5f, 1, 0, 0}, {1, 1, 0, 0}});
    // This curve reaches 1 at half time already, so the value is at its end of 2 by then.
    EXPECT_NEAR(Motion::EasedValue(0, 2, 0.5f, Easing(steep)), 2, kEps);
    EXPECT_NEAR(Motion::EasedValue(0, 2, 3.0f, Ease::Linear), 2, kEps); // fraction clamped
}

TEST_F(TweenMotionTest, CurveEaseShapesATween)
{
    Transform& t = Box();
    const AnimationCurve backAndForth({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}});
    Motion::DoLocalMoveX(t, 4, 1).SetEase(backAndForth);
    StepFrames(5, 0.1);
    EXPECT_NEAR(t.localPosition().x, 4, kEps);
    StepFrames(5, 0.1);
    // The curve ends at 0, so the finished tween rests at its start and not at the target of 4.
    EXPECT_NEAR(t.localPosition().x, 0, kEps);
}

TEST_F(TweenMotionTest, RealTimeTweenRunsAtTimeScaleZeroScaledOneWaits)
{
    Transform& real = Box("Real");
    Transform& scaled = Box("Scaled");
    Motion::DoScale(real, 2.0f, 0.5f).SetUpdate(true).SetEase(Ease::Linear);
    Motion::DoScale(scaled, 2.0f, 0.5f).SetEase(Ease::Linear);
    Time::SetTimeScale(0);
    StepFrames(3, 0.1);
    // Three frames of real time are 0.3 s of 0.5 s, which makes 1 + 0.6.
    EXPECT_NEAR(real.localScale().y, 1.6f, kEps);
    EXPECT_EQ(scaled.localScale(), Vector3::one());
    Time::SetTimeScale(0.5f);
    StepFrames(2, 0.1);
    EXPECT_EQ(real.localScale(), Vector3(2, 2, 2));
    // At half speed two frames count as 0.1 s, a fifth of the way. The frames at time scale 0
    // added nothing.
    EXPECT_NEAR(scaled.localScale().x, 1.2f, kEps);
}

TEST_F(TweenMotionTest, TweenStartsInTheFrameAfterItsCreation)
{
    // Made inside a frame (as a behaviour's Update would): the frame's own time does not count.
    Transform& t = Box();
    int completed = 0;
    Motion::DelayedCall(0.0f,
                        [&] { Motion::DoMoveY(t, 1, 0.3f).SetEase(Ease::Linear).OnComplete([&] { ++completed; }); });
    StepFrames(1, 0.1); // the delayed call completes and makes the move
    EXPECT_FLOAT_EQ(t.position().y, 0);
    StepFrames(2, 0.1);
    // Three frames have run, but only two of them count for the move: 0.2 s of 0.3 s.
    EXPECT_NEAR(t.position().y, 2.0f / 3.0f, kEps);
    EXPECT_EQ(completed, 0);
    StepFrames(1, 0.1);
    EXPECT_EQ(completed, 1);
}

// ---- Control --------------------------------------------------------------------------------------------------

TEST_F(TweenMotionTest, KillWithoutCompletingFiresNothingKillWithCompleteJumpsToTheEnd)
{
    Transform& a = Box("A");
    Transform& b = Box("B");
    std::vector<std::string> calls;
    const MotionTween quiet = Motion::DoLocalMoveX(a, 10, 1).OnComplete([&] { calls.push_back("a"); });
    const MotionTween loud = Motion::DoLocalMoveX(b, 10, 1).OnComplete([&] { calls.push_back("b"); });
    StepFrames(2, 0.1);
    const float frozen = a.localPosition().x;
    quiet.Kill();
    loud.Kill(true);
    // No frame was stepped in between, so the completing kill has to write the end value and fire
    // the callback itself.
    EXPECT_FLOAT_EQ(b.localPosition().x, 10);
    EXPECT_THAT(calls, ElementsAre("b"));
    StepFrames(10, 0.1);
    EXPECT_FLOAT_EQ(a.localPosition().x, frozen);
    EXPECT_THAT(calls, ElementsAre("b"));
    EXPECT_FALSE(quiet.isActive());
    EXPECT_FALSE(loud.isActive());
}

TEST_F(TweenMotionTest, PauseHoldsTheTweenUntilPlay)
{
    Transform& t = Box();
    const MotionTween move = Motion::DoLocalMoveX(t, 1, 1).SetEase(Ease::Linear);
    StepFrames(2, 0.1);
    move.Pause();
    // Active means the tween still exists, playing means it also advances; a paused one is the
    // first without the second.
    EXPECT_TRUE(move.isActive());
    EXPECT_FALSE(move.isPlaying());
    StepFrames(5, 0.1);
    EXPECT_NEAR(t.localPosition().x, 0.2f, kEps);
    move.Play();
    StepFrames(1, 0.1);
    // Goes on from 0.2 where it stopped; the five paused frames are not caught up.
    EXPECT_NEAR(t.localPosition().x, 0.3f, kEps);
}

TEST_F(TweenMotionTest, KillByTargetAndKillAllNeverComplete)
{
    Transform& a = Box("A");
    Transform& b = Box("B");
    int completed = 0;
    Motion::DoScale(a, 2.0f, 1).OnComplete([&] { ++completed; });
    Motion::DoLocalMoveX(a, 2, 1).OnComplete([&] { ++completed; });
    const MotionTween other = Motion::DoScale(b, 2.0f, 1).OnComplete([&] { ++completed; });
    EXPECT_EQ(Motion::Kill(a), 2);
    EXPECT_TRUE(other.isActive());
    // Only the tween on b is left to count, as the two on a are gone.
    EXPECT_EQ(Motion::KillAll(), 1);
    StepFrames(15, 0.1);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(TweenManager::Get().activeCount(), 0);
}

TEST_F(TweenMotionTest, TweenOnAFreedTargetEndsQuietly)
{
    Transform& t = Box();
    int calls = 0;
    const MotionTween move =
        Motion::DoMove(t, Vector3(1, 1, 1), 1).OnUpdate([&] { ++calls; }).OnComplete([&] { ++calls; });
    StepFrames(1, 0.1);
    Destroy(t.gameObject());
    StepFrames(1, 0.1); // freed at the end of this frame
    // Taken after the object was freed, because the update callback may have counted in the frames
    // before. From here on the number must not change.
    const int before = calls;
    EXPECT_FALSE(move.isActive());
    move.Kill(true); // nothing left to complete
    StepFrames(20, 0.1);
    EXPECT_EQ(calls, before);
}

TEST_F(TweenMotionTest, RoutineAwaitsATween)
{
    struct Waiter : Behaviour
    {
        bool resumed = false;
        Routine Run(MotionTween tween)
        {
            co_await WaitFor(tween);
            resumed = true;
        }
    };
    Transform& t = Box();
    auto& waiter = t.gameObject().AddComponent<Waiter>();
    // The tween runs on real time, so it ends at time scale 0, and the waiting routine has to wake
    // up there too.
    waiter.StartRoutine(waiter.Run(Motion::DoScale(t, 0.0f, 0.3f).SetUpdate(true)));
    Time::SetTimeScale(0);
    StepFrames(2, 0.1);
    // After 0.2 s of 0.3 s the routine is still waiting.
    EXPECT_FALSE(waiter.resumed);
    StepFrames(2, 0.1);
    EXPECT_TRUE(waiter.resumed);
}

// ---- Plain transform tweens (rendered by the store) -------------------------------------------------------------

TEST_F(TweenMotionTest, PlainMoveAnswersAndObeysItsHandleMidRun)
{
    Transform& t = Box();
    const MotionTween move = Motion::DoLocalMove(t, Vector3(1, 0, 0), 1).SetEase(Ease::Linear);
    StepFrames(4, 0.1);
    // Asks the running tween for its state through the handle in mid-run, not only at its end.
    EXPECT_NEAR(move.core()->elapsed(), 0.4, 1e-6); // frame times are floats
    EXPECT_NEAR(move.core()->value(), 0.4f, kEps);
    move.Pause();
    StepFrames(3, 0.1);
    EXPECT_NEAR(t.localPosition().x, 0.4f, kEps);
    EXPECT_NEAR(move.core()->elapsed(), 0.4, 1e-6); // frame times are floats
    move.Play();
    // Changing the ease keeps the elapsed time, and the value is worked out anew from it: at 0.5 s
    // quad-in gives 0.25, less than the 0.4 shown before.
    move.SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo);
    StepFrames(1, 0.1); // 0.5 s in
    EXPECT_NEAR(t.localPosition().x, 0.25f, kEps);
    StepFrames(10, 0.1); // 0.5 s into the way back
    // At 1.5 s the yoyo has come halfway back. It runs the same ease in reverse, so it shows 0.25
    // again.
    EXPECT_NEAR(t.localPosition().x, 0.25f, kEps);
    EXPECT_TRUE(move.isPlaying());
    move.Kill(true);
    // An even number of yoyo passes ends at the start, so completing lands on 0 and not on 1.
    EXPECT_NEAR(t.localPosition().x, 0, kEps);
    EXPECT_FALSE(move.isActive());
    EXPECT_EQ(TweenManager::Get().activeCount(), 0);
}

TEST_F(TweenMotionTest, PlainTweensOfAFreedObjectEndAndTheOthersRunOn)
{
    Transform& doomed = Box("Doomed");
    Transform& kept = Box("Kept");
    const MotionTween move = Motion::DoMove(doomed, Vector3(1, 1, 1), 1);
    // An endless loop would never finish by itself, so only the freeing of its target can end it.
    const MotionTween scale = Motion::DoScale(doomed, 2.0f, 1).SetLoops(-1, LoopType::Yoyo);
    const MotionTween other = Motion::DoLocalMove(kept, Vector3(2, 0, 0), 1).SetEase(Ease::Linear);
    StepFrames(3, 0.1);
    Destroy(doomed.gameObject());
    StepFrames(1, 0.1); // freed at the end of this frame
    StepFrames(3, 0.1);
    EXPECT_FALSE(move.isActive());
    EXPECT_FALSE(scale.isActive());
    EXPECT_TRUE(other.isPlaying());
    // Just the tween on the kept object is left, and it must not lose time when the others are
    // removed.
    EXPECT_EQ(TweenManager::Get().activeCount(), 1);
    StepFrames(4, 0.1);
    EXPECT_NEAR(kept.localPosition().x, 2, kEps);
    EXPECT_EQ(TweenManager::Get().activeCount(), 0);
}

TEST_F(TweenMotionTest, AHandleOfAnEndedTweenLeavesTheTweenAfterItAlone)
{
    Transform& a = Box("A");
    Transform& b = Box("B");
    const MotionTween first = Motion::DoLocalMove(a, Vector3(1, 0, 0), 0.2f);
    StepFrames(4, 0.1);
    EXPECT_FALSE(first.isActive());
    const MotionTween second = Motion::DoLocalMove(b, Vector3(1, 0, 0), 1).SetEase(Ease::Linear); // the freed room
    // These calls go to a handle whose tween has ended. If they reached the tween started after
    // it, the second one would be paused or finished and the checks below would fail.
    first.Pause();
    first.Kill(true);
    first.SetLoops(-1);
    EXPECT_EQ(first.core(), nullptr);
    StepFrames(5, 0.1);
    EXPECT_TRUE(second.isPlaying());
    EXPECT_NEAR(b.localPosition().x, 0.5f, kEps);
    EXPECT_NEAR(a.localPosition().x, 1, kEps);
}

// ---- Loops ----------------------------------------------------------------------------------------------------

TEST_F(TweenMotionTest, YoyoLoopsReturnToTheStart)
{
    Transform& t = Box();
    int completed = 0;
    Motion::DoLocalMoveX(t, 1, 1).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++completed; });
    StepFrames(10, 0.1);
    EXPECT_NEAR(t.localPosition().x, 1, kEps);
    StepFrames(5, 0.1);
    EXPECT_NEAR(t.localPosition().x, 0.5f, kEps);
    StepFrames(5, 0.1);
    EXPECT_NEAR(t.localPosition().x, 0, kEps);
    // Completion fires once after the last pass, not at the turn.
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenMotionTest, RestartLoopsCountAndEndlessRunsUntilKilled)
{
    Transform& counted = Box("Counted");
    Transform& endless = Box("Endless");
    int completed = 0;
    Motion::DoLocalMoveX(counted, 1, 0.5f).SetEase(Ease::Linear).SetLoops(3).OnComplete([&] { ++completed; });
    const MotionTween pulse = Motion::DoScale(endless, 1.05f, 0.5f).SetEase(Ease::InQuad).SetLoops(-1, LoopType::Yoyo);
    StepFrames(7, 0.1); // second pass, 0.2 s in
    // 0.7 s is one full pass of 0.5 s plus 0.2 s, which is 0.4 of the second.
    EXPECT_NEAR(counted.localPosition().x, 0.4f, kEps);
    StepFrames(8, 0.1);
    // After the third pass the value stays at the end and does not jump back to the start.
    EXPECT_NEAR(counted.localPosition().x, 1, kEps);
    EXPECT_EQ(completed, 1);

    StepFrames(100, 0.1);
    EXPECT_TRUE(pulse.isPlaying());
    StepFrames(2, 0.1); // into a backward pass
    // By now 117 frames have run, 11.7 s, which is 23 full passes and part of the next. Passes
    // with an odd index run backward, so this kill comes on the way back.
    pulse.Kill(true);   // finishes on a forward pass: at the end value
    EXPECT_NEAR(endless.localScale().x, 1.05f, kEps);
}

TEST_F(TweenMotionTest, EndlessYoyoMoveFollowsEveryPassFrameByFrame)
{
    Transform& t = Box();
    Motion::DoLocalMove(t, Vector3(2, 0, 0), 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    double elapsed = 0;
    for (int frame = 0; frame < 60; ++frame) // 0.07 s frames: eight passes, ends falling between frames
    {
        StepFrames(1, 0.07);
        // Adds the float frame time as the tween receives it, so that the expected value does not
        // drift away over 60 frames.
        elapsed += static_cast<double>(0.07f);
        const double pass = std::floor(elapsed / 0.5);
        const double f = elapsed / 0.5 - pass;
        // Even passes run forward and odd ones backward. After eight frames, 0.56 s, the pass is 1
        // and f is 0.12, so the expected x is 2 * 0.88 = 1.76.
        const double expected = 2 * (static_cast<long>(pass) % 2 == 0 ? f : 1 - f);
        ASSERT_NEAR(t.localPosition().x, expected, kEps) << "frame " << frame;
    }
}

// ---- Property kinds ---------------------------------------------------------------------------------------------

TEST_F(TweenMotionTest, RotationTakesTheShortWayOrTheGivenAngles)
{
    Transform& fast = Box("Fast");
    Transform& beyond = Box("Beyond");
    Motion::DoLocalRotate(fast, Vector3(0, 0, 350), 1).SetEase(Ease::Linear);
    Motion::DoRotate(beyond, Vector3(0, 720, 0), 1, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    StepFrames(5, 0.1);
    EXPECT_NEAR(fast.localEulerAngles().z, 355, 0.01f); // -5: ten degrees the short way
    StepFrames(1, 0.05);
    // After 0.55 s the turn is 0.55 * 720 = 396 degrees, which reads as 36. Taking the short way
    // would not have turned the box at all.
    EXPECT_NEAR(beyond.eulerAngles().y, 36, 0.05f); // 396 degrees
    StepFrames(5, 0.1);
    EXPECT_NEAR(fast.localEulerAngles().z, 350, 0.01f);
}

TEST_F(TweenMotionTest, GenericPropertyAlphaAndValueTweens)
{
    struct Panel : Behaviour
    {
        Color color{0.2f, 0.4f, 0.6f, 1};
        float fill = 0;
    };
    Panel& p = TestWorld::Make("Panel").AddComponent<Panel>();
    Motion::To<float>(
        &p, [&] { return p.fill; }, [&](const float& v) { p.fill = v; }, 1.0f, 0.5f);
    Motion::ToAlpha(
        &p, [&] { return p.color; }, [&](const Color& c) { p.color = c; }, 0.0f, 0.5f)
        .SetEase(Ease::Linear);
    std::vector<float> values;
    Motion::DoValue(3, 1, 0.2f, [&](float v) { values.push_back(v); }).SetEase(Ease::Linear);
    StepFrames(5, 0.1);
    EXPECT_FLOAT_EQ(p.fill, 1);
    // Compared exactly: the alpha tween must leave the other three channels as they were.
    EXPECT_EQ(p.color, Color(0.2f, 0.4f, 0.6f, 0));
    // The tween lasts two frames of the five, and no value is reported after its end.
    ASSERT_EQ(values.size(), 2u);
    EXPECT_NEAR(values[0], 2, kEps);
    EXPECT_NEAR(values[1], 1, kEps);
}

TEST_F(TweenMotionTest, TypingShowsLeadingLettersWithWholeTags)
{
    struct Case
    {
        const char* text;
        float fraction;
        bool rich;
        const char* shown;
    };
    // The fraction counts visible letters, not bytes or tags. "a<b>bold</b>c" has six letters, so
    // half shows three, and the open tag is closed again. With rich text off, the tag characters
    // count as letters: half of five, cut down to two, is "a<".
    const Case cases[] = {
        {"Hello", 0.0f, true, ""},
        {"Hello", 0.4f, true, "He"},
        {"Hello", 1.0f, true, "Hello"},
        {"a<b>bold</b>c", 0.5f, true, "a<b>bo</b>"},
        {"a<b>bold</b>c", 1.0f, true, "a<b>bold</b>c"},
        {"<color=red>hi</color>", 0.5f, true, "<color=red>h</color>"},
        {"a<b>b", 0.5f, false, "a<"},
        {"h\xC3\xA9llo", 0.4f, true, "h\xC3\xA9"}, // é is one letter
    };
    for (const Case& c : cases)
        EXPECT_EQ(Motion::TypedPrefix(c.text, c.fraction, c.rich), c.shown) << c.text << " @" << c.fraction;

    struct Label : Behaviour
    {
        std::string text;
    };
    Label& label = TestWorld::Make("Label").AddComponent<Label>();
    Motion::ToText(
        &label, [&](const std::string& s) { label.text = s; }, "Hello world!", 0.6f);
    StepFrames(3, 0.1);
    // Half of twelve letters is six, including the space. No ease is set, so text is typed at an
    // even pace; quad-out would show nine letters by now.
    EXPECT_EQ(label.text, "Hello ");
}

TEST_F(TweenMotionTest, ShakeStaysNearAndEndsWhereItStarted)
{
    Transform& t = Box();
    t.SetLocalPosition(Vector3(5, 5, 5));
    Motion::DoShakePosition(t, 1.0f, Vector3(0.5f, 0.5f, 0), 10, 90);
    bool moved = false;
    for (int i = 0; i < 9; ++i)
    {
        StepFrames(1, 0.1);
        const Vector3 offset = t.localPosition() - Vector3(5, 5, 5);
        // One clear offset in nine frames is enough, since a single frame may happen to pass near
        // the start.
        moved = moved || offset.sqrMagnitude() > 1e-4f;
        EXPECT_LE(std::fabs(offset.x), 0.5f + kEps);
        // The strength along z is 0, so that axis must stay still.
        EXPECT_NEAR(offset.z, 0, kEps);
    }
    EXPECT_TRUE(moved);
    StepFrames(2, 0.1);
    // Compared exactly: the shake has to put the start position back and leave no remainder.
    EXPECT_EQ(t.localPosition(), Vector3(5, 5, 5));
}

TEST_F(TweenMotionTest, JumpHopsAndLandsOnTheTarget)
{
    Transform& t = Box();
    // Two hops in 1 s take 0.5 s each, so the first peak comes at 0.25 s, with x a quarter of the
    // way to 4.
    const MotionSequence jump = Motion::DoJump(t, Vector3(4, 0, 0), 3, 2, 1.0f);
    StepFrames(2, 0.125); // top of the first hop
    EXPECT_NEAR(t.position().x, 1, kEps);
    EXPECT_NEAR(t.position().y, 3, kEps);
    StepFrames(2, 0.125); // between hops: on the ground
    EXPECT_NEAR(t.position().y, 0, kEps);
    StepFrames(4, 0.125);
    EXPECT_EQ(t.position(), Vector3(4, 0, 0));
    EXPECT_FALSE(jump.isActive());
}

} // namespace
} // namespace tween_test
