/*
 * Checks how a sequence places tweens and callbacks on one timeline and plays them in order,
 * through loops, large steps and kills. Callbacks append to a shared list of strings, which the
 * tests compare with the expected order, while the Transform's values show how far the child
 * tweens got. Time passes in StepFrames, except that Kill(true) finishes a sequence at once.
 */
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Motion.h"
#include "tests/testkit/TestWorld.h"

#include <gmock/gmock.h>
#include <string>
#include <vector>

namespace tween_test
{
namespace
{

using namespace engine;
using ::testing::ElementsAre;

constexpr float kEps = 1e-4f;

class TweenSequenceTest : public zk::testkit::TestWorld
{
protected:
    Transform& Box() { return TestWorld::Make("Box").transform(); }
    // Sequence callbacks write here through references, so a test that starts a second scenario
    // clears it first.
    std::vector<std::string> calls;
};

// Scale up in 0.2 s, back in 0.1 s, with callbacks between: the confirm bounce.
MotionSequence Bounce(Transform& t, std::vector<std::string>& calls)
{
    // The lambdas capture the caller's Transform and vector, not copies, so both must outlive the
    // sequence. On the timeline "start" is at 0 s, "up" at 0.2 s, and "down" and "complete" at 0.3
    // s.
    return Motion::Sequence()
        .AppendCallback([&] { calls.push_back("start"); })
        .Append(Motion::DoScale(t, 1.35f, 0.2f).SetEase(Ease::Linear))
        .AppendCallback([&] { calls.push_back("up:" + fmt::format("{:.2f}", t.localScale().x)); })
        .Append(Motion::DoScale(t, 1.0f, 0.1f).SetEase(Ease::Linear))
        .AppendCallback([&] { calls.push_back("down"); })
        .OnComplete([&] { calls.push_back("complete"); });
}

TEST_F(TweenSequenceTest, CallbacksFireInOrderAtTheirTimes)
{
    Transform& t = Box();
    Bounce(t, calls);
    StepFrames(1, 0.1);
    EXPECT_THAT(calls, ElementsAre("start"));
    // Half way through the first scale: 1 + 0.35 / 2 = 1.175.
    EXPECT_NEAR(t.localScale().x, 1.175f, kEps);
    StepFrames(1, 0.1);
    EXPECT_THAT(calls, ElementsAre("start", "up:1.35"));
    StepFrames(1, 0.1);
    EXPECT_THAT(calls, ElementsAre("start", "up:1.35", "down", "complete"));
    EXPECT_NEAR(t.localScale().x, 1.0f, kEps);
    // Steps well past the end to show that a finished sequence fires nothing again.
    StepFrames(3, 0.1);
    EXPECT_EQ(calls.size(), 4u);
}

TEST_F(TweenSequenceTest, OneLargeStepRunsEverythingInOrder)
{
    Transform& t = Box();
    Bounce(t, calls).SetUpdate(true);
    // One 5 s frame covers the whole 0.3 s. The text "up:1.35" shows that the first scale was
    // brought to its end before the callback read it, and that the second had not yet changed it.
    StepFrames(1, 5.0);
    EXPECT_THAT(calls, ElementsAre("start", "up:1.35", "down", "complete"));
    EXPECT_NEAR(t.localScale().x, 1.0f, kEps); // the second scale started from the first one's end
}

TEST_F(TweenSequenceTest, JoinRunsAlongsideAndInsertAtItsTime)
{
    Transform& t = Box();
    struct Group : Behaviour
    {
        float alpha = 0;
    };
    Group& g = t.gameObject().AddComponent<Group>();
    t.SetLocalScale(Vector3(1.05f, 1.05f, 1.05f));
    // The fade and the joined scale both run from 0 to 0.4 s, and the inserted move from 0.2 to
    // 0.4 s. SetUpdate on the sequence covers its children, which is why they advance at time
    // scale 0.
    Motion::Sequence()
        .Append(Motion::To<float>(
            &g, [&] { return g.alpha; }, [&](const float& a) { g.alpha = a; }, 1.0f, 0.4f))
        .Join(Motion::DoScale(t, 1.0f, 0.4f))
        .Insert(0.2f, Motion::DoLocalMoveY(t, 1, 0.2f).SetEase(Ease::Linear))
        .SetUpdate(true);
    Time::SetTimeScale(0);
    StepFrames(1, 0.1);
    EXPECT_GT(g.alpha, 0);
    EXPECT_LT(t.localScale().x, 1.05f);
    EXPECT_FLOAT_EQ(t.localPosition().y, 0);
    StepFrames(2, 0.1);
    // At 0.3 s the inserted move is 0.1 s into its 0.2 s, so y is 0.5.
    EXPECT_NEAR(t.localPosition().y, 0.5f, kEps);
    StepFrames(1, 0.1);
    EXPECT_FLOAT_EQ(g.alpha, 1);
    EXPECT_FLOAT_EQ(t.localScale().x, 1);
    EXPECT_NEAR(t.localPosition().y, 1, kEps);
}

TEST_F(TweenSequenceTest, RestartLoopsReplayCallbacksYoyoReturnsWithoutThem)
{
    Transform& a = Box();
    // One loop lasts 0.4 s. The second move starts from where the first ends, so x goes 0, 1, 3
    // and must return to 0 before the next loop.
    Motion::Sequence()
        .AppendCallback([&] { calls.push_back("a0"); })
        .Append(Motion::DoLocalMoveX(a, 1, 0.2f).SetEase(Ease::Linear))
        .Append(Motion::DoLocalMoveX(a, 3, 0.2f).SetEase(Ease::Linear))
        .SetLoops(2);
    StepFrames(6, 0.1); // second loop, 0.2 s in: rewound to the start, then played again
    EXPECT_THAT(calls, ElementsAre("a0", "a0"));
    EXPECT_NEAR(a.localPosition().x, 1, kEps);

    // The first sequence still has 0.2 s to run during the steps below. Its callback sits at the
    // start of a loop and has fired for both loops, so it adds nothing to the cleared list.
    calls.clear();
    Transform& b = Box();
    int completed = 0;
    Motion::Sequence()
        .Append(Motion::DoLocalMoveX(b, 2, 0.2f).SetEase(Ease::Linear))
        .AppendCallback([&] { calls.push_back("b"); })
        .Append(Motion::DoLocalMoveY(b, 2, 0.2f).SetEase(Ease::Linear))
        .SetLoops(2, LoopType::Yoyo)
        .OnComplete([&] { ++completed; });
    // 0.6 s is 0.2 s into the backward loop: y has gone from 2 to 0, and x is about to leave 2.
    StepFrames(6, 0.1); // back through the middle: y home, x on its way back
    EXPECT_NEAR(b.localPosition().y, 0, kEps);
    EXPECT_NEAR(b.localPosition().x, 2, kEps);
    StepFrames(2, 0.1);
    EXPECT_EQ(b.localPosition(), Vector3::zero());
    EXPECT_THAT(calls, ElementsAre("b"));
    // Completion counts once for the whole sequence, not once for each loop.
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenSequenceTest, KillingASequenceStopsItsCallbacksAndChildren)
{
    Transform& t = Box();
    const MotionSequence s = Bounce(t, calls);
    StepFrames(1, 0.1);
    // A plain Kill leaves the scale where the last frame put it and skips the remaining callbacks,
    // "complete" included.
    s.Kill();
    StepFrames(5, 0.1);
    EXPECT_THAT(calls, ElementsAre("start"));
    EXPECT_NEAR(t.localScale().x, 1.175f, kEps);

    calls.clear();
    Transform& u = Box();
    const MotionSequence done = Bounce(u, calls);
    // Kill(true) plays the rest at once: no frame is stepped, yet every callback has run in order
    // by the next line.
    done.Kill(true);
    EXPECT_THAT(calls, ElementsAre("start", "up:1.35", "down", "complete"));
}

TEST_F(TweenSequenceTest, MisplacedTweensAreRefused)
{
    Transform& t = Box();
    const MotionTween move = Motion::DoLocalMoveX(t, 1, 0.1f);
    const MotionSequence first = Motion::Sequence().Append(move);
    Motion::Sequence().Append(move); // already placed
    move.Kill();                     // controlled by its sequence
    EXPECT_TRUE(log().Contains("a tween joins one sequence, before it starts"));
    EXPECT_TRUE(log().Contains("controlled by its sequence"));
    // Both refused calls leave the first sequence intact: it still carries x to 1 within its 0.1 s
    // and then becomes inactive.
    StepFrames(2, 0.1);
    EXPECT_NEAR(t.localPosition().x, 1, kEps);
    EXPECT_FALSE(first.isActive());
}

} // namespace
} // namespace tween_test
