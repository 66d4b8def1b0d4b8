// The loader demo played by its script: the simple splash's bar creeps and loads the menu, whose loader reveals it;
// the fade button fades its panel through, and the load buttons go to the game scene and back.
#include "tests/app/AppRun.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace
{

using LoaderDemoRun = zk::apptest::AppRun;

TEST_F(LoaderDemoRun, TheSplashLoadsTheMenuAndTheButtonsFadeAndSwitchScenes)
{
    ASSERT_EQ(Run(RepoScript("loader_demo.json")), 0);
    std::vector<std::string> scenes;
    std::vector<nlohmann::json> records;
    for (const std::string& line : TraceLines())
    {
        const auto j = nlohmann::json::parse(line);
        if (j["sdk"] != "script") continue;
        const auto& d = j["data"];
        if (d["action"] == "sceneLoaded") scenes.push_back(d["target"]);
        if (d["action"] == "record") records.push_back(d["value"]);
    }
    EXPECT_EQ(scenes, (std::vector<std::string>{"LoaderSplash", "LoaderMenu", "LoaderGame", "LoaderMenu"}));
    ASSERT_EQ(records.size(), 6u);
    const std::string percent = records[0].get<std::string>(); // 6 s into a 12 s bar
    EXPECT_TRUE(percent.ends_with("%")) << percent;
    EXPECT_GT(std::stoi(percent), 0);
    EXPECT_LT(std::stoi(percent), 50);
    EXPECT_EQ(records[1], "MENU");
    EXPECT_GT(records[2].get<double>(), 0.5); // the panel fading in at 0.2 s
    EXPECT_EQ(records[3], 0.0);               // faded out again
    EXPECT_EQ(records[4], "GAME");
    EXPECT_EQ(records[5], "MENU");
}

} // namespace
