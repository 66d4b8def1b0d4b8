/*
 * Plays JSON input scripts against a small menu and checks what the game side and the runner each
 * saw. BuildMenu hooks the widgets and a probe behaviour to one shared list, in which each entry
 * starts with its frame number. Run loads a text into a new runner, which feeds touches, keys,
 * axes and app pauses to the engine while frames go by. The tests then compare that list, the
 * runner's own event record and the error log with exact expectations. A script names objects by
 * path, so the menu is built before the run, and a runner must be gone before its engine is
 * replaced.
 */
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace
{

using engine::ScriptEvent;
using engine::ScriptRunner;
using engine::Vector2;

// What the game side saw, frame by frame.
struct Observed
{
    // Entries stay in the order they were noted, so a test can compare order within one frame as
    // well as across frames.
    std::vector<std::string> events;
    // Puts the current frame number in front: a click noted in frame 4 becomes "4 play".
    void Add(engine::Engine& e, const std::string& what)
    {
        events.push_back(std::to_string(e.time().frameCount) + " " + what);
    }
};

// Reports keys, axes and app notices as a game behaviour sees them in Update.
class ScriptProbe : public engine::Behaviour
{
public:
    // BuildMenu sets this right after adding the component. Both callbacks write through it
    // without a null test, so it must be set before the first frame runs.
    Observed* observed = nullptr;
    void Update() override
    {
        auto& e = engine::Engine::Current();
        if (engine::Input::GetKeyDown(engine::KeyCode::Space)) observed->Add(e, "space");
        if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) observed->Add(e, "escape");
        const float h = engine::Input::GetAxisRaw("Horizontal");
        // Reports changes only, so a hold gives one entry when it starts and one when it ends. The
        // value is written as whole hundredths because the cast cuts off the fraction: -0.5 reads
        // "horizontal -50" and 0.75 reads "horizontal 75".
        if (h != lastAxis_) observed->Add(e, "horizontal " + std::to_string(static_cast<int>(h * 100)));
        lastAxis_ = h;
    }
    void OnApplicationPause(bool paused) override
    {
        // Only the first un-pause notice is swallowed. Without this test, each run would begin
        // with a "resumed" that no script step caused.
        if (!paused && !launched_)
        {
            launched_ = true; // the launch notice
            return;
        }
        observed->Add(engine::Engine::Current(), paused ? "paused" : "resumed");
    }

private:
    float lastAxis_ = 0;
    bool launched_ = false;
};
// The failure cases look this behaviour up by name and ask for a field "speed" that is not listed
// here. They expect the message about the missing field, not the one about a missing component.
ZK_REFLECT(ScriptProbe, engine::Behaviour);

// Shares one menu, one list of observations and one runner slot among the tests. Tests that must
// act between loading and running fill the slot themselves instead of calling Run.
class ScriptTest : public zk::testkit::UiFixture
{
protected:
    // The menu the example script expects: a play button, a sound toggle and a jump button at (540, 200).
    void BuildMenu()
    {
        // The object name matters: the failure cases address "Probe" by path.
        auto& probe = Make("Probe").AddComponent<ScriptProbe>();
        probe.observed = &observed;
        auto& canvas = MakeCanvas();
        auto& menu = MakeRect("HomeMenu", canvas, {0, 0}, {1080, 1920});
        // Placed 200 above the menu's centre, which is the localPosition.y of 200 that the expect
        // and record steps read back.
        auto& play = MakeRect("PlayButton", menu, {0, 200}, {300, 120});
        play.AddComponent<engine::Image>();
        play.AddComponent<engine::Button>().onClick.AddListener([this] { observed.Add(engine(), "play"); });
        // With the canvas centre at (540, 960), this lies at screen point (540, 760), where the
        // replay script taps by position.
        auto& sound = MakeRect("SoundToggle", menu, {0, -200}, {120, 120});
        sound.AddComponent<engine::Image>();
        sound.AddComponent<engine::Toggle>().onValueChanged.AddListener(
            [this](bool on) { observed.Add(engine(), on ? "sound on" : "sound off"); });
        // Positions count from the centre of the 1080 by 1920 canvas, so y = 200 - 960 = -760
        // lands at screen height 200. The 160 square then spans 460 to 620 across and 120 to 280
        // up.
        auto& jump = MakeRect("Jump", canvas, {0, 200 - 960}, {160, 160});
        jump.AddComponent<engine::Image>();
        auto& trigger = jump.AddComponent<engine::EventTrigger>();
        trigger.Add(engine::EventTriggerType::PointerDown).AddListener([this] { observed.Add(engine(), "jump down"); });
        trigger.Add(engine::EventTriggerType::PointerUp).AddListener([this] { observed.Add(engine(), "jump up"); });
    }

