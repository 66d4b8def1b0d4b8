// The city script: scene_night starts as the city, and its traffic drives (the trace records a car moving).
#include "tests/app/ScriptRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace
{

TEST(CityRun, TheCityScriptRunsAndItsTrafficDrives)
{
    const zk::app_test::ScriptRun run = zk::app_test::RunScript("city.json");
    ASSERT_EQ(run.exitCode, 0) << (run.errors.empty() ? "" : run.errors.front());
    EXPECT_TRUE(run.errors.empty());

    std::vector<nlohmann::json> positions;
    bool loaded = false;
    for (const nlohmann::json& j : run.trace)
    {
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
