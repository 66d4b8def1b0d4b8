// zarvok run in-process: a named start scene, preset preferences, the frame rate, expect and record steps, and
// the trace they write.
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/prefs/SqlitePrefs.h"
#include "sdk/firebase/FirebaseAnalytics.h"
#include "tests/app/AppRun.h"
#include "tests/testkit/TestWorld.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// Logs an analytics event and a trace-tagged line as the scene starts.
class ArenaHerald : public engine::Behaviour
{
public:
    // The event reaches the trace under "analytics", while the text after "[trace] " comes out as
    // the script entry "log arena open". The tests look for both.
    void Start() override
    {
        sdk::firebase::FirebaseAnalytics::LogEvent("arena_open");
        engine::Log::Info("[trace] arena open");
    }
};
// Lets the scene JSON in kArena name this class as a component type.
ZK_REFLECT(ArenaHerald, engine::Behaviour);

// The checks depend on these values: Hero's x of 2 passes "near 2" in kPassing and fails "within
// [5, 6]" in the failing script.
constexpr const char* kArena = R"({"objects": [
  {"name": "Canvas", "children": [{"name": "Title", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": "Ready"}}]}]},
  {"name": "Herald", "components": [{"type": "ArenaHerald"}]},
  {"name": "Hero", "transform": {"position": {"x": 2}},
   "components": [{"type": "Animator", "fields": {"controller": "arena_hero"}}]}
]})";

// Intro leaves only at exit time 1.0, its full 0.5 s, and with duration 0 there is no blend. At 30
// frames a second the change to Loop therefore falls on frame 15 (15 / 30 = 0.5 s).
constexpr const char* kHeroAnimator = R"({"layers": [{"name": "Base Layer", "defaultState": "Intro", "states": [
  {"name": "Intro", "length": 0.5, "transitions": [{"to": "Loop", "hasExitTime": true, "exitTime": 1.0, "duration": 0}]},
  {"name": "Loop", "length": 1.0, "loop": true}]}]})";

class ScriptedRun : public zk::apptest::AppRun
{
protected:
    // Works on a private copy of the repository's data, so the extra scene and animator sit beside
    // the real ones without touching them. The copy has to come first, since Write adds to it.
    ScriptedRun()
    {
        fs::copy(RepoData(), dir_ / "data", fs::copy_options::recursive);
        Write("data/scenes/Arena.json", kArena);
        Write("data/animators/arena_hero.json", kHeroAnimator);
        Write("prefs.json", R"({"level_": 4, "quality": 0.5, "Language": "German"})");
    }

    void Write(const std::string& relative, const std::string& text)
    {
        // Creates missing parent folders, as opening the stream would not. The temporary stream
        // closes at the end of its statement, so the file is complete before a run reads it.
        fs::create_directories((dir_ / relative).parent_path());
        std::ofstream(dir_ / relative) << text;
    }
    std::string PathOf(const std::string& relative) const { return (dir_ / relative).string(); }

    // Runs `zarvok run --script SCRIPT --fast` on the copied data with its state and trace in `stateDir`, and
    // `extra`; the exit code.
    int Run(const std::string& script, const std::string& stateDir, std::vector<std::string> extra = {}) const
    {
        // Qualified because this class's Run hides the base's. A relative stateDir such as "a"
        // ends up under dir_, where the tests later open its files.
        return AppRun::Run(
            PathOf(script),
            {.data = dir_ / "data", .state = stateDir, .trace = stateDir + "/trace.jsonl", .extra = std::move(extra)});
    }

    std::string TraceText(const std::string& stateDir) const
    {
        std::string text;
        for (const std::string& line : TraceLines(stateDir + "/trace.jsonl"))
            text += line + "\n";
        return text;
    }
};

// Names no scene, so its runs pass --scene. The wait of 1 s outlasts the 0.5 s Intro, which is why
// the state is recorded as Intro before it and expected to be Loop after it.
constexpr const char* kPassing = R"({
  "name": "arena",
  "steps": [
    {"record": "Hero", "state": true},
    {"expect": "Canvas/Title", "text": true, "equals": "Ready"},
    {"expect": "Hero", "component": "Transform", "field": "position.x", "near": 2, "tolerance": 0.001},
    {"expect": "Hero", "component": "Animator", "field": "speed", "within": [0.5, 1.5]},
    {"wait": 1},
    {"expect": "Hero", "state": true, "equals": "Loop"},
    {"record": "Canvas/Title", "component": "Text", "field": "text"},
    {"quit": true}
  ]
})";