    // Runs script text on a fresh runner; true when it ran to its end.
    bool Run(std::string_view text, std::string source = "test.json")
    {
        // The assignment builds the new runner before it drops the old one. A test that restarts
        // the engine therefore has to reset the runner itself first.
        runner = std::make_unique<ScriptRunner>(engine());
        // A rejected text and a failed run both give false; the tests tell them apart by the
        // logged error, which starts with the source name.
        if (!runner->LoadText(text, std::move(source))) return false;
        return runner->RunToEnd();
    }

    void TearDown() override { runner.reset(); }

    // Lives in the fixture, not in the engine, so Restart does not empty it. A test that compares
    // several runs clears it in between.
    Observed observed;
    std::unique_ptr<ScriptRunner> runner;
};

TEST_F(ScriptTest, BadScriptsAreRejectedNamingTheLine)
{
    // The expected error is only the start of the logged message, so a message may go on with
    // further detail.
    struct Case
    {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"{\"steps\": [\n  {\"wait\": 1},\n  {\"jump\": true}\n]}", "test.json:3: a step needs an action"},
        {"{\"steps\": [\n  {\"key\": \"Spacebar\"}\n]}", "test.json:2: key: unknown key \"Spacebar\""},
        {"{\"steps\": [{\"wait\": 1},\n\n {\"tap\": \"A\", \"wait\": 2}]}", "test.json:3: a step has one action"},
        {"{\"steps\": [\n {\"tap\": \"Canvas//X\"}]}", "test.json:2: tap: expected an object path"},
        {"{\"steps\": [\n {\"axis\": \"Horizontal\", \"value\": 2, \"seconds\": 1}]}",
         "test.json:2: axis: 'value' must be a number in [-1, 1]"},
        {"{\"steps\": [\n {\"wait\": 1, \"speed\": 2}]}", "test.json:2: wait: unknown key 'speed'"},
        {"{\"steps\": [\n {\"wait\": 1},\n {\"wait\": 1}\n", "test.json:4: not valid JSON"},
        {"{\"step\": []}", "test.json:1: a script needs a list \"steps\""},
        {"{\"steps\": [\n {\"expect\": \"A\", \"text\": true}]}",
         "test.json:2: expect: give one of \"equals\", \"near\" or \"within\""},
        {"{\"steps\": [\n {\"expect\": \"A\", \"component\": \"B\", \"equals\": 1}]}",
         "test.json:2: expect: 'component' and 'field' must be names"},
        {"{\"steps\": [\n {\"expect\": \"A\", \"text\": true, \"state\": true, \"equals\": 1}]}",
         "test.json:2: expect: give one of \"component\" with \"field\""},
        {"{\"steps\": [\n {\"expect\": \"A\", \"text\": true, \"within\": [2, 1]}]}",
         "test.json:2: expect: 'within' must be [low, high]"},
        {"{\"steps\": [\n {\"record\": \"A\", \"text\": true, \"equals\": 1}]}",
         "test.json:2: record: unknown key 'equals'"},
        {"{\"scene\": 3, \"steps\": []}", "test.json:1: 'scene' is not a script setting"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Each case must leave exactly one error, so those of the case before are cleared out.
        log().Clear();
        EXPECT_FALSE(engine::Script::Parse(c.text, "test.json"));
        ASSERT_EQ(log().Errors().size(), 1u);
        // rfind with position 0 matches only at the very start, which makes this a prefix test.
        EXPECT_EQ(log().Errors().front().rfind(c.error, 0), 0u) << log().Errors().front();
    }
}

