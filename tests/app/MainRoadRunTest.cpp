// The main-road script: in scene_night the stick gets the seated rope hero walking, "W" climbs a wall to the roof,
// it walks off the far edge, rolls on landing and walks up to a parked car, whose door zone shows the car button;
// tapping it walks the hero to the door handle, opens the door and seats it. The trace shows the states and
// positions, the same on every run.
#include "tests/app/ScriptRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace
{

// The script's records and watched animator states, as "action target value" lines.
std::vector<std::string> RunMainRoad()
{
    // Past the tutorial: the home menu's start gives the play to the hero.
    const zk::app_test::ScriptRun run = zk::app_test::RunScript("main_road.json", R"({"FirstTut": 1})");
    std::vector<std::string> lines;
    if (run.exitCode != 0) lines.push_back("run failed");
    for (const std::string& error : run.errors)
        lines.push_back("error " + error);
    for (const nlohmann::json& j : run.trace)
    {
        if (j["sdk"] != "script") continue;
        const auto& d = j["data"];
        if (d["action"] == "record" || d["action"] == "animatorState")
            lines.push_back(d["action"].get<std::string>() + " " + d["target"].get<std::string>() + " " +
                            d["value"].dump());
    }
    return lines;
}

// The value at the end of a line: a record, a quoted text or a single word.
nlohmann::json Value(const std::string& line)
{
    auto at = line.find('{');
    if (at == std::string::npos) at = line.find('"');
    if (at == std::string::npos) at = line.rfind(' ') + 1;
    return nlohmann::json::parse(line.substr(at));
}

TEST(MainRoadRun, TheSeatedHeroWalksClimbsToARoofDropsOffRollsAndGetsIntoACarTheSameEveryRun)
{
    const std::vector<std::string> lines = RunMainRoad();
    ASSERT_EQ(lines.size(), 19u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines.front(), "record Hero state \"StartSit\"");
    std::vector<std::string> states;
    for (const std::string& line : lines)
        if (line.starts_with("animatorState")) states.push_back(Value(line).get<std::string>());
    EXPECT_EQ(states, (std::vector<std::string>{"Free Movement", "Airborne", "Free Movement", "Airborne", "LandingRoll",
                                                "Free Movement", "CarWalk", "OpenCarDoor", "SitCar"}));
    std::vector<nlohmann::json> positions;
    for (const std::string& line : lines)
        if (line.starts_with("record Hero Transform.position")) positions.push_back(Value(line));
    ASSERT_EQ(positions.size(), 5u);
    EXPECT_GT(positions[1]["x"].get<double>() - positions[0]["x"].get<double>(), 3.0); // walked to the wall
    EXPECT_NEAR(positions[2]["y"].get<double>(), 34.0, 0.1);                           // up on the roof
    EXPECT_LT(positions[3]["y"].get<double>(), 3.0);                                   // dropped off it
    EXPECT_GT(positions[4]["x"].get<double>(), 66.0);                                  // in the door zone
    EXPECT_EQ(lines[12], "record Hero state \"Free Movement\"");
    EXPECT_EQ(lines[17], "record ParkedCar0/SitPoint/Hero state \"SitCar\""); // seated on the car's sit point
    EXPECT_EQ(Value(lines[18]), (nlohmann::json{{"x", 0.0}, {"y", 0.0}, {"z", 0.0}}));

    EXPECT_EQ(RunMainRoad(), lines);
}

} // namespace
