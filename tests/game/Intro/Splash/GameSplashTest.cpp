/*
 * Drives the splash screen through simulated frames: a bar of about ten seconds, a wait for the
 * MREC, the step panels named by the remote record, and an end sequence that loads the next scene.
 * The fixture writes settings and builds the ads facade before a test builds its splash, and loops
 * that need a fresh run repeat that order after a restart. Remote JSON goes through a parser into
 * static records, which the splash takes its timings and steps from. Results are read back from
 * the labels, the traced analytics calls and a list that the recording panels share.
 */
#include "game/Intro/Splash/GameSplash.h"

#include "engine/assets/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Intro/Splash/OnboardingSteps.h"
#include "game/TarnLib/NET/RemoteConfig.h"
#include "tests/game/TarnLib/NET/AdsTestSupport.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{

using namespace _0::WexloLib::Scripts::Splash;
using Tarn_Library::NET::AdsManager;
using Tarn_Library::NET::RemoteConfig;

// A step panel that records its entries in a shared list.
class RecordingStep : public BaseStepSplash
{
public:
    // Not owned, and dereferenced by Enter without a check, so it must be set before the splash
    // can reach this step. It points at the fixture's list, which lets several panels record one
    // common order.
    std::vector<std::string>* entered = nullptr;
    std::string label;
    // Replaces the base entry: it shows the panel and logs the label, with no countdown or event
    // of its own. The step then stays current until a test calls Next.
    void Enter() override
    {
        gameObject().SetActive(true);
        entered->push_back(label);
    }
    // Completes at once, which hands control back to the splash so that it can enter the following
    // step or begin its end sequence.
    void Next() override { Complete(); }
};

// Holds the scene parts that tests read back, and helpers that filter the analytics trace. The
// onboarding fixture further down builds on it.
class GameSplashTest : public ads_test::AdsWorld
{
protected:
    // The remote records are static and outlive a single test, so they are cleared before anything
    // reads them. Settings are written before BuildFacade, as in the loops below that start a new
    // run.
    GameSplashTest()
    {
        SplashRemoteConfig::CustomConfigValue = {};
        SplashRemoteConfig::CustomConfig = {};
        WriteSettings(AwakeSettings(R"({"typeMediation": 0})",
                                    R"({"interstitial": {"isEnable": true}, "mrec": {"isEnable": true}})"));
        BuildFacade();
        // The splash loads a scene called "Next" when it finishes, so a minimal scene file of that
        // name has to exist.
        WriteFile("scenes/Next.json", R"({"objects": [{"name": "Next"}]})");
    }
    // Clears the static records again, so that values parsed here don't reach other tests in the
    // same process.
    ~GameSplashTest() override
    {
        SplashRemoteConfig::CustomConfigValue = {};
        SplashRemoteConfig::CustomConfig = {};
    }

    // The splash with its bar and labels, and one recording panel per given type, in this scene order.
    GameSplash& Build(const std::vector<SplashType>& panels = {})
    {
        engine::SceneObject& root = Make("Splash");
        bar = &Ui("Bar").AddComponent<engine::Image>();
        status = &Ui("Status").AddComponent<engine::Text>();
        percent = &Ui("Percent").AddComponent<engine::Text>();
        GameSplash& splash = root.AddComponent<GameSplash>();
        splash.sceneName = "Next";
        splash.loadingBar = bar;
        splash.loadingText = status;
        splash.currentProgressTxt = percent;
        for (SplashType type : panels)
        {
            engine::SceneObject& object = Make("Step");
            // The panel is hidden before its step is added, so a panel seen active later was
            // switched on by Enter.
            object.SetActive(false);
            auto& step = object.AddComponent<RecordingStep>();
            step.splashType = type;
            step.entered = &entered;
            // Anything other than Age or Intro gets the label "Language", so a further panel type
            // in a test would need a label of its own here.
            step.label = type == SplashType::Age ? "Age" : type == SplashType::Intro ? "Intro" : "Language";
            splash.steps.emplace_back(&step);
        }
        return splash;
    }
    engine::SceneObject& Ui(const char* name)
    {
        engine::SceneObject& object = Make(name);
        object.AddComponent<engine::RectTransform>();
        return object;
    }
    // An unchecked cast: it holds only while the current panel was made by Build from its list of
    // types. The onboarding tests add real steps, for which this must not be used.
    RecordingStep* Current(GameSplash& splash) { return static_cast<RecordingStep*>(splash.currentStepPanel.Get()); }
    zk::testkit::TraceQuery Events(const char* name)
    {
        return Trace().Sdk("analytics").Name("LogEvent").Where("event", name);
    }
    // Returns the values in the order they were traced, so a test can compare a whole sequence and
    // not just the last value.
    std::vector<std::string> Property(const char* name)
    {
        std::vector<std::string> out;
        const auto query = Trace().Sdk("analytics").Name("SetUserProperty").Where("name", name);
        for (const auto& e : query.Entries())
            out.push_back(e.data["value"]);
        return out;
    }