TEST_F(ScriptTest, StepLinesFollowTheText)
{
    const char* text = R"({
  "name": "a [tricky] {name}",
  "steps": [
    {"wait": 1}, {"key": "A"},
    {"tap": "Canvas/B]"},

    {"quit": true}
  ]
})";
    EXPECT_EQ(engine::Script::StepLines(text), (std::vector<int>{4, 4, 5, 7}));
}

TEST_F(ScriptTest, AMissingObjectStopsTheRunWithOneErrorLine)
{
    BuildMenu();
    EXPECT_FALSE(Run(R"({"steps": [
        {"wait": 0.1},
        {"tap": "Canvas/HomeMenu/NoSuchButton"},
        {"tap": "Canvas/HomeMenu/PlayButton"}
    ]})"));
    EXPECT_EQ(log().Errors(), std::vector<std::string>{
                                  "test.json:3: tap: no object 'Canvas/HomeMenu/NoSuchButton' in the loaded scenes"});
    EXPECT_TRUE(runner->failed());
    EXPECT_EQ(runner->exitCode(), 1);
    EXPECT_TRUE(observed.events.empty()); // nothing after the failing step ran
}

TEST_F(ScriptTest, FailuresOfOtherStepsNameTheirLines)
{
    struct Case
    {
        const char* steps;
        const char* error;
    };
    // These steps are well formed and fail only when they are played. The waiting step gives up
    // after its own 0.5 s and says so, while the expect step on the same missing object fails at
    // once. In the last case the value 0 is 1 away from the wanted 1, more than the tolerance of
    // 0.5.
    const Case cases[] = {
        {R"({"release": "Canvas/HomeMenu/PlayButton"})",
         "test.json:1: release: 'Canvas/HomeMenu/PlayButton' is not pressed"},
        {R"({"type": "Canvas/HomeMenu/PlayButton", "text": "x"})",
         "test.json:1: type: 'Canvas/HomeMenu/PlayButton' has no InputField"},
        {R"({"move": [1, 2]})", "test.json:1: move: finger 0 is not down"},
        {R"({"axis": "Throttle", "value": 1, "seconds": 1})", "test.json:1: axis: no axis 'Throttle'"},
        {R"({"waitActive": "Canvas/Later", "timeoutSeconds": 0.5})",
         "test.json:1: waitActive: no object 'Canvas/Later' in the loaded scenes after 0.5 s"},
        {R"({"expect": "Canvas/Later", "text": true, "equals": "x"})",
         "test.json:1: expect: no object 'Canvas/Later' in the loaded scenes"},
        {R"({"expect": "Canvas/HomeMenu", "state": true, "equals": "x"})",
         "test.json:1: expect: 'Canvas/HomeMenu' has no Animator"},
        {R"({"record": "Probe", "component": "Image", "field": "color"})", "test.json:1: record: 'Probe' has no Image"},
        {R"({"record": "Probe", "component": "ScriptProbe", "field": "speed"})",
         "test.json:1: record: ScriptProbe has no field 'speed'"},
        {R"({"expect": "Probe", "component": "Transform", "field": "position.w", "near": 0})",
         "test.json:1: expect: Transform.position has no part 'w'"},
        {R"({"expect": "Probe", "component": "Transform", "field": "position.y", "near": 1, "tolerance": 0.5})",
         "test.json:1: expect: Probe Transform.position.y is 0.0, expected near 1 (within 0.5)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.steps);
        runner.reset(); // a runner goes before its engine
        Restart();
        log().Clear();
        BuildMenu();
        EXPECT_FALSE(Run(std::string(R"({"steps": [)") + c.steps + "]}"));
        EXPECT_EQ(log().Errors(), std::vector<std::string>{c.error});
    }
}

// Log lines tagged for the trace join the record in order with the steps.
TEST_F(ScriptTest, TaggedLogLinesJoinTheRecordInOrder)
{
    BuildMenu();
    engine::Log::Info("[trace] before the run"); // not yet running: left out
    // Loaded by hand, because the stage hook is added between loading and running.
    runner = std::make_unique<ScriptRunner>(engine());
    ASSERT_TRUE(runner->LoadText(
        R"({"steps": [{"wait": 0.1}, {"expect": "Canvas/HomeMenu/PlayButton", "component": "Transform", "field": "localPosition.y", "equals": 200}, {"quit": true}]})",
        "test.json"));
    engine().AddStageHook(engine::FrameStage::Tween,
                          [this]
                          {
                              // Frame 2 falls inside the 0.1 s wait, so this line has to come
                              // before the expect step in the record. The untagged line below is
                              // logged in each frame and must stay out of it.
                              if (engine().time().frameCount == 2) engine::Log::Info("[trace] mission 1 started");
                              engine::Log::Info("untagged");
                          });
    ASSERT_TRUE(runner->RunToEnd());
    std::vector<std::string> seen;
    for (const auto& e : runner->events())
        seen.push_back(e.action + " " + e.target);
    // The tag is cut from the log text, the wait leaves no event, and quit has no target, hence
    // its trailing space.
    EXPECT_EQ(seen, (std::vector<std::string>{"log mission 1 started",
                                              "expect Canvas/HomeMenu/PlayButton Transform.localPosition.y", "quit "}));
}

TEST_F(ScriptTest, TapByPathClicksInTheFrameAfterThePress)
{
    BuildMenu();
    auto* cover = &MakeRect("Cover", *ScriptRunner::FindPath(engine(), "Canvas"), {0, 200}, {400, 200});
    cover->AddComponent<engine::Image>(); // lies over the play button: a named tap is not hit-tested
    ASSERT_TRUE(Run(R"({"steps": [{"waitFrames": 2}, {"tap": "Canvas/HomeMenu/PlayButton"}]})"));
    // Two frames are waited out, frame 3 presses and frame 4 releases, which is when the button
    // reports its click.
    EXPECT_EQ(observed.events, std::vector<std::string>{"4 play"});
    ASSERT_EQ(runner->events().size(), 1u);
    const ScriptEvent& tap = runner->events().front();
    EXPECT_EQ(tap.frame, 3);
    // The event carries the time of the press. Two frames have passed when frame 3 begins, so that
    // is two frame times.
    EXPECT_NEAR(tap.seconds, 2 * kFrame, 1e-6);
    EXPECT_EQ(tap.action, "tap");
    EXPECT_EQ(tap.target, "Canvas/HomeMenu/PlayButton");
}

TEST_F(ScriptTest, HeldPressesAndAxesLastUntilReleased)
{
    BuildMenu();
    // With "block" false the axis hold does not keep the next step back, so the ten frames are
    // counted from frame 1 and the release falls in frame 11.
    ASSERT_TRUE(Run(R"({"steps": [
        {"press": "Canvas/Jump"},
        {"axis": "Horizontal", "value": -0.5, "seconds": 0.1, "block": false},
        {"waitFrames": 10},
        {"release": "Canvas/Jump"}
    ]})"));
    // Frame 1 presses; the hold ends at the first frame 0.1 s in; frame 11 releases.
    EXPECT_EQ(observed.events,
              (std::vector<std::string>{"1 jump down", "1 horizontal -50", "7 horizontal 0", "11 jump up"}));
}

