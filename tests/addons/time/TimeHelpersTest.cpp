/*
 * Checks slow motion and the typewriter effect by stepping frames of known real length. Slow
 * motion scales game time and the physics step by the same factor, so the number of steps per real
 * second stays the same. The typewriter runs on real time and goes on while game time stands
 * still.
 */
#include "addons/text/Typewriter.h"
#include "addons/time/SlowMotion.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/testkit/TestWorld.h"

namespace
{

using addons::text::Typewriter;
using addons::time::SlowMotion;
using engine::Time;

class StepCounter final : public engine::Behaviour
{
public:
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

using SlowMotionTest = zk::testkit::TestWorld;

TEST_F(SlowMotionTest, ScalesGameTimeAndThePhysicsStepTogether)
{
    auto& counter = Make("Counter").AddComponent<StepCounter>();
    SlowMotion::SetTimeScale(0.5f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    // The normal step of 0.02 s times 0.5. Going back to scale 1 below gives exactly 0.02 again,
    // so the factor is applied to the normal step and does not build up over calls.
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.01f);

    StepFrames(1, 0.01); // starts the counter
    const float gameStart = Time::time();
    const int stepsStart = counter.steps;
    StepFrames(100, 0.01); // one real second
    EXPECT_NEAR(Time::time() - gameStart, 0.5f, 0.001f);
    // Half the game time at half the step: as many steps per real second as at full speed.
    EXPECT_NEAR(counter.steps - stepsStart, 50, 1);

    SlowMotion::SetTimeScale(1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

TEST_F(SlowMotionTest, ScaleZeroStopsPhysicsStepsAndNegativeClamps)
{
    auto& counter = Make("Counter").AddComponent<StepCounter>();
    SlowMotion::SetTimeScale(0);
    // At scale 0 the step is 0 too, and the frames must still finish, without a single
    // FixedUpdate.
    StepFrames(30);
    EXPECT_EQ(counter.steps, 0);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.0f);
    SlowMotion::SetTimeScale(-2);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.0f);
}

class TypewriterTest : public zk::testkit::TestWorld
{
protected:
    // Declared before `typewriter`, which is added to this text's object; members are initialised
    // in the order of declaration, so swapping the two would use an unset reference.
    engine::Text& text = MakeText();
    engine::Text& MakeText()
    {
        engine::SceneObject& o = Make("Intro");
        o.AddComponent<engine::RectTransform>();
        return o.AddComponent<engine::Text>();
    }
    Typewriter& typewriter = text.gameObject().AddComponent<Typewriter>();
};

TEST_F(TypewriterTest, TypesACharacterEvery30MsOfRealTimeEvenWhenFrozen)
{
    Time::SetTimeScale(0);
    typewriter.ShowText("abc");
    EXPECT_EQ(text.text(), "");
    std::vector<std::string> seen;
    for (int i = 0; i < 9; ++i) // 0.09 s in frames of 10 ms
    {
        StepFrames(1, 0.01);
        // Keeps only changes of the text, so frames without a new character add nothing. At 0.03 s
        // per character, three frames bring one and nine bring all of "abc".
        if (seen.empty() || seen.back() != text.text()) seen.push_back(text.text());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"", "a", "ab", "abc"}));
    EXPECT_FALSE(typewriter.isTyping());
}

TEST_F(TypewriterTest, ANewCallRestartsAndCharactersAreNeverSplit)
{
    typewriter.ShowText("first line");
    StepFrames(6, 0.01);
    EXPECT_EQ(text.text(), "fi");
    // In UTF-8 é takes two bytes and € three, so cutting by bytes would show broken text. The time
    // already spent on the old line is dropped as well: the first character needs its full three
    // frames.
    typewriter.ShowText("é€x");
    EXPECT_EQ(text.text(), "");
    StepFrames(3, 0.01);
    EXPECT_EQ(text.text(), "é");
    StepFrames(3, 0.01);
    EXPECT_EQ(text.text(), "é€");
    StepFrames(30, 0.01);
    EXPECT_EQ(text.text(), "é€x");
}

} // namespace
