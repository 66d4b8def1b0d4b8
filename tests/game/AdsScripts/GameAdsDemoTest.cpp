/*
 * Runs the repository's demo scene end to end: the fixture points the data loader and the sandbox
 * at the repository's files, the scene runs for five seconds, and the remote switches and start-up
 * analytics are checked. Buttons are then tapped by name, and their effect is read from the
 * recorded trace and from the ad and game singletons.
 */
#include "engine/assets/DataLoader.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "game/AdsScripts/AdManager.h"
#include "game/AdsScripts/BreakTime.h"
#include "game/AdsScripts/RemoteConfigControl.h"
#include "game/TarnLib/NET/AdsManager.h"
#include "game/gameplay/GameManager.h"
#include "tests/game/AdsScripts/GameAdsSupport.h"
#include "tests/testkit/SdkWorld.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using Strings = std::vector<std::string>;

const std::filesystem::path RepoData = std::filesystem::path(ZK_SOURCE_DIR) / "data";

// The demo scene on the repository's data, sandbox and example keys file.
class GameAdsDemo : public zk::testkit::SdkWorld
{
protected:
    // The earlier directory is captured before the body replaces it. The setting is global, so the
    // destructor must restore it or later tests in the same process would load the wrong data.
    GameAdsDemo() : previousDir_(engine::DataLoader::dataDirectory())
    {
        engine::DataLoader::SetDataDirectory(RepoData);
        SetOptions(
            [](sdk::sandbox::SandboxOptions& o)
            {
                o.sandboxFile = (RepoData / "sandbox.json").string();
                o.settingsFile = (RepoData / "settings.example.json").string();
            });
    }
    ~GameAdsDemo() override { engine::DataLoader::SetDataDirectory(previousDir_); }

    bool Has(const Strings& lines, const std::string& line) const
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // Taps a button of the demo's canvas through its data bindings.
    void Click(const char* name)
    {
        // Each button with this name is invoked. An unknown name does nothing here and shows up
        // only as a failed expectation after the click.
        for (engine::Button* button : engine::FindAll<engine::Button>())
            if (button->gameObject().name() == name) button->onClick.Invoke();
    }

private:
    std::filesystem::path previousDir_;
};

TEST_F(GameAdsDemo, TheSwitchesArriveAndTheButtonsReachTheFacade)
{
    ASSERT_TRUE(LoadScene("GameAdsDemo"));
    StepSeconds(5);

    const RemoteConfigControl* remote = RemoteConfigControl::instance();
    ASSERT_NE(remote, nullptr);
    EXPECT_EQ(remote->gameObject().name(), "Admanager");
    EXPECT_EQ(remote->break_time, 45);
    EXPECT_EQ(remote->rope, 1);
    EXPECT_EQ(remote->preview, 0);
    EXPECT_NE(Tarn_Library::NET::AdsManager::Ins()->AdsCoreIns(), nullptr);
    Strings analytics = game_ads_test::AnalyticsLines(Trace());
    for (const char* line : {"fo_game_start", "fn_loading_start", "property:best_game=1"})
        EXPECT_TRUE(Has(analytics, line)) << line;

    // Start-up calls are dropped first, so the single ShowBanner expected below can only come from
    // the taps.
    sandbox().trace().Clear();
    Click("MissionAdButton");
    Click("ShowBannerButton");
    analytics = game_ads_test::AnalyticsLines(Trace());
    EXPECT_TRUE(Has(analytics, "tarn_inter_show_ready|location:text=mission"));
    EXPECT_TRUE(Has(analytics, "inter_mission"));
    EXPECT_EQ(Trace().Sdk("max").Calls().Name("ShowBanner").Count(), 1u);
    EXPECT_EQ(AdManager::instance()->breakAds, 0);
    EXPECT_EQ(GameManager::Instance()->breakAds->isReady, false);
}

} // namespace