TEST_F(ScriptTest, PauseStopsFramesAndWaitsCountPausedTime)
{
    BuildMenu();
    // The wait between pause and resume has to end although no frame runs, so it cannot be
    // measured in frame time.
    ASSERT_TRUE(Run(R"({"steps": [{"pause": true}, {"wait": 2}, {"resume": true}, {"waitFrames": 1}]})"));
    EXPECT_EQ(observed.events, (std::vector<std::string>{"1 paused", "1 resumed"}));
    EXPECT_EQ(engine().time().frameCount, 2); // frame 1, none while paused, one after resuming
    EXPECT_GE(engine().realtimeSinceStartup(), 2.0);
    EXPECT_LT(engine().time().unscaledTime, 0.1); // paused time never entered the frame times
}

TEST_F(ScriptTest, WaitActiveGoesOnOnceTheObjectAppears)
{
    BuildMenu();
    auto& later = MakeRect("Later", *ScriptRunner::FindPath(engine(), "Canvas"));
    // The object exists from the start but is inactive, so the step must wait for activation and
    // not just for the path to resolve.
    later.SetActive(false);
    runner = std::make_unique<ScriptRunner>(engine());
    ASSERT_TRUE(runner->LoadText(R"({"steps": [{"waitActive": "Canvas/Later"}, {"quit": true}]})", "test.json"));
    // Drives the runner one frame at a time, with Advance ahead of the engine step, so that the
    // test can change the scene in the middle of a run. RunToEnd then carries on from there.
    for (int i = 0; i < 30; ++i)
    {
        runner->Advance();
        engine().Step(kFrame);
    }
    EXPECT_FALSE(runner->finished());
    later.SetActive(true);
    EXPECT_TRUE(runner->RunToEnd());
    EXPECT_TRUE(engine().hasQuit());
    ASSERT_EQ(runner->events().size(), 2u);
    EXPECT_EQ(runner->events()[0].action, "waitActive");
    // Thirty frames went by while the object was inactive, so the wait is met in the next one.
    EXPECT_EQ(runner->events()[0].frame, 31);
}

