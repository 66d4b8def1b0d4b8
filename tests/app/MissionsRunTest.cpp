// The missions script: from the splash through the loading scene into the city, the home menu's start has the director
// offer a mission 5 s later; the mission its seed draws counts down on the HUD until its time is up, the time-up panel
// opens and its claim pays 50 experience and 50 money and shows the "mission" interstitial. The trace shows the mission
// events, the claim's user properties and the ad, the same on every run.
#include "tests/app/AppRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace
{

using Strings = std::vector<std::string>;

class MissionsRun : public zk::apptest::AppRun
{
protected:
    // The run's story: scene loads, mission and claim analytics, the interstitial, the records; then any error
    // line.
    Strings RunMissions();
};

Strings MissionsRun::RunMissions()
{
    // Past the tutorial: the home menu's start gives the play to the hero.
    const Played run = Play("missions.json", R"({"FirstTut": 1})");
    Strings lines;
    if (run.exitCode != 0) lines.push_back("run failed");
    const std::set<std::string> events = {"mission_start", "reach_target_location", "mission_end",
                                          "level_up",      "tarn_inter_show_ready", "inter_mission"};
    const std::set<std::string> properties = {"mission_count", "best_mission", "money_number"};
    for (const nlohmann::json& j : run.trace)
    {
        const auto& d = j["data"];
        const std::string sdk = j["sdk"], name = j["name"];
        if (sdk == "script" && d["action"] == "sceneLoaded")
            lines.push_back("scene " + d["target"].get<std::string>());
        else if (sdk == "script" && d["action"] == "record")
            lines.push_back("record " + d["target"].get<std::string>() + " " + d["value"].dump());
        else if (sdk == "analytics" && name == "LogEvent" && events.contains(d["event"]))
            lines.push_back(d["event"].get<std::string>() + zk::testkit::ParamsText(d["params"]));
        else if (sdk == "analytics" && name == "SetUserProperty" && properties.contains(d["name"]))
            lines.push_back("property " + d["name"].get<std::string>() + "=" + d["value"].get<std::string>());
        else if (sdk == "adjust" && name == "TrackAdRevenue" && d["unit"] == "unit:maxInterstitial")
            lines.push_back("interstitial shown at " + d["placement"].get<std::string>());
    }
    for (const std::string& error : run.errors)
        lines.push_back("error " + error);
    return lines;
}

// Drops the records of positions (checked apart) from the story.
Strings WithoutPositions(const Strings& lines)
{
    Strings out;
    for (const std::string& line : lines)
        if (!line.starts_with("record Hero Transform.position")) out.push_back(line);
    return out;
}

TEST_F(MissionsRun, TheMenuStartOffersTheMissionItsSeedDrawsAndItsTimeUpIsPaidTheSameEveryRun)
{
    const Strings lines = RunMissions();
    // The home menu's start has the director offer the police mission (the seed's draw) 5 s later; the hero stays and
    // lets its countdown run out.
    EXPECT_EQ(WithoutPositions(lines),
              (Strings{"scene scene_splash", "scene scene_loading", "scene scene_night",
                       "mission_start level_id=1 level_progress=0 mission_id=police",
                       "record HUD/MissionPanel/Title text \"Rescue the girl from the fire\"",
                       "mission_end level_id=1 level_progress=0 mission_id=police mission_result=timeup duration=120",
                       "property mission_count=1", "property best_mission=police", "property money_number=50",
                       "tarn_inter_show_ready location=mission", "inter_mission", "interstitial shown at mission",
                       "record HUD/Money text \"50\"", "record GameManager GameManager.level 1"}));
    // Offered where the hero stands.
    Strings positions;
    for (const std::string& line : lines)
        if (line.starts_with("record Hero Transform.position")) positions.push_back(line);
    ASSERT_EQ(positions.size(), 1u);
    const auto at = [](const std::string& line) { return nlohmann::json::parse(line.substr(line.find('{'))); };
    EXPECT_NEAR(at(positions[0])["z"].get<double>(), 27.5, 1.0);

    EXPECT_EQ(RunMissions(), lines);
}

} // namespace
