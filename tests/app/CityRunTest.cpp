// The city script: scene_night starts as the city, and its traffic drives (the trace records a car moving).
#include "tests/app/AppRun.h"
#include "tests/testkit/TestWorld.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace
{

using CityRun = zk::apptest::AppRun;

TEST_F(CityRun, TheCityScriptRunsAndItsTrafficDrives)
{
    zk::testkit::LogCapture log;
    ASSERT_EQ(Run(RepoScript("city.json")), 0) << (log.Errors().empty() ? "" : log.Errors().front());
    EXPECT_TRUE(log.Errors().empty());

    std::vector<nlohmann::json> positions;
    bool loaded = false;
    for (const std::string& line : TraceLines())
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
}

} // namespace