TEST_F(ScriptTest, TypingFillsAnInputFieldAndEndsTheEdit)
{
    BuildMenu();
    auto& fieldObject = MakeRect("Age", *ScriptRunner::FindPath(engine(), "Canvas"));
    auto& field = fieldObject.AddComponent<engine::InputField>();
    field.SetContentType(engine::ContentType::IntegerNumber);
    field.SetCharacterLimit(4);
    std::vector<std::string> ends;
    field.onEndEdit.AddListener([&](const std::string& t) { ends.push_back(t); });
    ASSERT_TRUE(Run(R"({"steps": [{"type": "Canvas/Age", "text": "20x123", "submit": true}]})"));
    // The letter x is refused by the integer content type and takes up no room. The digits 2, 0,
    // 1, 2 fill the limit of four, so the final 3 is dropped.
    EXPECT_EQ(field.text(), "2012");
    EXPECT_EQ(ends, std::vector<std::string>{"2012"});
}

TEST_F(ScriptTest, AScriptThatDoesNotEndInTimeFails)
{
    // Here "timeoutSeconds" stands beside the step list and limits the whole run; inside a
    // waitActive step it limits that step alone.
    EXPECT_FALSE(Run(R"({"timeoutSeconds": 1, "steps": [{"wait": 5}]})"));
    EXPECT_EQ(log().Errors(), std::vector<std::string>{"test.json:1: the run did not end within 1 s"});
}

