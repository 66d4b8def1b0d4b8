/*
 * Runs the tween presets of MotiqManager against simulated time and checks durations, end values,
 * completion callbacks and cleanup. A preset obtained through Ins() starts a tween on an object,
 * StepSeconds or StepFrames advances the world, and the test then reads the object's state. The
 * tweens live in the shared engine::TweenManager, whose active count shows whether any are left
 * over. Several tests step slightly past a tween's length so that frame rounding cannot leave it
 * unfinished.
 */
#include "game/TarnLib/Common/MotiqManager.h"

#include "engine/assets/DataLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/testkit/TempDir.h"
#include "tests/testkit/TestWorld.h"

#include <filesystem>
#include <functional>
#include <string>

namespace
{

namespace fs = std::filesystem;
using engine::MotionTween;
using engine::SceneObject;
using engine::Vector3;
using Tarn_Library::Common::MotiqManager;

// Tolerance for durations, which come from float divisions and products.
constexpr float kEps = 1e-4f;

// A UI graphic with its rect.
template <class T> T& Ui(SceneObject& object)
{
    object.AddComponent<engine::RectTransform>();
    return object.AddComponent<T>();
}

class MotiqManagerTest : public zk::testkit::TestWorld
{
protected:
    // Calls Ins() on each use instead of storing the reference, so the asset lookup happens inside
    // the running test.
    MotiqManager& presets() { return MotiqManager::Ins(); }
    engine::Transform& Object(const std::string& name = "Target") { return Make(name).transform(); }
};

TEST_F(MotiqManagerTest, LoadsTheCatalogueAssetOnce)
{
    MotiqManager& first = MotiqManager::Ins();
    EXPECT_EQ(first.name(), "Motiq manager");
    // Equal addresses show that the second call reuses the loaded asset.
    EXPECT_EQ(&MotiqManager::Ins(), &first);
    EXPECT_TRUE(log().Errors().empty());
}

TEST_F(MotiqManagerTest, MissingAssetIsLoggedOnEveryUseAndThePresetsStillRun)
{
    const fs::path previous = engine::DataLoader::dataDirectory();
    const zk::testkit::TempDir empty("zk_motiq_empty_");
    // The data directory is shared engine state, so it is put back below; otherwise later loads
    // would search the empty folder.
    engine::DataLoader::SetDataDirectory(empty);

    engine::Transform& target = Object();
    int completed = 0;
    MotiqManager::Ins().TweenScaleTime(target, 2.0f, 0.5f, false).OnComplete([&] { ++completed; });
    // This is the second use without the asset. Together with the tween call above it makes the
    // two log entries expected below, so a failed load is reported again and not only the first
    // time.
    MotiqManager::Ins();
    StepSeconds(0.6);

    engine::DataLoader::SetDataDirectory(previous);
    EXPECT_EQ(log().Count("the asset \"Motiq manager\" is missing"), 2);
    EXPECT_EQ(target.localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(completed, 1);
}

// One velocity preset call and the duration it should produce. The start function may first change
// the object, since some presets measure from its current state.
struct VelocityCase
{
    const char* name;
    std::function<MotionTween(MotiqManager&, SceneObject&)> start;
    float seconds;
};

TEST_F(MotiqManagerTest, VelocityPresetsTakeTheirDurationFromTheDistanceAtTheCall)
{
    // Duration is distance divided by speed, whatever the direction: 2 to 0.5 and 0.5 to 2 both
    // cover 1.5, and at speed 3 take 0.5 s. The straight move covers the length of (3, 4, 0),
    // which is 5. The text presets differ: their number is seconds per character, so the 12
    // characters of "Hello world!" at 0.05 take 0.6 s.
    const VelocityCase cases[] = {
        {"scale down from a start",
         [](MotiqManager& m, SceneObject& o) { return m.TweenScaleVelocity(o.transform(), 2, 0.5f, 3, false); }, 0.5f},
        {"scale up from a start",
         [](MotiqManager& m, SceneObject& o) { return m.TweenScaleVelocity(o.transform(), 0.5f, 2, 3, false); }, 0.5f},
        {"scale from the current x",
         [](MotiqManager& m, SceneObject& o)
         {
             // Only x counts as the starting size: from 4 to 1 is 3 units, at speed 2 that is 1.5
             // s.
             o.transform().SetLocalScale(Vector3(4, 1, 1));
             return m.TweenScaleVelocity(o.transform(), 1, 2, false);
         },
         1.5f},
        {"move in a straight line",
         [](MotiqManager& m, SceneObject& o)
         { return m.TweenMoveVelocity(o.transform(), Vector3(0, 0, 0), Vector3(3, 4, 0), 5, false, false); },
         1},
        {"move one local axis",
         [](MotiqManager& m, SceneObject& o)
         {
             // The way along y is 8 - 2 = 6, at speed 3 that is 2 s; the x of 9 must not enter the
             // distance.
             o.transform().SetLocalPosition(Vector3(9, 2, 0));
             return m.TweenMoveVelocityY(o.transform(), 8, 3, true, false);
         },
         2},
        {"type a text",
         [](MotiqManager& m, SceneObject& o)
         { return m.TweenRunTextVelocity(Ui<engine::Text>(o), "Hello world!", 0.05f, false); },
         0.6f},
        {"type letters outside the basic plane as two units",
         [](MotiqManager& m, SceneObject& o)
         { return m.TweenRunTextVelocity(Ui<engine::Text>(o), "a\xF0\x9F\x98\x80", 0.1f, false); },
         0.3f},
        {"fill an image",
         [](MotiqManager& m, SceneObject& o)
         { return m.TweenFillImageVelocity(Ui<engine::Image>(o), 0.2f, 1, 0.4f, false); },
         2},
        {"anchor axis from a start",
         [](MotiqManager& m, SceneObject& o)
         { return m.TweenMoveAnchorVelocityY(o.AddComponent<engine::RectTransform>(), 100, 40, 30, false); },
         2},
        {"a value", [](MotiqManager& m, SceneObject&) { return m.TweenFloatVelocity(10, 4, 4, nullptr); }, 1.5f},
    };
    for (const auto& c : cases)
    {
        SceneObject& object = Make(c.name);
        const MotionTween tween = c.start(presets(), object);
        // The core is read only through an active tween, so a preset that failed to start ends the
        // test here with its name.
        ASSERT_TRUE(tween.isActive()) << c.name;
        EXPECT_NEAR(tween.core()->duration(), c.seconds, kEps) << c.name;
    }
}

TEST_F(MotiqManagerTest, VelocityOfZeroIsLoggedAndEndsAtOnce)
{
    engine::Transform& target = Object();
    // A speed of zero gives no finite duration. The preset logs the value and still brings the
    // target to its end scale within a frame, so code waiting for the end state is not stuck.
    presets().TweenScaleVelocity(target, 3, 0, false);
    StepFrames(1);
    EXPECT_TRUE(log().Contains("MotiqManager::TweenScaleVelocity: velocity must be above 0, got 0"));
    EXPECT_EQ(target.localScale(), Vector3(3, 3, 3));
}

TEST_F(MotiqManagerTest, StartOverloadsSetOnlyTheirPropertyFirst)
{
    SceneObject& object = Make("Picture");
    auto& image = Ui<engine::Image>(object);
    image.SetColor(engine::Color(0.2f, 0.4f, 0.6f, 1));
    presets().TweenChangeAlphaImage(image, 0, 1, 1, false);
    // No time has passed yet, so the alpha of 0 was set by the call itself; red, green and blue
    // keep their values.
    EXPECT_EQ(image.color(), engine::Color(0.2f, 0.4f, 0.6f, 0));

    engine::Transform& squash = Object("Squash");
    squash.SetLocalScale(Vector3(2, 3, 4));
    // This overload takes no start value, so y runs from its current 3 to 1 while x and z stay as
    // they were.
    presets().TweenScaleY(squash, 1, 0.2f, false);
    StepSeconds(0.3);
    EXPECT_EQ(squash.localScale(), Vector3(2, 1, 4));
}

// Real-time presets finish while the game is stopped; game-time ones wait for it.
TEST_F(MotiqManagerTest, TheTimeSwitchDecidesWhetherAPresetRunsAtTimeScaleZero)
{
    auto& realGroup = Make("Real").AddComponent<engine::CanvasGroup>();
    auto& gameGroup = Make("Game").AddComponent<engine::CanvasGroup>();
    int delayedReal = 0, delayedGame = 0, confirmed = 0;
    // The last argument picks the clock: true follows real time, false follows game time, which
    // the time scale can stop.
    presets().TweenChangeAlphaCanvasGroup(realGroup, 1, 0, 0.5f, true);
    presets().TweenChangeAlphaCanvasGroup(gameGroup, 1, 0, 0.5f, false);
    presets().TweenDelay(
        0.5f, [&] { ++delayedReal; }, true);
    presets().TweenDelay(
        0.5f, [&] { ++delayedGame; }, false);
    engine::Transform& button = Object("Button");
    presets().ScaleConfirm(button, [&] { ++confirmed; });

    engine::Time::SetTimeScale(0);
    // One second is twice the length of the 0.5 s presets, so the real-time ones are done while
    // the game-time ones have not moved.
    StepSeconds(1);
    EXPECT_FLOAT_EQ(realGroup.alpha(), 0);
    EXPECT_FLOAT_EQ(gameGroup.alpha(), 1);
    EXPECT_EQ(delayedReal, 1);
    EXPECT_EQ(delayedGame, 0);
    EXPECT_EQ(confirmed, 0);
    EXPECT_EQ(button.localScale(), Vector3(1, 1, 1));

    engine::Time::SetTimeScale(1);
    // ScaleConfirm also follows game time. Its callback comes between 0.25 s and 0.35 s after the
    // time scale returns to 1, and by then the button is back at scale 1.
    StepSeconds(0.25);
    EXPECT_EQ(confirmed, 0);
    StepSeconds(0.1);
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(button.localScale(), Vector3(1, 1, 1));
    // A further second shows that the callback ran once only, and gives the game-time delay and
    // fade the 0.5 s they were still waiting for.
    StepSeconds(1);
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(delayedGame, 1);
    EXPECT_FLOAT_EQ(gameGroup.alpha(), 0);
}

TEST_F(MotiqManagerTest, KilledTweensNeverComplete)
{
    engine::Transform& target = Object();
    int completed = 0;
    const MotionTween tween =
        presets().TweenMoveTime(target, Vector3(5, 0, 0), 1, false, false).OnComplete([&] { ++completed; });
    StepSeconds(0.5);
    presets().KillTween(tween);
    // Killing a tween twice, or killing an empty handle, has to be harmless, so callers may keep
    // old handles.
    presets().KillTween(tween);
    presets().KillTween(engine::TweenHandle());
    presets().TweenDelay(
        0.1f, [&] { ++completed; }, false);
    // The delay started just above is a tween as well, so killing everything also stops its
    // callback from running.
    presets().KillAllTween();
    const float stoppedAt = target.position().x;
    StepSeconds(1);
    EXPECT_EQ(completed, 0);
    EXPECT_FLOAT_EQ(target.position().x, stoppedAt);
}

TEST_F(MotiqManagerTest, ATweenWhoseTargetIsDestroyedIsKilledWithoutCompletion)
{
    SceneObject& popup = Make("Popup");
    int completed = 0;
    // The three presets tie their tweens to the popup, so destroying it must end them without
    // running callbacks that might use it.
    presets().ScaleToShow(popup.transform()).OnComplete([&] { ++completed; });
    presets().ShakeFail(popup.transform()).OnComplete([&] { ++completed; });
    presets().ScaleConfirm(popup.transform(), [&] { ++completed; });
    // Lets the tweens run for two frames, so they are under way when the popup goes.
    StepFrames(2);
    engine::Destroy(popup);
    StepSeconds(1);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(engine::TweenManager::Get().activeCount(), 0);
}

TEST_F(MotiqManagerTest, FallToGroundKillsTheObjectsTweensThenSettlesAtOne)
{
    engine::Transform& hero = Object("Hero");
    int completed = 0;
    // If the landing animation left these tweens alive, the scale would go on towards 5 and the
    // height would reach 10; both callbacks would then count.
    presets().TweenScaleTime(hero, 5.0f, 1, false).OnComplete([&] { ++completed; });
    presets().TweenMoveTime(hero, Vector3(0, 10, 0), 1, false, false).OnComplete([&] { ++completed; });
    StepFrames(3);
    presets().FallToGroundAnim(hero);
    StepSeconds(0.1);
    // At 0.1 s the squash is at its widest check point: x is a tenth larger and y a tenth smaller
    // than the final scale of 1.
    EXPECT_NEAR(hero.localScale().x, 1.1f, 1e-3f);
    EXPECT_NEAR(hero.localScale().y, 0.9f, 1e-3f);
    StepSeconds(1);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(hero.localScale(), Vector3(1, 1, 1));
    EXPECT_LT(hero.position().y, 10);
}

TEST_F(MotiqManagerTest, JumpsStartInWorldSpaceAndLandOnTheTarget)
{
    engine::Transform& parent = Object("Parent");
    // The raised parent separates the two spaces. The start (1, 2, 3) is a world position, while
    // the end (4, 0, 0) is local and lies at (4, 100, 0) in the world.
    parent.SetPosition(Vector3(0, 100, 0));
    engine::Transform& frog = Object("Frog");
    frog.SetParent(&parent);
    presets().TweenJumpTime(frog, Vector3(1, 2, 3), Vector3(4, 0, 0), 2, 2, 1, true, false);
    EXPECT_EQ(frog.position(), Vector3(1, 2, 3));
    StepSeconds(1.05);
    EXPECT_EQ(frog.localPosition(), Vector3(4, 0, 0));

    engine::Transform& ball = Object("Ball");
    const auto jump = presets().JumpTo(ball, Vector3(0, 0, 6));
    EXPECT_NEAR(jump.core()->duration(), 0.5f, kEps);
    // Half of the 0.5 s duration, where the arc is highest. The next step brings the total to 0.55
    // s, past the landing.
    StepSeconds(0.25);
    EXPECT_GT(ball.position().y, 2.5f); // at the top of a 3 high hop
    StepSeconds(0.3);
    EXPECT_EQ(ball.position(), Vector3(0, 0, 6));
}

TEST_F(MotiqManagerTest, EasedValuesStartNoTween)
{
    EXPECT_FLOAT_EQ(presets().TweenEasedValue(10, 20, 0.5f, engine::Ease::Linear), 15);
    // OutBack overshoots its end before settling, so callers must not assume that an eased value
    // stays between start and end.
    EXPECT_GT(presets().TweenEasedValue(0, 1, 0.9f, engine::Ease::OutBack), 1);
    // A curve that is 0.25 everywhere gives 0 + 8 * 0.25 = 2 whatever the time, so the result
    // comes from the curve and not from the progress.
    const engine::AnimationCurve flat({{0, 0.25f, 0, 0}, {1, 0.25f, 0, 0}});
    EXPECT_FLOAT_EQ(presets().TweenEasedValue(0, 8, 0.7f, flat), 2);
    EXPECT_EQ(engine::TweenManager::Get().activeCount(), 0);
}

} // namespace