    // These pointers belong to scene objects and are null until Build runs. After a restart they
    // refer to the previous run until Build sets them again.
    engine::Image* bar = nullptr;
    engine::Text* status = nullptr;
    engine::Text* percent = nullptr;
    // Lives as long as the fixture, not the run, so a test that restarts in a loop has to clear
    // it.
    std::vector<std::string> entered;
};

// Message times, the trailing fill and the random step's effect at three frame rates.
TEST_F(GameSplashTest, BarFollowsTimeAndFillTrailsIt)
{
    struct Case
    {
        // The percent range applies to the last value shown before the network wait. At 10 fps the
        // range 0 to 100 accepts whatever is shown, and that case is there for the lag check.
        double fps;
        int endPercentMin, endPercentMax;
    };
    for (const Case c : {Case{60, 89, 93}, Case{30, 81, 85}, Case{10, 0, 100}})
    {
        SCOPED_TRACE(c.fps);
        Restart();
        WriteSettings(AwakeSettings(R"({"typeMediation": 0})", R"({"mrec": {"isEnable": true}})"));
        BuildFacade();
        GameSplash& splash = Build();
        const double frame = 1.0 / c.fps;
        // A value of -1 marks a message not seen yet, so only its first appearance is timed. Index
        // 0 is skipped, since the first message has no change to wait for.
        std::vector<double> shownAt(15, -1);
        std::string lastPercent;
        bool hundredEarly = false, lagged = false;
        const double start = engine::Time::realtimeSinceStartupAsDouble();
        while (status->text() != "Waiting for network...")
        {
            for (int k = 1; k < 15; ++k)
                if (shownAt[k] < 0 && status->text() == splash.loadingTxt[k])
                    shownAt[k] = engine::Time::realtimeSinceStartupAsDouble() - start;
            hundredEarly = hundredEarly || percent->text() == "100%";
            // Read before the frame is stepped, so when the loop ends this still holds the percent
            // from the last frame before the wait text appeared.
            lastPercent = percent->text();
            // The small margin keeps float rounding from counting as lag. One frame with the shown
            // progress behind its target is enough to set the flag.
            lagged = lagged || splash.currentProgress < splash.targetProgress - 1e-6f;
            StepFrames(1, frame);
            // Bounds the loop: a bar that never reaches the wait fails at 12 s instead of hanging
            // the run.
            ASSERT_LT(engine::Time::realtimeSinceStartupAsDouble() - start, 12);
        }
        EXPECT_FALSE(hundredEarly);
        const int endPercent = std::stoi(lastPercent);
        EXPECT_GE(endPercent, c.endPercentMin);
        EXPECT_LE(endPercent, c.endPercentMax);
        // Frames longer than 50 ms can outrun the random step; shorter ones never do.
        EXPECT_EQ(lagged, c.fps < 20);
        // Fifteen messages share ten seconds, so message k is due at k * 10 / 15 s; message 3, for
        // example, at 2 s. The tolerance of three frames is 0.05 s at 60 fps and 0.1 s at 30 fps.
        // The 10 fps case is left out.
        if (c.fps >= 30)
        {
            for (int k = 1; k < 15; ++k)
                EXPECT_NEAR(shownAt[k], k * 10.0 / 15.0, 3 * frame) << "message " << k;
        }
        // No MREC: the network wait lasts the built-in 15 s, then the end of loading.
        StepSeconds(14.5, frame);
        EXPECT_EQ(status->text(), "Waiting for network...");
        // Brings the wait to 15.1 s, just past its limit, after the check at 14.5 s found it still
        // running.
        StepSeconds(0.6, frame);
        EXPECT_EQ(status->text(), "Starting game....");
        EXPECT_EQ(percent->text(), "100%");
    }
}

