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

using zk::testkit::TraceValue;

std::vector<std::string> RunMainRoad()
{
    return zk::testkit::RunScriptTrace("main_road.json", {"record", "animatorState"});
}

TEST(MainRoadRun, TheSeatedHeroWalksClimbsToARoofDropsOffRollsAndGetsIntoACarTheSameEveryRun)
{
    const std::vector<std::string> lines = RunMainRoad();
    ASSERT_EQ(lines.size(), 19u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines.front(), "record Hero state \"StartSit\"");
    std::vector<std::string> states;
    for (const std::string& line : lines)
        if (line.starts_with("animatorState")) states.push_back(TraceValue(line).get<std::string>());
    EXPECT_EQ(states, (std::vector<std::string>{"Free Movement", "Airborne", "Free Movement", "Airborne", "LandingRoll",
                                                "Free Movement", "CarWalk", "OpenCarDoor", "SitCar"}));
    std::vector<nlohmann::json> positions;
    for (const std::string& line : lines)
        if (line.starts_with("record Hero Transform.position")) positions.push_back(TraceValue(line));
    ASSERT_EQ(positions.size(), 5u);
    EXPECT_GT(positions[1]["x"].get<double>() - positions[0]["x"].get<double>(), 3.0); // walked to the wall
    EXPECT_NEAR(positions[2]["y"].get<double>(), 34.0, 0.1);                           // up on the roof
    EXPECT_LT(positions[3]["y"].get<double>(), 3.0);                                   // dropped off it
    EXPECT_GT(positions[4]["x"].get<double>(), 66.0);                                  // in the door zone
    EXPECT_EQ(lines[12], "record Hero state \"Free Movement\"");
    EXPECT_EQ(lines[17], "record ParkedCar0/SitPoint/Hero state \"SitCar\""); // seated on the car's sit point
    EXPECT_EQ(TraceValue(lines[18]), (nlohmann::json{{"x", 0.0}, {"y", 0.0}, {"z", 0.0}}));

    EXPECT_EQ(RunMainRoad(), lines);
}

} // namespace
