// The main-road script: in scene_night the stick gets the seated rope hero walking, "W" climbs a wall to the roof,
// it walks off the far edge, rolls on landing and walks up to a parked car, whose door zone shows the car button;
// tapping it walks the hero to the door handle, opens the door and seats it. The trace shows the states and
// positions, the same on every run.
#include "tests/app/AppRun.h"
#include "tests/testkit/TestWorld.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace
{

class MainRoadRun : public zk::apptest::AppRun
{
protected:
    // Past the tutorial: the home menu's start gives the play to the hero.
    std::vector<std::string> RunMainRoad()
    {
        return PlayLines("main_road.json", {"record", "animatorState", "log"}, R"({"FirstTut": 1})");
    }
};

TEST_F(MainRoadRun, TheSeatedHeroWalksClimbsToARoofDropsOffRollsAndGetsIntoACarTheSameEveryRun)
{
    const std::vector<std::string> all = RunMainRoad();
    std::vector<std::string> lines, changes; // records and states; the logged ground and climb changes
    for (const std::string& line : all)
        if (line.starts_with("log hero ") || line.starts_with("log climb "))
            changes.push_back(line);
        else if (!line.starts_with("log "))
            lines.push_back(line);
    ASSERT_EQ(lines.size(), 19u) << ::testing::PrintToString(all);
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

    // Seated on the ground, the climb from the foot of the wall to the roof's edge, onto the roof, off its far edge
    // and down to the street.
    std::vector<std::string> kinds;
    for (const std::string& line : changes)
        kinds.push_back(line.substr(4, line.find(" at ") - 4));
    EXPECT_EQ(kinds, (std::vector<std::string>{"hero grounded", "climb start", "climb end", "hero airborne",
                                               "hero grounded", "hero airborne", "hero grounded"}))
        << ::testing::PrintToString(changes);
    ASSERT_EQ(changes.size(), 7u);
    const auto height = [](const std::string& line) { return std::stod(line.substr(line.rfind(' '))); };
    EXPECT_NEAR(height(changes[1]), 0.0, 0.05);
    EXPECT_NEAR(height(changes[2]), 34.0, 0.1);
    EXPECT_NE(changes[6].find(", 0.00, ") + changes[6].find(", -0.00, "), 2 * std::string::npos) << changes[6];

    EXPECT_EQ(RunMainRoad(), all);
}

} // namespace