// Steps one frame at a time and keeps the text seen before each step. With the MREC ready, the
// last loading message must be followed directly by the start message, so the network text is
// never visible between two frames.
TEST_F(GameSplashTest, ReadyMrecSkipsTheWaitInOneFrame)
{
    maxCore->mrecReady = true;
    Build();
    std::string before;
    while (status->text() != "Starting game....")
    {
        before = status->text();
        StepFrames(1);
    }
    EXPECT_EQ(before, "Finalizing game setup...");
    EXPECT_EQ(Events("fn_loading_end").Count(), 1u);
}

// Parses the same 12 s limit either before the bar starts or after the wait has begun. In the
// second case the wait keeps its 15 s, which shows that a late record doesn't shorten a wait
// already running.
TEST_F(GameSplashTest, RemoteTimeOutIsReadWhenTheWaitStarts)
{
    struct Case
    {
        bool beforeBar;
        double wait;
    };
    for (const Case c : {Case{true, 12}, Case{false, 15}})
    {
        SCOPED_TRACE(c.beforeBar);
        // Drops the 12 s left by the previous pass; otherwise the second case would start its wait
        // with that limit.
        SplashRemoteConfig::CustomConfig = {};
        Restart();
        WriteSettings(AwakeSettings(R"({"typeMediation": 0})", R"({"mrec": {"isEnable": true}})"));
        BuildFacade();
        Build();
        if (c.beforeBar) SplashRemoteConfig::Parse(R"({"Custom": {"timeOut": 12}})");
        StepSeconds(10.1);
        ASSERT_EQ(status->text(), "Waiting for network...");
        if (!c.beforeBar) SplashRemoteConfig::Parse(R"({"Custom": {"timeOut": 12}})");
        // The wait begins about 10 s in and this step starts at 10.1 s. For a 12 s limit it ends
        // at 21.8 s, still waiting, and the next 0.4 s reach 22.2 s, past the end at about 22 s.
        StepSeconds(c.wait - 0.3);
        EXPECT_EQ(status->text(), "Waiting for network...");
        StepSeconds(0.4);
        EXPECT_EQ(status->text(), "Starting game....");
    }
}

