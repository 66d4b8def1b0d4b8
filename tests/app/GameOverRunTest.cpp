// The game-over script: from the splash through the loading scene into the city, the hero walks past a mission
// point into an ambush; the enemy kills it, the game-over panel opens 3 s of real time later at time scale 0.02, the
// revive's rewarded video at "Revice" rewards and the hero stands again at 100 health in "Free Movement", walking at
// normal speed. The trace shows the death, the panel, the rewarded video and the revive, the same on every run.
#include "tests/app/AppRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace
{

using Strings = std::vector<std::string>;

class GameOverRun : public zk::apptest::AppRun
{
protected:
    // The run's story: scene loads, mission and death analytics, the ads, the records; then any error line.
    Strings RunGameOver();
};

Strings GameOverRun::RunGameOver()
{
    // Past the tutorial at level 3: the mission point on the way offers the bank's fixed point, which leaves the walk
    // alone.
    const Played run = Play("game_over.json", R"({"FirstTut": 1, "level_": 3})");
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
            lines.push_back(d["event"].get<std::string>() + zk::testkit::ParamsText(d["params"]));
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

TEST_F(GameOverRun, AnEnemyKillsTheHeroAndARewardedVideoRevivesItTheSameEveryRun)
{
    const Strings lines = RunGameOver();
    EXPECT_EQ(Story(lines),
              (Strings{"scene scene_splash", "property best_game=1", "scene scene_loading", "scene scene_night",
                       "mission_start level_id=3 level_progress=0 mission_id=bank",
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

    // Past the ambush zone (25, 17.5), and after the revive a second of walking covers metres, not centimetres.
    Strings positions;
    for (const std::string& line : lines)
        if (line.starts_with("record Hero Transform.position")) positions.push_back(line);
    ASSERT_EQ(positions.size(), 2u);
    const auto at = [](const std::string& line) { return nlohmann::json::parse(line.substr(line.find('{'))); };
    EXPECT_NEAR(at(positions[0])["x"].get<double>(), 25, 2.0);
    EXPECT_NEAR(at(positions[0])["z"].get<double>(), 17.5, 2.0);
    EXPECT_GT(at(positions[0])["x"].get<double>() - at(positions[1])["x"].get<double>(), 2.0);

    EXPECT_EQ(RunGameOver(), lines);
}

} // namespace