TEST_F(ScriptedRun, TrueExpectsPassAndTheSameRunWritesTheSameTrace)
{
    Write("pass.json", kPassing);
    zk::testkit::LogCapture log;
    const std::vector<std::string> flags = {"--scene", "Arena", "--prefs", PathOf("prefs.json"), "--fps", "30"};
    // Each run gets its own state directory, so the second cannot start from preferences or a
    // trace left by the first.
    ASSERT_EQ(Run("pass.json", "a", flags), 0) << (log.Errors().empty() ? "" : log.Errors().front());
    ASSERT_EQ(Run("pass.json", "b", flags), 0);
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();

    const std::string trace = TraceText("a");
    // Compares the entire text, so a difference in order, frame number or value fails the test,
    // including in the analytics entries that the loop below skips.
    EXPECT_EQ(trace, TraceText("b"));
    // In order: the scene load, the tagged line, the recorded state, the checks, the state change at 0.5 s, the last
    // record.
    std::vector<std::string> seen;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);)
    {
        const auto j = nlohmann::json::parse(line);
        if (j["sdk"] != "script") continue;
        const auto& d = j["data"];
        // The value is added only when the entry has one. An empty target still leaves the
        // separating space, hence "quit " in the expected list.
        seen.push_back(d["action"].get<std::string>() + " " + d["target"].get<std::string>() +
                       (d.contains("value") ? " " + d["value"].dump() : ""));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "sceneLoaded Arena",
                        "log arena open", // Start runs before the first frame's steps
                        R"(record Hero state "Intro")",
                        R"(expect Canvas/Title text "Ready")",
                        "expect Hero Transform.position.x 2.0",
                        "expect Hero Animator.speed 1.0",
                        R"(animatorState Hero "Loop")",
                        R"(expect Hero state "Loop")",
                        R"(record Canvas/Title Text.text "Ready")",
                        "quit ",
                    }));
    // 30 frames a second: the state changes in the frame that passes 0.5 s.
    EXPECT_NE(trace.find(R"("action":"animatorState","frame":15)"), std::string::npos) << trace;

    // The preset preferences are expected in the run's own store, each under its JSON type. The
    // defaults passed here differ from the presets, so a missing key fails the check.
    auto prefs = engine::SqlitePrefs::Open(dir_ / "a" / "prefs.sqlite");
    EXPECT_EQ(prefs->GetInt("level_", 0), 4);
    EXPECT_FLOAT_EQ(prefs->GetFloat("quality", 0), 0.5f);
    EXPECT_EQ(prefs->GetString("Language", ""), "German");
}

TEST_F(ScriptedRun, AFalseExpectFailsTheRunWithOneLineNamingTheLinePathAndValue)
{
    Write("fail.json", R"({
  "scene": "Arena",
  "steps": [
    {"expect": "Canvas/Title", "text": true, "equals": "Ready"},
    {"expect": "Hero", "component": "Transform", "field": "position.x", "within": [5, 6]},
    {"quit": true}
  ]
})");
    zk::testkit::LogCapture log;
    EXPECT_EQ(Run("fail.json", "f"), 1);
    EXPECT_EQ(log.Errors(),
              (std::vector<std::string>{PathOf("fail.json") +
                                        ":5: expect: Hero Transform.position.x is 2.0, expected within [5, 6]"}));
    EXPECT_NE(TraceText("f").find(R"("target":"Arena")"), std::string::npos); // the script's own scene
}

// Without --quiet the console shows scene loads and analytics events with their game time.
TEST_F(ScriptedRun, TheTimelineShowsSceneLoadsAndAnalyticsEvents)
{
    Write("pass.json", kPassing);
    ::testing::internal::CaptureStdout();
    // Calls the base directly because the fixture's own Run has no parameter for turning quiet
    // off.
    const int code = AppRun::Run(PathOf("pass.json"),
                                 {.data = dir_ / "data", .state = "t", .quiet = false, .extra = {"--scene", "Arena"}});
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    EXPECT_NE(out.find("[    0.00] scene Arena\n"), std::string::npos) << out;
    EXPECT_NE(out.find("] analytics arena_open\n"), std::string::npos) << out;
    // Both texts were found above, so this compares real positions and not npos.
    EXPECT_LT(out.find("scene Arena"), out.find("analytics arena_open"));
}

TEST_F(ScriptedRun, AnUnknownStartSceneIsOneLineAndANonZeroExit)
{
    Write("pass.json", kPassing);
    EXPECT_EQ(Run("pass.json", "u", {"--scene", "Nowhere"}), 1);
    // The scene is valid in this run, so the exit code of 1 comes from the preferences: an array
    // is not accepted as a value, unlike the number and string presets in prefs.json.
    Write("bad_prefs.json", R"({"level_": [1]})");
    EXPECT_EQ(Run("pass.json", "p", {"--scene", "Arena", "--prefs", PathOf("bad_prefs.json")}), 1);
}

} // namespace
