// The main-road script: in scene_night the stick gets the seated rope hero walking; the trace shows the state
// change and the walk, the same on every run.
#include "app/App.h"
#include "tests/testkit/TestWorld.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// The script's records and watched animator states, as "action target value" lines.
std::vector<std::string> RunMainRoad()
{
    std::string pattern = (fs::temp_directory_path() / "zk_main_road_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return {"no temporary directory"};
    const fs::path state = pattern;
    const fs::path data = fs::path(ZK_SOURCE_DIR) / "data";
    std::vector<std::string> args = {
        "zarvok",      "run",          "--script",   (data / "scripts/main_road.json").string(),
        "--fast",      "--quiet",      "--data-dir", data.string(),
        "--state-dir", state.string(), "--trace",    (state / "trace.jsonl").string()};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    zk::testkit::LogCapture log;
    std::vector<std::string> lines;
    if (zarvok::RunApp(static_cast<int>(argv.size()), argv.data()) != 0) lines.push_back("run failed");
    for (const std::string& error : log.Errors())
        lines.push_back("error " + error);
    std::ifstream in(state / "trace.jsonl");
    for (std::string line; std::getline(in, line);)
    {
        const auto j = nlohmann::json::parse(line);
        if (j["sdk"] != "script") continue;
        const auto& d = j["data"];
        if (d["action"] == "record" || d["action"] == "animatorState")
            lines.push_back(d["action"].get<std::string>() + " " + d["target"].get<std::string>() + " " +
                            d["value"].dump());
    }
    std::error_code ec;
    fs::remove_all(state, ec);
    return lines;
}

TEST(MainRoadRun, TheStickGetsTheSeatedHeroWalkingTheSameEveryRun)
{
    const std::vector<std::string> first = RunMainRoad();
    ASSERT_EQ(first.size(), 5u) << ::testing::PrintToString(first);
    EXPECT_EQ(first[0], "record Hero state \"StartSit\"");
    EXPECT_EQ(first[2], "animatorState Hero \"Free Movement\"");
    EXPECT_EQ(first[4], "record Hero state \"Free Movement\"");
    const auto before = nlohmann::json::parse(first[1].substr(first[1].find('{')));
    const auto after = nlohmann::json::parse(first[3].substr(first[3].find('{')));
    EXPECT_GT(after["x"].get<double>() - before["x"].get<double>(), 3.0); // walked toward the building
    EXPECT_NEAR(after["y"].get<double>(), 0.0, 0.05);                     // on the street

    EXPECT_EQ(RunMainRoad(), first);
}

} // namespace
