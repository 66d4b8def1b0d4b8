// The first and second launch scripts on one state folder: the first plays the bus-ride tutorial, lets two missions
// time out (a plain claim, then a rewarded one that reaches level 2 and its level-up screen), sets medium quality,
// vibration off and sound off in the pause popup, goes back to the title and plays again; the second starts with
// those settings, no tutorial and a mission at level 2.
#include "app/App.h"
#include "engine/prefs/SqlitePrefs.h"
#include "tests/testkit/TempDir.h"
#include "tests/testkit/TestWorld.h"
#include "tests/testkit/TraceQuery.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

class FrontEndRun : public ::testing::Test
{
protected:
    // One launch of data/scripts/NAME.json on the state folder `state`, traced to `trace`.jsonl; its errors, "run
    // failed" when it fails.
    std::vector<std::string> Launch(const std::string& name, const std::string& state = "state", std::string trace = "")
    {
        const fs::path data = fs::path(ZK_SOURCE_DIR) / "data";
        std::vector<std::string> args = {"zarvok",      "run",
                                         "--script",    (data / "scripts" / (name + ".json")).string(),
                                         "--fast",      "--quiet",
                                         "--seed",      "7",
                                         "--data-dir",  data.string(),
                                         "--state-dir", (dir_ / state).string(),
                                         "--trace",     (dir_ / ((trace.empty() ? name : trace) + ".jsonl")).string()};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        zk::testkit::LogCapture log;
        std::vector<std::string> problems;
        if (zarvok::RunApp(static_cast<int>(argv.size()), argv.data()) != 0) problems.push_back("run failed");
        for (const std::string& error : log.Errors())
            problems.push_back(error);
        return problems;
    }

    // The story of a launch, in order: scene loads, analytics events with their parameters, review requests,
    // rewarded ads by placement and the script's records.
    std::vector<std::string> Story(const std::string& name) const
    {
        std::vector<std::string> out;
        std::ifstream in(dir_ / (name + ".jsonl"));
        for (std::string line; std::getline(in, line);)
        {
            const auto j = nlohmann::json::parse(line);
            const auto& d = j["data"];
            const std::string sdk = j["sdk"], call = j["name"];
            if (sdk == "script" && d["action"] == "sceneLoaded")
                out.push_back("scene " + d["target"].get<std::string>());
            else if (sdk == "script" && d["action"] == "record")
                out.push_back("record " + d["target"].get<std::string>() + " " + d["value"].dump());
            else if (sdk == "review" && call == "RequestReviewFlow" && j["kind"] == "call")
                out.push_back("review request");
            else if (sdk == "adjust" && call == "TrackAdRevenue" && d["unit"] == "unit:maxRewarded")
                out.push_back("rewarded " + d["placement"].get<std::string>());
            else if (sdk == "analytics" && call == "LogEvent")
            {
                out.push_back("event " + d["event"].get<std::string>() + zk::testkit::ParamsText(d["params"]));
            }
        }
        return out;
    }

    // The lines of `story` that start with one of `prefixes`, in order, without the mission ids (the director's
    // draw).
    static std::vector<std::string> Only(const std::vector<std::string>& story,
                                         const std::vector<std::string>& prefixes)
    {
        std::vector<std::string> out;
        for (const std::string& line : story)
            if (std::any_of(prefixes.begin(), prefixes.end(),
                            [&](const std::string& p) { return line.starts_with(p); }))
            {
                std::string kept = line;
                if (const size_t at = kept.find(" mission_id="); at != std::string::npos)
                    kept.erase(at, kept.find(' ', at + 1) - at);
                out.push_back(kept);
            }
        return out;
    }

    zk::testkit::TempDir dir_{"zk_front_end_"};
};

TEST_F(FrontEndRun, AFirstLaunchPlaysTheTutorialTwoMissionsAndTheSettingsWhichTheSecondLaunchKeeps)
{
    ASSERT_EQ(Launch("first_launch"), std::vector<std::string>{});
    const std::vector<std::string> first = Story("first_launch");
    const std::vector<std::string> play = {"scene scene_night",
                                           "scene scene_menu",
                                           "event fn_tap_to_start",
                                           "event fn_action_",
                                           "event tutorial_done",
                                           "review",
                                           "event mission_end",
                                           "rewarded",
                                           "event level_up",
                                           "event inter_",
                                           "record"};
    EXPECT_EQ(Only(first, play),
              (std::vector<std::string>{
                  "scene scene_night",
                  "event fn_tap_to_start",
                  R"(record BusTut Transform.position {"x":64.25,"y":14.899999618530273,"z":-73.4000015258789})",
                  "event fn_action_1_success",
                  "event tutorial_done",
                  "event fn_action_2_success",
                  "review request",
                  "event mission_end level_id=1 level_progress=0 mission_result=timeup duration=120",
                  "event inter_mission",
                  "record GameManager GameManager.level 1", // 50 from the plain claim: no level-up screen
                  "event mission_end level_id=1 level_progress=50 mission_result=timeup duration=120",
                  "rewarded mission_reward",
                  "event level_up level_id=2", // 150: the level-up screen with the first ability's video
                  "record HUD/LevelUp/LevelView/Level text \"2\"",
                  "event inter_menu", // back to the title after the tutorial
                  "scene scene_menu",
                  "event inter_play",
                  "scene scene_night",
              }));

    // The same seed on a fresh state folder plays the same story.
    ASSERT_EQ(Launch("first_launch", "again", "first_launch_again"), std::vector<std::string>{});
    EXPECT_EQ(Only(Story("first_launch_again"), play), Only(first, play));

    ASSERT_EQ(Launch("second_launch"), std::vector<std::string>{});
    const std::vector<std::string> second = Story("second_launch");
    // No first-run event of the game; the splash's own come every launch.
    for (const char* event : {"event fn_tap_to_start", "event fn_action_", "event fn_mission_0", "event tutorial_done"})
        EXPECT_EQ(Only(second, {event}), std::vector<std::string>{}) << event;
    const std::vector<std::string> started = Only(second, {"event mission_start"});
    ASSERT_EQ(started.size(), 1u);
    EXPECT_TRUE(started[0].starts_with("event mission_start level_id=2 ")) << started[0];

    auto prefs = engine::SqlitePrefs::Open(dir_ / "state" / "prefs.sqlite");
    const std::pair<const char*, int> stored[] = {{"quality", 1},  {"vibrate", 0}, {"sound", 0},
                                                  {"FirstTut", 1}, {"level_", 2},  {"exp_", 50}};
    for (const auto& [key, value] : stored)
        EXPECT_EQ(prefs->GetInt(key, -1), value) << key;
}

} // namespace