// The steps run in the remote order whatever the scene order; an unknown panel or [Reward] runs none.
TEST_F(GameSplashTest, StepsRunInTheRemoteOrder)
{
    struct Case
    {
        std::vector<SplashType> scene;
        const char* record;
        std::vector<std::string> entered;
    };
    // The first two cases swap the scene order under one record and expect the same result. The
    // third enters a single panel twice, so a panel isn't used up by its first run. The last names
    // a type that no panel in the scene has.
    const std::vector<Case> cases = {
        {{SplashType::Age, SplashType::Intro}, R"([{"type": "Intro"}, {"type": "Age"}])", {"Intro", "Age"}},
        {{SplashType::Intro, SplashType::Age}, R"([{"type": "Intro"}, {"type": "Age"}])", {"Intro", "Age"}},
        {{SplashType::Age}, R"([{"type": "Age"}, {"type": "Age"}])", {"Age", "Age"}},
        {{SplashType::Age}, R"([{"type": "Reward"}])", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.record);
        Restart();
        WriteSettings(AwakeSettings(R"({"typeMediation": 0})", R"({"mrec": {"isEnable": true}})"));
        BuildFacade();
        maxCore->mrecReady = true;
        entered.clear();
        SplashRemoteConfig::Parse(std::string(R"({"Splash": {"loadIntro": true, "splashConfigs": )") + c.record + "}}");
        GameSplash& splash = Build(c.scene);
        // The bar is over at this point but the first step isn't entered yet; it follows about 0.2
        // s after the bar, within the next 0.25 s.
        StepSeconds(10.1);
        EXPECT_TRUE(entered.empty());
        StepSeconds(0.25);
        // Before each Next exactly i + 1 entries may exist. This proves that a step waits for the
        // one before it, where a check of the final list alone would also accept steps entered
        // together.
        for (std::size_t i = 0; i < c.entered.size(); ++i)
        {
            ASSERT_EQ(entered.size(), i + 1);
            EXPECT_FALSE(splash.EndSequenceStarted());
            Current(splash)->Next();
            StepFrames(1);
        }
        EXPECT_EQ(entered, c.entered);
        // Reached after the last Next, or straight after the bar when the record led to no panel.
        EXPECT_TRUE(splash.EndSequenceStarted());
    }
}

TEST_F(GameSplashTest, EndSequenceRunsOnceOnRealTimeAndLoadsTheScene)
{
    maxCore->mrecReady = true;
    SplashRemoteConfig::Parse(R"({"Splash": {"loadIntro": true, "splashConfigs": [{"type": "Age"}]}})");
    GameSplash& splash = Build({SplashType::Age});
    StepSeconds(10.3);
    ASSERT_EQ(entered.size(), 1u);
    // Game time stands still from here, so the end sequence can only finish if it waits on real
    // time.
    engine::Time::SetTimeScale(0);
    // The first call leaves the only step and starts the end sequence. The second must neither
    // enter a step again nor start a second sequence, which the single fn_home_show below
    // confirms.
    splash.NextStep();
    splash.NextStep();
    EXPECT_EQ(entered.size(), 1u);
    // The sequence takes about 2.5 s: at 2.4 s neither the event nor the new scene is there, and
    // 0.2 s later the event has been sent.
    StepSeconds(2.4);
    EXPECT_TRUE(Events("fn_home_show").Empty());
    EXPECT_EQ(engine::SceneManager::activeSceneName() == "Next", false);
    StepSeconds(0.2);
    EXPECT_EQ(Events("fn_home_show").Count(), 1u);
    // Gives the scene load frames to take effect, and shows that the event isn't repeated
    // meanwhile.
    StepFrames(2);
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "Next");
    EXPECT_EQ(Events("fn_home_show").Count(), 1u);
    // The scale is global engine state, so it goes back to normal speed before the test ends.
    engine::Time::SetTimeScale(1);
}

TEST_F(GameSplashTest, DurationsRoundAsSent)
{
    // Seconds become whole milliseconds, with halves going to the even neighbour: 0.0625 s is 62.5
    // ms and gives 62, while 0.1875 s is 187.5 ms and gives 188. Both inputs are exact in binary,
    // so these are true ties.
    EXPECT_EQ(GameSplash::HomeShowDuration(12.3456), "12346");
    EXPECT_EQ(GameSplash::HomeShowDuration(0.0625), "62");
    EXPECT_EQ(GameSplash::HomeShowDuration(0.1875), "188");
    maxCore->mrecReady = true;
    Build();
    StepSeconds(11.9, 0.1);
    ASSERT_EQ(Events("fn_loading_end").Count(), 1u);
    // The loading time goes out as a whole number of seconds. The ready MREC adds no wait, so it
    // is the bar's ten seconds alone.
    EXPECT_EQ(Events("fn_loading_end")[0].data["params"][0]["value"], "10");
}

