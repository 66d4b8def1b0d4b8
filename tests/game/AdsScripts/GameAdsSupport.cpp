/*
 * Builds the worlds the game ad tests run in and renders their traces as strings that can be
 * compared directly. BuildLibrary sets up the ad library and BuildGame the scene objects above it,
 * leaving the fixture's pointers on the live components. The two line helpers only read the trace
 * and the log, so they can be called at any point of a test.
 */
#include "tests/game/AdsScripts/GameAdsSupport.h"

#include "engine/assets/DataLoader.h"
#include "engine/core/Engine.h"
#include "game/AdsScripts/AdManager.h"
#include "game/AdsScripts/AppOpenManager.h"
#include "game/AdsScripts/BreakTime.h"
#include "game/AdsScripts/Constant.h"
#include "game/AdsScripts/RemoteConfigControl.h"
#include "game/gameplay/GameManager.h"
#include "tests/testkit/TraceQuery.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace game_ads_test
{

// An event without parameters is just its name, such as "inter_mission"; one with a text parameter
// becomes "tarn_inter_show_ready|location:text=mission". Analytics calls other than these two
// kinds are skipped.
std::vector<std::string> AnalyticsLines(const zk::testkit::TraceQuery& trace)
{
    std::vector<std::string> lines;
    const zk::testkit::TraceQuery calls = trace.Sdk("analytics").Calls();
    for (const zk::testkit::TraceEntry& e : calls.Entries())
    {
        if (e.name == "SetUserProperty")
        {
            lines.push_back("property:" + e.data["name"].get<std::string>() + "=" + e.data["value"].get<std::string>());
            continue;
        }
        if (e.name != "LogEvent") continue;
        std::string line = e.data["event"].get<std::string>();
        for (const auto& p : e.data["params"])
            line += "|" + p["name"].get<std::string>() + ":" + p["type"].get<std::string>() + "=" +
                    zk::testkit::ParamText(p["value"]);
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> EchoLines(const zk::testkit::LogCapture& log)
{
    const std::string open = "<color=#66ffaa>", close = "</color>";
    std::vector<std::string> lines;
    // The markers cannot overlap, so the shortest match has 15 + 8 = 23 characters and yields an
    // empty string; the length given to substr never wraps below zero.
    for (const std::string& line : log.Lines())
        if (line.starts_with(open) && line.ends_with(close))
            lines.push_back(line.substr(open.size(), line.size() - open.size() - close.size()));
    return lines;
}

GameAdsWorld::GameAdsWorld()
{
    // Both values outlive a single test, so they are reset here to keep one test's start time or
    // app-open ad out of the next.
    Constant::gameStartTime = 0;
    AppOpenManager::Instance().appOpenAd.reset();
}

void GameAdsWorld::BuildLibrary()
{
    WriteSettings(AwakeSettings(R"({"typeMediation": 0})", R"({"interstitial": {"isEnable": true,
        "minTimeInterstitialShow": 0, "posInfos": [{"pos": "mission", "isShow": true, "timeShow": 0},
        {"pos": "menu", "isShow": true, "timeShow": 30}]}, "rewarded": {"isEnable": true},
        "banner": {"isEnable": true}})"));
    BuildFacade();
    maxCore->faReady = true;
    maxCore->rwReady = true;
}

void GameAdsWorld::BuildGame(int level)
{
    // The breakAds reference names the object that holds it, so the hub is wired to the BreakTime
    // component beside it.
    const nlohmann::json scene = {
        {"objects",
         {{{"name", "Admanager"}, {"components", {{{"type", "AdManager"}}, {{"type", "RemoteConfigControl"}}}}},
          {{"name", "GameManager"},
           {"components",
            {{{"type", "GameManager"},
              {"fields", {{"level", level}, {"breakAds", {{"ref", "GameManager"}, {"component", "BreakTime"}}}}}},
             {{"type", "BreakTime"}}}}}}}};
    EXPECT_TRUE(engine::DataLoader::BuildScene(scene, "game ads test scene", engine().activeScene()));
    ads = AdManager::instance();
    remote = RemoteConfigControl::instance();
    hub = GameManager::Instance();
    // A missing hub leaves breakTime null, which ends in a failed assertion below instead of a
    // crash.
    breakTime = hub != nullptr ? hub->breakAds.Get() : nullptr;
    // These assertions leave only this helper; the calling test carries on unless it checks for a
    // fatal failure itself.
    ASSERT_NE(ads, nullptr);
    ASSERT_NE(remote, nullptr);
    ASSERT_NE(breakTime, nullptr);
}

void GameAdsWorld::CopyHeroData()
{
    CopyRepositoryData({"templates/Heroes/spiderHero.json", "templates/Heroes/ironHero.json",
                        "animators/spider_hero.json", "animators/iron_hero.json", "templates/Effects/YellowBuff.json",
                        "templates/Effects/HardLandingStart.json", "templates/Effects/HardLandingCrater.json"});
}

} // namespace game_ads_test
