// The game ads demo played by data/scripts/game_ads.json, twice on one state folder: the switches arrive, the
// per-launch analytics and the funnel go out in the first launch only, and a tap requests the mission interstitial.
#include "engine/assets/DataLoader.h"
#include "tests/app/AppRun.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

class GameAdsRun : public zk::apptest::AppRun
{
protected:
    GameAdsRun() { fs::copy(RepoData(), dir_ / "data", fs::copy_options::recursive); }

    // One launch on the shared state folder; the exit code. Its trace goes to `traceName`.
    int Launch(const std::string& traceName) const
    {
        const fs::path data = dir_ / "data";
        return Run(
            data / "scripts/game_ads.json",
            {.data = data, .trace = traceName, .extra = {"--settings", (data / "settings.example.json").string()}});
    }

    // The trace as short lines: analytics events "event NAME [PARAM=VALUE ...]", user properties "property
    // NAME=VALUE", remote-config calls "remoteconfig NAME", script steps "script ACTION TARGET".
    std::vector<std::string> Lines(const std::string& traceName) const
    {
        std::vector<std::string> out;
        for (const std::string& line : TraceLines(traceName))
        {
            const auto j = nlohmann::json::parse(line);
            const auto& d = j["data"];
            if (j["sdk"] == "script")
                out.push_back("script " + d["action"].get<std::string>() + " " + d["target"].get<std::string>());
            else if (j["sdk"] == "remoteconfig" && j["kind"] == "call")
                out.push_back("remoteconfig " + j["name"].get<std::string>());
            else if (j["sdk"] == "analytics" && j["name"] == "SetUserProperty")
                out.push_back("property " + d["name"].get<std::string>() + "=" + d["value"].get<std::string>());
            else if (j["sdk"] == "analytics" && j["name"] == "LogEvent")
            {
                out.push_back("event " + d["event"].get<std::string>() + zk::testkit::ParamsText(d["params"]));
            }
        }
        return out;
    }

    static std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& prefix)
    {
        std::vector<std::string> out;
        for (const auto& line : lines)
            if (line.starts_with(prefix)) out.push_back(line);
        return out;
    }
    static size_t IndexOf(const std::vector<std::string>& lines, const std::string& line)
    {
        return static_cast<size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
    }
};

TEST_F(GameAdsRun, TheFirstLaunchSendsTheFunnelAndATapRequestsTheMissionInterstitial)
{
    const fs::path dataBefore = engine::DataLoader::dataDirectory();
    ASSERT_EQ(Launch("first.jsonl"), 0);
    // The run leaves the process's data folder as it was (this test's copy goes with the test).
    EXPECT_EQ(engine::DataLoader::dataDirectory(), dataBefore);
    const std::vector<std::string> first = Lines("first.jsonl");
    EXPECT_EQ(Starting(first, "event fn_"), std::vector<std::string>{"event fn_loading_start"});
    EXPECT_EQ(Starting(first, "property best_game"), std::vector<std::string>{"property best_game=1"});
    // The game's switches are fetched once the library's configuration has completed, the launch analytics go out
    // at that moment, and the tap's two events follow the tap.
    const size_t fetched = IndexOf(first, "remoteconfig FetchAsync");
    const size_t launch = IndexOf(first, "event fo_game_start");
    const size_t tap = IndexOf(first, "script tap Canvas/MissionAdButton");
    const size_t ready = IndexOf(first, "event tarn_inter_show_ready location=mission");
    const size_t inter = IndexOf(first, "event inter_mission");
    ASSERT_LT(inter, first.size());
    EXPECT_LT(fetched, launch);
    EXPECT_LT(launch, tap);
    EXPECT_LT(tap, ready);
    EXPECT_LT(ready, inter);
    EXPECT_EQ(Starting(first, "script expect").size(), 3u);

    ASSERT_EQ(Launch("second.jsonl"), 0);
    const std::vector<std::string> second = Lines("second.jsonl");
    EXPECT_TRUE(Starting(second, "event fn_").empty());
    EXPECT_EQ(Starting(second, "property best_game"), std::vector<std::string>{"property best_game=2"});
    EXPECT_LT(IndexOf(second, "event inter_mission"), second.size());
}

} // namespace
