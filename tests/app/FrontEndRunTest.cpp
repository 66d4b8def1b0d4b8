// The first and second launch scripts on one state folder: the first sets medium quality, vibration off and sound
// off in the pause popup, goes back to the title and plays again; the second starts with those settings.
#include "app/App.h"
#include "engine/prefs/SqlitePrefs.h"
#include "tests/testkit/TestWorld.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

class FrontEndRun : public ::testing::Test
{
protected:
    FrontEndRun()
    {
        std::string pattern = (fs::temp_directory_path() / "zk_front_end_XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a temporary directory";
        dir_ = pattern;
    }
    ~FrontEndRun() override
    {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // One launch of data/scripts/NAME.json on the shared state folder; its errors, "run failed" when it fails.
    std::vector<std::string> Launch(const std::string& name)
    {
        const fs::path data = fs::path(ZK_SOURCE_DIR) / "data";
        std::vector<std::string> args = {"zarvok",      "run",
                                         "--script",    (data / "scripts" / (name + ".json")).string(),
                                         "--fast",      "--quiet",
                                         "--seed",      "7",
                                         "--data-dir",  data.string(),
                                         "--state-dir", (dir_ / "state").string(),
                                         "--trace",     (dir_ / (name + ".jsonl")).string()};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        zk::testkit::LogCapture log;
        std::vector<std::string> problems;
        if (zarvok::RunApp(static_cast<int>(argv.size()), argv.data()) != 0) problems.push_back("run failed");
        for (const std::string& error : log.Errors())
            problems.push_back(error);
        return problems;
    }

    // Analytics events and scene loads of a launch, in order.
    std::vector<std::string> Timeline(const std::string& name) const
    {
        std::vector<std::string> out;
        std::ifstream in(dir_ / (name + ".jsonl"));
        for (std::string line; std::getline(in, line);)
        {
            const auto j = nlohmann::json::parse(line);
            const auto& d = j["data"];
            if (j["sdk"] == "analytics" && j["name"] == "LogEvent") out.push_back(d["event"].get<std::string>());
            if (j["sdk"] == "script" && d["action"] == "sceneLoaded")
                out.push_back("scene " + d["target"].get<std::string>());
        }
        return out;
    }

    fs::path dir_;
};

TEST_F(FrontEndRun, SettingsChosenInThePopupSurviveARestart)
{
    EXPECT_EQ(Launch("first_launch"), std::vector<std::string>{});
    const std::vector<std::string> first = Timeline("first_launch");
    const std::vector<std::string> wanted = {"scene scene_night", "fn_tap_to_start", "scene scene_menu", "inter_play",
                                             "scene scene_night"};
    auto at = first.begin();
    for (const std::string& step : wanted)
    {
        at = std::find(at, first.end(), step);
        ASSERT_NE(at, first.end()) << step;
    }
    EXPECT_EQ(std::count(first.begin(), first.end(), "inter_menu"), 0); // the tutorial is not done

    EXPECT_EQ(Launch("second_launch"), std::vector<std::string>{});
    const std::vector<std::string> second = Timeline("second_launch");
    EXPECT_EQ(std::count(second.begin(), second.end(), "fn_tap_to_start"), 0);

    auto prefs = engine::SqlitePrefs::Open(dir_ / "state" / "prefs.sqlite");
    EXPECT_EQ(prefs->GetInt("quality", -1), 1);
    EXPECT_EQ(prefs->GetInt("vibrate", -1), 0);
    EXPECT_EQ(prefs->GetInt("sound", -1), 0);
}

} // namespace