// Counted once per raise, also after the splash has gone; no raise, no count.
TEST_F(GameSplashTest, LaunchesAreCountedOnTheRemoteEvent)
{
    Build();
    // Lets the splash start, so that its handler is listening. Starting alone must not count a
    // launch.
    StepFrames(1);
    EXPECT_TRUE(Property("current_game").empty());
    RemoteConfig::OnFetchComplete.Invoke();
    RemoteConfig::OnFetchComplete.Invoke();
    // Replaces the splash's scene. The third raise is still counted, so the handler doesn't depend
    // on the splash object being alive.
    engine::SceneManager::LoadScene("Next");
    StepFrames(2);
    RemoteConfig::OnFetchComplete.Invoke();
    EXPECT_EQ(Property("current_game"), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(Events("fn_loading_start").Count(), 3u);
    // The count is kept in the preferences under the same key as the user property, so it carries
    // on from one launch to the next.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("current_game"), 3);
}

// The handler belongs to its run: a restart drops it, and the next run's splash adds its own.
TEST_F(GameSplashTest, ARestartDropsTheHandlerOfThePreviousRun)
{
    Build();
    StepFrames(1);
    RemoteConfig::OnFetchComplete.Invoke();
    Restart();
    // No splash exists in the new run yet. If the old handler had survived the restart, this raise
    // would bring the stored count to 2.
    RemoteConfig::OnFetchComplete.Invoke();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("current_game"), 1);
    Build();
    StepFrames(1);
    // Preferences outlast the restart, so the new splash continues from 1 to 2. The handler count
    // of 1 rules out a leftover beside the new one.
    RemoteConfig::OnFetchComplete.Invoke();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("current_game"), 2);
    EXPECT_EQ(RemoteConfig::OnFetchComplete.Count(), 1u);
}

// ---- Onboarding steps, entered by the splash --------------------------------------------------------------------

class OnboardingTest : public GameSplashTest
{
protected:
    // A splash that enters `step` (already in the scene) 0.2 s after a 10 s bar, with the MREC ready.
    GameSplash& Enter(BaseStepSplash& step, const char* type, const char* custom = "{}")
    {
        maxCore->mrecReady = true;
        // Splices the arguments into one JSON text, so `custom` must be a complete JSON object.
        // The record is parsed before the splash is built, which puts timings such as cdSelectAge
        // in place before the step is entered.
        SplashRemoteConfig::Parse(std::string(R"({"Splash": {"loadIntro": true, "splashConfigs": [{"type": ")") + type +
                                  R"("}]}, "Custom": )" + custom + "}");
        // Any type text other than "Intro" is treated as Age. The panel's type has to agree with
        // the record, because the splash picks panels by type.
        step.splashType = std::string(type) == "Intro" ? SplashType::Intro : SplashType::Age;
        GameSplash& splash = Build();
        splash.steps.emplace_back(&step);
        StepSeconds(10.25);
        return splash;
    }
    std::vector<std::string> FunnelEvents()
    {
        std::vector<std::string> out;
        const auto query = Trace().Sdk("analytics").Name("LogEvent");
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // prefix "fn_". fn_loading_end is dropped because the splash sends it before any step
        // runs.
        for (const auto& e : query.Entries())
            if (std::string name = e.data["event"]; name.rfind("fn_", 0) == 0 && name != "fn_loading_end")
                out.push_back(name);
        return out;
    }
    // Starts inactive, so a spot found active later was switched on by the step under test.
    engine::SceneObject& Spot(const char* name)
    {
        engine::SceneObject& spot = Ui(name);
        spot.SetActive(false);
        return spot;
    }
};

