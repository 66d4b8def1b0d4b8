// The ad-triggers demo scene as shipped in data/, on the shipped sandbox, settings example and remote values.

#include "engine/assets/DataLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "game/TarnLib/NET/AppOpenCaller.h"
#include "game/TarnLib/NET/BreakAdsInterstitial.h"
#include "game/TarnLib/NET/RemoteConfig.h"
#include "sdk/notifications/NotificationCenter.h"
#include "tests/game/TarnLib/NET/AdsTestSupport.h"
#include "tests/testkit/SdkWorld.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using sdk::notifications::NotificationCenter;
using Tarn_Library::NET::AdsManager;
using Tarn_Library::NET::AppOpenCaller;
using Tarn_Library::NET::BreakAdsInterstitial;

// Built from the source directory given at compile time, so the tests find the shipped data from
// any working directory.
const std::filesystem::path RepoData = std::filesystem::path(ZK_SOURCE_DIR) / "data";

class AdTriggersDemoTest : public zk::testkit::SdkWorld
{
protected:
    // The previous directory and log state are read in the initialiser list, before the body
    // changes them; the destructor needs the old values. The sandbox and settings paths are set
    // here too, so they are in place before a test loads the scene.
    AdTriggersDemoTest() : previousDir_(engine::DataLoader::dataDirectory()), logWasEnabled_(engine::Log::Enabled())
    {
        engine::Log::SetEnabled(false);
        engine::DataLoader::SetDataDirectory(RepoData);
        SetOptions(
            [](sdk::sandbox::SandboxOptions& o)
            {
                o.sandboxFile = (RepoData / "sandbox.json").string();
                o.settingsFile = (RepoData / "settings.example.json").string();
            });
        ResetStatics();
    }
    // Puts back process-wide state, which would otherwise reach the tests of other fixtures.
    ~AdTriggersDemoTest() override
    {
        ResetStatics();
        engine::Log::SetEnabled(logWasEnabled_);
        engine::DataLoader::SetDataDirectory(previousDir_);
    }
    // These statics live as long as the process, so a Restart inside a test does not stand for a
    // new launch by itself. Setting firstTimeOpenApp back to true and emptying the callback queue
    // and the last positions gives the next scene load the state of a fresh start.
    static void ResetStatics()
    {
        AppOpenCaller::firstTimeOpenApp = true;
        AdsManager::AdsThreadCallback.Clear();
        AdsManager::LastInterstitialPos.clear();
        AdsManager::LastRewardedPos.clear();
        AdsManager::LastAppOpenPos.clear();
    }

    // If several buttons share the name, the last one found is clicked. A missing button is a
    // fatal failure, but it only leaves this helper: the calling test goes on.
    void Click(const std::string& buttonName)
    {
        engine::Button* button = nullptr;
        for (engine::Button* b : engine::FindAll<engine::Button>())
            if (b->gameObject().name() == buttonName) button = b;
        ASSERT_NE(button, nullptr) << buttonName;
        button->onClick.Invoke();
    }
    bool RewardButtonEnabled()
    {
        // Inactive objects are searched too, so a hidden button still reports its enabled flag.
        for (engine::Button* b : engine::FindAll<engine::Button>(true))
            if (b->gameObject().name() == "RewardButton") return b->enabled();
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // recorded and false is returned.
        ADD_FAILURE() << "no reward button";
        return false;
    }
    // Placements of the ad revenue reports, in order.
    std::vector<std::string> Placements()
    {
        std::vector<std::string> out;
        const zk::testkit::TraceQuery reports = Trace().Sdk("adjust").Calls().Name("TrackAdRevenue");
        // A report without a placement stays in the list as an empty string, so positions still
        // match the order of the reports.
        for (const auto& e : reports.Entries())
            out.push_back(e.data.value("placement", std::string()));
        return out;
    }
    bool Placed(const std::string& placement)
    {
        const auto all = Placements();
        return std::find(all.begin(), all.end(), placement) != all.end();
    }

    ads_test::StatusLog status;

private:
    std::filesystem::path previousDir_;
    bool logWasEnabled_ = true;
};

TEST_F(AdTriggersDemoTest, TriggersRunTheirCourseAndTheSecondLaunchOpensWithAnAppOpen)
{
    ASSERT_TRUE(LoadScene("AdTriggersDemo"));
    StepSeconds(8);

    // The install source is reported; the first launch skips its app-open.
    const auto property = Trace().Sdk("analytics").Name("SetUserProperty").Where("name", "tarn_network");
    ASSERT_EQ(property.Count(), 1u);
    EXPECT_EQ(property[0].data.value("value", std::string()), "organic");
    EXPECT_NE(std::find(status.ao.begin(), status.ao.end(), "[AO AD] Ignore First Time!"), status.ao.end());
    // This stored value is what sets the second launch apart: preferences outlast Restart, while
    // the statics are reset by hand.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("AppOpenFirstTime", 0), 1);
    EXPECT_FALSE(RewardButtonEnabled()) << "rewarded ads start manually";

    // The background schedules the re-engagement series; the return cancels it and shows an app-open.
    engine().RequestPause(true);
    // The pause is only requested, so a frame is stepped before its effects are checked; the same
    // goes for the return.
    StepFrames(1);
    EXPECT_EQ(NotificationCenter::ScheduledNotifications().size(), 6u);
    engine().RequestPause(false);
    StepFrames(1);
    EXPECT_TRUE(NotificationCenter::ScheduledNotifications().empty());
    ASSERT_TRUE(StepUntil([&] { return Placed("resume_app"); }, 15));

    // Manual starts, then the break countdown resumed by its button.
    Click("InitInterstitialButton");
    Click("InitRewardButton");
    ASSERT_TRUE(StepUntil([&] { return RewardButtonEnabled(); }, 15)) << "the button follows readiness";
    ASSERT_TRUE(StepUntil([] { return AdsManager::IsInterstitialReady(); }, 30));
    Click("BreakButton");
    // The countdown stands paused until its button is pressed, so the time counted below starts
    // here.
    EXPECT_FALSE(BreakAdsInterstitial::Ins()->IsPause());
    const int breakTime = BreakAdsInterstitial::Ins()->breakTime;
    EXPECT_EQ(breakTime, 90);
    // With a break time of 90, nothing may have been placed after 89 seconds; the wait that
    // follows leaves 10 seconds for the last second and the ad itself.
    StepSeconds(breakTime - 1.0);
    EXPECT_FALSE(Placed("tarn_break_ads"));
    ASSERT_TRUE(StepUntil([&] { return Placed("tarn_break_ads"); }, 10));

    // Same device, same preferences: the second launch opens with the launch app-open.
    Restart();
    // Has to come after Restart and before the scene loads, or the launch would see the first
    // run's statics.
    ResetStatics();
    ASSERT_TRUE(LoadScene("AdTriggersDemo"));
    ASSERT_TRUE(StepUntil([&] { return Placed("open_app"); }, 15));
    // Being in front means that no other ad reported revenue before it in this launch; the
    // placements of the first launch are no longer in the trace.
    EXPECT_EQ(Placements().front(), "open_app");
}

} // namespace
