// The missions script: from the splash through the loading scene into the city, the hero walks into a mission
// point, the mission it offers counts down on the HUD, the hero reaches the mission's point, the success panel
// opens and its claim pays 100 experience (a level) and 100 money and shows the "mission" interstitial. Then an
// enemy kills the hero, the game-over panel opens 3 s of real time later at time scale 0.02, the revive's rewarded
// video at "Revice" rewards and the hero stands again at 100 health in "Free Movement", walking at normal speed.
// The trace shows the mission events, the claim's user properties, the ads, the death and the revive, the same on
// every run.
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
    // The run's story: scene loads, mission and claim analytics, the interstitial, the records; then any error line.
    Strings RunMissions();
};

Strings MissionsRun::RunMissions()
{
    const Played run = Play("missions.json");
    Strings lines;
    if (run.exitCode != 0) lines.push_back("run failed");
    const std::set<std::string> events = {"mission_start",         "reach_target_location", "mission_end", "level_up",
                                          "tarn_inter_show_ready", "inter_mission",         "player_dead"};
    const std::set<std::string> properties = {"mission_count", "best_mission", "money_number", "best_game"};
    const std::set<std::string> rewarded = {"ShowRewarded", "Rewarded.OnAdReceivedRewardEvent"};
    for (const nlohmann::json& j : run.trace)
    {
        const auto& d = j["data"];
        const std::string sdk = j["sdk"], name = j["name"];
        if (sdk == "script" && d["action"] == "sceneLoaded")
            lines.push_back("scene " + d["target"].get<std::string>());
        else if (sdk == "script" && d["action"] == "waitActive" &&
                 d["target"].get<std::string>().starts_with("HUD/GameOver"))
            lines.push_back("shown " + d["target"].get<std::string>() + " at frame " + d["frame"].dump());
        else if (sdk == "script" && d["action"] == "record")
            lines.push_back("record " + d["target"].get<std::string>() + " " + d["value"].dump());
        else if (sdk == "analytics" && name == "LogEvent" && events.contains(d["event"]))
        {
            std::string line = d["event"];
            for (const auto& p : d["params"])
                line += " " + p["name"].get<std::string>() + "=" +
                        (p["value"].is_string() ? p["value"].get<std::string>() : p["value"].dump());
            lines.push_back(line);
        }
        else if (sdk == "analytics" && name == "SetUserProperty" && properties.contains(d["name"]))
            lines.push_back("property " + d["name"].get<std::string>() + "=" + d["value"].get<std::string>());
        else if (sdk == "adjust" && name == "TrackAdRevenue" &&
                 (d["unit"] == "unit:maxInterstitial" || d["unit"] == "unit:maxRewarded"))
            lines.push_back("ad shown at " + d["placement"].get<std::string>());
        else if (sdk == "max" && rewarded.contains(name))
            lines.push_back("rewarded " + name);
    }
    for (const std::string& error : run.errors)
        lines.push_back("error " + error);
    return lines;
}

// Drops the records of positions and the frames of the game-over view (checked apart) from the story.
Strings Story(const Strings& lines)
{
    Strings out;
    for (const std::string& line : lines)
        if (!line.starts_with("record Hero Transform.position"))
            out.push_back(line.starts_with("shown ") ? line.substr(0, line.find(" at frame")) : line);
    return out;
}

TEST_F(MissionsRun, TheHeroTakesAMissionIsPaidDiesAndIsRevivedByARewardedVideoTheSameEveryRun)
{
    const Strings lines = RunMissions();
    EXPECT_EQ(Story(lines),
              (Strings{"scene scene_splash", "property best_game=1", "scene scene_loading", "scene scene_night",
                       "mission_start level_id=1 level_progress=0 mission_id=reach_point",
                       "record HUD/MissionPanel/Title text \"Reach the marked point!\"",
                       "reach_target_location mission_id=reach_point duration=1",
                       "mission_end level_id=1 level_progress=0 mission_id=reach_point mission_result=completed "
                       "duration=1",
                       "property mission_count=1", "property best_mission=reach_point",
                       "record HUD/MissionPanel/Time text \"01:29\"", "level_up level_id=2",
                       "property money_number=100", "tarn_inter_show_ready location=mission", "inter_mission",
                       "ad shown at mission", "record HUD/Money text \"100\"", "record GameManager GameManager.level 2",
                       // The enemy's kill, the panel, the revive's rewarded video and the revive.
                       "player_dead", "shown HUD/GameOver", "record Hero TpController.currentHealth 0.0",
                       "shown HUD/GameOver/View", "rewarded ShowRewarded", "ad shown at Revice",
                       "rewarded Rewarded.OnAdReceivedRewardEvent", "property best_game=2",
                       "record Hero state \"Free Movement\"", "record Hero TpController.currentHealth 100.0"}));

    // The panel 3 s of real time (180 frames) after the death, whatever the slow motion.
    std::vector<long> shownAt;
    for (const std::string& line : lines)
        if (line.starts_with("shown ")) shownAt.push_back(std::stol(line.substr(line.find(" at frame ") + 10)));
    ASSERT_EQ(shownAt.size(), 2u);
    EXPECT_NEAR(static_cast<double>(shownAt[1] - shownAt[0]), 180, 1);

    // Offered at the mission point (17.5, 23) on the way south, reached within 2.5 m of the goal (17.5, 16.5), the
    // ambush zone (25, 17.5) entered, and after the revive a second of walking covers metres, not centimetres.
    Strings positions;
    for (const std::string& line : lines)
        if (line.starts_with("record Hero Transform.position")) positions.push_back(line);
    ASSERT_EQ(positions.size(), 4u);
    const auto at = [](const std::string& line) { return nlohmann::json::parse(line.substr(line.find('{'))); };
    EXPECT_NEAR(at(positions[0])["z"].get<double>(), 24.5, 1.0);
    EXPECT_NEAR(at(positions[1])["z"].get<double>(), 16.5, 2.5);
    EXPECT_NEAR(at(positions[2])["x"].get<double>(), 25, 1.5);
    EXPECT_GT(at(positions[2])["x"].get<double>() - at(positions[3])["x"].get<double>(), 2.0);

    EXPECT_EQ(RunMissions(), lines);
}

} // namespace
