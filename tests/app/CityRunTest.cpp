// The city script: scene_night starts as the city, and its traffic drives (the trace records a car moving).
#include "app/App.h"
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

TEST(CityRun, TheCityScriptRunsAndItsTrafficDrives)
{
    std::string pattern = (fs::temp_directory_path() / "zk_city_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path state = pattern;
    const fs::path data = fs::path(ZK_SOURCE_DIR) / "data";
    std::vector<std::string> args = {"zarvok",      "run",          "--script",   (data / "scripts/city.json").string(),
                                     "--fast",      "--quiet",      "--data-dir", data.string(),
                                     "--state-dir", state.string(), "--trace",    (state / "trace.jsonl").string()};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    zk::testkit::LogCapture log;
    ASSERT_EQ(zarvok::RunApp(static_cast<int>(argv.size()), argv.data()), 0)
        << (log.Errors().empty() ? "" : log.Errors().front());
    EXPECT_TRUE(log.Errors().empty());

    std::ifstream in(state / "trace.jsonl");
    std::vector<nlohmann::json> positions;
    bool loaded = false;
    for (std::string line; std::getline(in, line);)
    {
        const auto j = nlohmann::json::parse(line);
        if (j["sdk"] != "script") continue;
        const auto& d = j["data"];
        loaded = loaded || (d["action"] == "sceneLoaded" && d["target"] == "scene_night");
        if (d["action"] == "record") positions.push_back(d["value"]);
    }
    EXPECT_TRUE(loaded);
    ASSERT_EQ(positions.size(), 2u);
    EXPECT_NE(positions[0], positions[1]); // a second later the car stands elsewhere
    std::error_code ec;
    fs::remove_all(state, ec);
}

} // namespace