TEST_F(OnboardingTest, AgeStepEndsByItselfOrOnNext)
{
    for (const bool tapped : {false, true})
    {
        SCOPED_TRACE(tapped);
        Restart();
        WriteSettings(AwakeSettings(R"({"typeMediation": 0})", R"({"mrec": {"isEnable": true}})"));
        BuildFacade();
        engine::SceneObject& panel = Make("Age");
        panel.SetActive(false);
        auto& step = panel.AddComponent<StepSelectAge>();
        engine::SceneObject& left = Spot("Left");
        engine::SceneObject& right = Spot("Right");
        // Order matters: with isLeftMRec set, the step activates the second entry of this list,
        // here `right`.
        step.listMRecPos = {&left, &right};
        GameSplash& splash = Enter(step, "Age", R"({"cdSelectAge": 6, "isLeftMRec": true})");
        EXPECT_TRUE(panel.activeSelf());
        EXPECT_TRUE(right.activeSelf() && !left.activeSelf());
        EXPECT_EQ(AdsManager::ScreenName, "select_age");
        // The label shows whole seconds left, rounded down. Of the 6 s a few hundredths have
        // already passed on return from Enter, so it reads 5; after 5.9 s more it reads 0 while
        // the step is still open.
        EXPECT_EQ(status->text(), "Tap NEXT or wait 5 seconds to continue");
        if (tapped)
        {
            StepSeconds(1);
            step.Next();
            // Next hides the MREC spot at once, before another frame is stepped.
            EXPECT_FALSE(right.activeSelf());
        }
        else
        {
            StepSeconds(5.9);
            EXPECT_EQ(status->text(), "Tap NEXT or wait 0 seconds to continue");
        }
        StepSeconds(0.2);
        EXPECT_EQ(status->text(), "");
        EXPECT_FALSE(panel.activeSelf());
        EXPECT_TRUE(splash.EndSequenceStarted());
        ASSERT_EQ(Events("fn_policy_end").Count(), 1u);
        // The first parameter tells how the step ended: "0" for a tap on Next, "1" when the
        // countdown ran out.
        EXPECT_EQ(Events("fn_policy_end")[0].data["params"][0]["value"], tapped ? "0" : "1");
    }
}

TEST_F(OnboardingTest, IntroScreensSendTheirEventsAndCountDown)
{
    engine::SceneObject& panel = Make("Intro");
    panel.SetActive(false);
    auto& step = panel.AddComponent<StepIntro>();
    step.tips = {"one", "two", "three", "four"};
    // Null sprites are accepted here; what counts is that there are four entries, matching the
    // four tips.
    step.sprites = {nullptr, nullptr, nullptr, nullptr};
    engine::SceneObject& spot = Spot("Spot");
    step.bannerPos = &spot;
    engine::SceneObject& next = Ui("Next");
    auto& button = next.AddComponent<engine::Button>();
    engine::SceneObject& countdown = Ui("Countdown");
    countdown.AddComponent<engine::CanvasGroup>();
    auto& animator = countdown.AddComponent<NextTextAnimator>();
    animator.btn = &button;
    animator.textUI = &countdown.AddComponent<engine::Text>();
    step.nextTextAnimator = &animator;
    step.tipText = &Ui("Tip").AddComponent<engine::Text>();
    // Six screens asked for, four prepared.
    GameSplash& splash = Enter(step, "Intro", R"({"maxScreenIntro": 6, "timeShowButtonIntro": 2.5})");
    // The countdown rounds up: with nearly 2.5 s left it shows 3, and one second later, with about
    // 1.5 s left, it shows 2. The button stays locked until the time is over.
    EXPECT_EQ(animator.textUI->text(), "Next in 3s...");
    EXPECT_FALSE(button.interactable());
    StepSeconds(1);
    EXPECT_EQ(animator.textUI->text(), "Next in 2s...");
    StepSeconds(1.6);
    EXPECT_EQ(animator.textUI->text(), "Tap to continue");
    EXPECT_TRUE(button.interactable());
    std::vector<std::string> positions = {AdsManager::ScreenName};
    for (int i = 0; i < 4; ++i)
    {
        // Calls the click handler directly, so the later screens are passed one frame apart
        // without waiting for their countdowns.
        step.NextOnClick();
        // The fourth tap closes the step instead of opening a screen, so no position is recorded
        // after it.
        if (i < 3) positions.push_back(AdsManager::ScreenName);
        StepFrames(1);
    }
    EXPECT_EQ(positions, (std::vector<std::string>{"show_intro_0", "show_intro_1", "show_intro_2", "show_intro_3"}));
    // Event numbers start at 1 while the screen names above start at 0. Each screen's next event
    // comes before the following screen's show event, and the two extra screens asked for send
    // nothing.
    EXPECT_EQ(FunnelEvents(),
              (std::vector<std::string>{"fn_onboarding_1_show", "fn_onboarding_1_next", "fn_onboarding_2_show",
                                        "fn_onboarding_2_next", "fn_onboarding_3_show", "fn_onboarding_3_next",
                                        "fn_onboarding_4_show", "fn_onboarding_4_next"}));
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_TRUE(splash.EndSequenceStarted());
}