TEST_F(ScriptTest, TheExampleScriptRunsAgainstTheMenu)
{
    BuildMenu();
    runner = std::make_unique<ScriptRunner>(engine());
    ASSERT_TRUE(runner->Load(std::string(ZK_SOURCE_DIR) + "/data/scripts/example.json"));
    ASSERT_TRUE(runner->RunToEnd());
    EXPECT_TRUE(log().Errors().empty());
    EXPECT_EQ(runner->exitCode(), 0);
    EXPECT_TRUE(engine().hasQuit());
    std::vector<std::string> what;
    // Cuts off the frame number, so this test depends on the order of events and not on their
    // exact frames.
    for (const std::string& e : observed.events)
        what.push_back(e.substr(e.find(' ') + 1));
    // The axis hold starts in the frame of the release step, before the finger lifts; Space goes down in the frame
    // the hold ends.
    EXPECT_EQ(what, (std::vector<std::string>{"play", "jump down", "horizontal 100", "jump up", "space", "horizontal 0",
                                              "paused", "resumed", "sound on"}));
    // The toggle tap waited for its time: 4 s into the run; then the toggle is on and the button's height recorded.
    const auto& events = runner->events();
    // The entries are counted from the end, and the subtraction is unsigned, so a shorter record
    // would wrap around to a huge index.
    ASSERT_GE(events.size(), 4u);
    const ScriptEvent& toggleTap = events[events.size() - 4];
    EXPECT_EQ(toggleTap.target, "Canvas/HomeMenu/SoundToggle");
    EXPECT_GE(toggleTap.seconds, 4.0);
    EXPECT_EQ(events[events.size() - 3].action, "expect");
    EXPECT_EQ(events[events.size() - 3].value, true);
    EXPECT_EQ(events[events.size() - 2].target, "Canvas/HomeMenu/PlayButton Transform.localPosition.y");
    EXPECT_EQ(events[events.size() - 2].value, 200.0);
}

TEST_F(ScriptTest, AReplayGivesTheSameEventsTwice)
{
    const char* script = R"({"steps": [
        {"tap": "Canvas/HomeMenu/PlayButton"},
        {"tap": [540, 760], "at": 0.2},
        {"press": [540, 200]}, {"move": [560, 220]}, {"release": [560, 240]},
        {"keyDown": "Space"}, {"wait": 0.3}, {"keyUp": "Space"},
        {"axis": "Horizontal", "value": 0.75, "seconds": 0.2},
        {"pause": true}, {"wait": 0.5}, {"resume": true},
        {"key": "Escape"}, {"tap": "Canvas/HomeMenu/SoundToggle"},
        {"quit": true}
    ]})";
    std::vector<std::vector<ScriptEvent>> records;
    std::vector<std::vector<std::string>> seen;
    for (int run = 0; run < 2; ++run)
    {
        // A new engine starts again at the first frame; otherwise the frame numbers of the two
        // runs could not match.
        Restart();
        observed.events.clear();
        BuildMenu();
        ASSERT_TRUE(Run(script));
        // Copied out, since the record goes away with the runner at the end of the round.
        records.push_back(runner->events());
        seen.push_back(observed.events);
        runner.reset();
    }
    // Compares whole events, so frames, times and values have to agree, not just the actions.
    EXPECT_EQ(records[0], records[1]);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(records[0].size(), 14u);
    // The eleven are play, sound on, jump down, jump up, space, the axis at 75 and back at 0,
    // paused, resumed, escape and sound off. The finger lifts at (560, 240), still inside the jump
    // button. Letting go of Space adds nothing, as the probe looks only for keys going down.
    EXPECT_EQ(seen[0].size(), 11u) << testing::PrintToString(seen[0]);
    EXPECT_EQ(runner, nullptr);
}

// The autopilot plays the game's start-up, so the app tests run it; here it only has to be a valid script.
TEST_F(ScriptTest, TheAutopilotLoads)
{
    runner = std::make_unique<ScriptRunner>(engine());
    EXPECT_TRUE(runner->Load(std::string(ZK_SOURCE_DIR) + "/data/scripts/autopilot.json"));
    EXPECT_TRUE(log().Errors().empty());
}

} // namespace