// The panel stays up under the next step, so its Next counts once per Enter.
TEST_F(OnboardingTest, LanguageNextAdvancesOncePerEnter)
{
    engine::SceneObject& panel = Make("Language");
    panel.SetActive(false);
    auto& language = panel.AddComponent<StepSelectLanguage>();
    engine::SceneObject& nextButton = Ui("Next");
    nextButton.SetActive(false);
    language.buttonNext = &nextButton;
    language.mrecPos = &Spot("Spot");
    engine::SceneObject& agePanel = Make("Age");
    agePanel.SetActive(false);
    auto& age = agePanel.AddComponent<StepSelectAge>();
    maxCore->mrecReady = true;
    SplashRemoteConfig::Parse(R"({"Splash": {"loadIntro": true, "splashConfigs": [{"type": "Language"},
        {"type": "Age"}]}})");
    GameSplash& splash = Build();
    language.splashType = SplashType::Language;
    // The scene order is the reverse of the record's, so entering Language first again depends on
    // the remote order.
    splash.steps = {&age, &language};
    StepSeconds(10.25);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_EQ(AdsManager::ScreenName, "language");
    // The button appears about 3.5 s after entry, so these two steps check just before and just
    // after that moment.
    StepSeconds(3.4);
    EXPECT_FALSE(nextButton.activeSelf());
    StepSeconds(0.2);
    EXPECT_TRUE(nextButton.activeSelf());
    // Called twice before a frame passes. If both counted, the splash would move past Age and
    // begin its end sequence; instead currentStep stops at 1.
    language.Next();
    language.Next();
    StepFrames(1);
    EXPECT_EQ(splash.currentStep, 1);
    EXPECT_TRUE(agePanel.activeSelf() && panel.activeSelf());
    EXPECT_FALSE(splash.EndSequenceStarted());
}

TEST_F(OnboardingTest, NextButtonTakesItsStyleWhenEnabled)
{
    SplashRemoteConfig::Parse(R"({"Custom": {"isBtn": true, "colorButtonNextIntro": "#FF0000",
        "colorButtonNextSelectAge": "pink"}})");
    for (const bool intro : {true, false})
    {
        engine::SceneObject& object = Ui("Next");
        // Kept inactive while the component gets its label and its kind, because the style is
        // applied on enabling and needs both.
        object.SetActive(false);
        auto& image = object.AddComponent<engine::Image>();
        auto& label = Ui("Label").AddComponent<engine::Text>();
        auto& style = object.AddComponent<ButtonNext>();
        style.txt = &label;
        style.isIntro = intro;
        log().Clear();
        object.SetActive(true);
        EXPECT_FLOAT_EQ(image.color().a, 0.8f);
        // isIntro selects which of the two configured colours is used. "#FF0000" turns the label
        // red; "pink" is no hex colour, so it is logged and the label doesn't become red.
        EXPECT_EQ(label.color() == engine::Color(1, 0, 0, 1), intro);
        EXPECT_EQ(log().Contains("Invalid color hex: pink"), !intro);
    }
}

} // namespace
