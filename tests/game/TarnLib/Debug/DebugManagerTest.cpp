/*
 * Builds the debug overlay under different settings, saved preferences and SDK answers, and reads
 * back its labels, colours and stored values. Some tests step frames so that the simulated Adjust
 * and Firebase can answer; others raise the static events by hand and expect the labels to change
 * at once. Those events live outside the overlay, so listener counts are compared before and after
 * instead of being taken as absolute. Tests that need a second launch call Restart and then set up
 * their world again.
 */
#ifndef ZK_RELEASE
// The overlay frame: gating, creation texts, the first frame, the comparisons, the Adjust readout, the source
// override, the data wipe and the subscriptions dropped on destroy.
#include "engine/core/Engine.h"
#include "engine/core/Text.h"
#include "engine/media/Application.h"
#include "engine/media/Screen.h"
#include "engine/net/Files.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/TarnLib/Common/Tarn_Event.h"
#include "game/TarnLib/NET/AdjustManager.h"
#include "game/TarnLib/NET/RemoteConfig.h"
#include "sdk/adjust/Adjust.h"
#include "sdk/adjust/AdjustComponent.h"
#include "tests/game/TarnLib/Debug/OverlayWorld.h"

#include <filesystem>
#include <fstream>

namespace overlay_test
{
namespace
{

using namespace Tarn_Library;
using Common::Tarn_Event;
using Debug::DebugManager;

class DebugManagerTest : public OverlayWorld
{
protected:
    // A sandbox whose attribution names Organic with a cost, a remote source, and the SDK started.
    void StartAdjust()
    {
        // The remote values have to be on disk before the sandbox JSON is set, because that JSON
        // names this file as their source. InitSdk comes last, so the SDK starts with the
        // latencies and the attribution already in place.
        const auto remote = std::filesystem::path(stateDir()) / "remote.json";
        std::ofstream(remote) << R"({"dataNetwork": "{}", "ads_config": "{}", "custom_config": "{}"})";
        SetSandboxJson(
            nlohmann::json{{"adjust",
                            {{"answerLatencySeconds", 0.05},
                             {"attributionLatencySeconds", 0.2},
                             {"attribution", {{"network", "Organic"}, {"trackerToken", "tt1"}, {"costAmount", 1.5}}}}},
                           {"firebase",
                            {{"dependencyStatus", "Available"},
                             {"taskLatencySeconds", 0.05},
                             {"remoteConfig", {{"source", remote.string()}, {"latencySeconds", 0.2}}}}}}
                .dump());
        sdk::adjust::Adjust::InitSdk({"testtoken0000", sdk::adjust::AdjustEnvironment::Sandbox});
    }
};

TEST_F(DebugManagerTest, WithoutTheDebugFlagTheOverlayLeavesAtCreationWithOneWarning)
{
    MakeSetup(false);
    // The counts are taken before the overlay is built. Equal counts afterwards show that an
    // overlay which leaves at creation keeps no subscription on these two events.
    const size_t fbListeners = Tarn_Event::FB_UpdateStatus.Count();
    const size_t pageListeners = Tarn_Event::Common::FA_UpdateStatus.Count();
    BuildOverlay();
    StepFrames(1);
    EXPECT_EQ(engine::FindFirst<DebugManager>(true), nullptr);
    EXPECT_EQ(engine::FindFirst<Debug::AdFormatViewManager>(true), nullptr);
    EXPECT_EQ(log().Count("needs Tarn_SETUP.isDebug"), 1);
    EXPECT_EQ(Tarn_Event::FB_UpdateStatus.Count(), fbListeners);
    EXPECT_EQ(Tarn_Event::Common::FA_UpdateStatus.Count(), pageListeners);
}

TEST_F(DebugManagerTest, CreationHidesTheButtonAndPanelAndWritesTheBuildTexts)
{
    MakeSetup(true);
    // Flags left out of these settings must read False in the text below, and SetupAdType 2 must
    // be shown as "MMP".
    WriteSettings({{"SetupAdType", 2},
                   {"IsInitFAManually", true},
                   {"useAppOpenWhenLaunch", true},
                   {"waitAppOpenTimer", 4.5},
                   {"appOpenIdAdmobAndroid", "ao-id"}});
    engine::Application::SetVersion("2.3");
    DebugManager& m = BuildOverlay();
    EXPECT_TRUE(overlayRoot->activeSelf());
    EXPECT_FALSE(m.openDebugBtn.Get()->activeSelf());
    EXPECT_FALSE(m.debugPanel.Get()->activeSelf());
    // No earlier version is stored at this point, so the last version shown equals the current
    // one. The second half of the test stores "2.1" and expects that instead.
    EXPECT_EQ(TextOf(m.versionText), "VER: 2.3| LAST VER: 2.3");
    EXPECT_EQ(TextOf(m.localNetText), "\n\nMEDIATION\nSetupAdType: MMP\nIsMediationManually: False\n"
                                      "IsInitAOManually: False\nIsInitFAManually: True\nIsInitRWManually: False\n"
                                      "IsInitBNManually: False\nIsInitMRECManually: False\n\nAPP OPEN\n"
                                      "Enable: True\nWait time: 4.5\nID Admob: ao-id");
    for (const auto* label : {&m.adsConfigText, &m.adsConfigUnityText, &m.customConfigText, &m.dataNetworkText})
        EXPECT_EQ(TextOf(*label), "LOADING ...");
    // Unlike the four labels above, this one starts out empty and not with a loading text.
    EXPECT_EQ(TextOf(m.customConfigGGText), "");
    EXPECT_EQ(TextOf(m.interstitial.Get()->debugText), "----");
    EXPECT_EQ(TextOf(m.reward.Get()->unit[1].Get()->impressionText), "Paid rev count: 0");
    EXPECT_EQ(TextOf(m.reward.Get()->unit[1].Get()->revenueText), "Total revenue: 0$");

    // No frame is stepped between creation and this event, so the overlay must already be
    // subscribed when BuildOverlay returns.
    Tarn_Event::FB_UpdateStatus.Invoke("Fetched");
    EXPECT_EQ(TextOf(m.firebaseText), "REMOTE STT: Fetched");

    Restart();
    engine::Application::SetVersion("2.3");
    MakeSetup(true);
    engine::PlayerPrefs::SetString("LastVersion", "2.1");
    EXPECT_EQ(TextOf(BuildOverlay().versionText), "VER: 2.3| LAST VER: 2.1");
    engine::Application::SetVersion("1.0");
}

TEST_F(DebugManagerTest, TheFirstFrameSetsTheResolutionAndReadsTheAdjustComponent)
{
    const struct
    {
        int width, height;
        engine::Vector2 resolution;
        const char* adjust; // none: no component; else the settings' adjustVersion
        int adjustVersion;
        const char* status;
    } cases[] = {
        {1080, 2340, {1080, 1920}, nullptr, 1, "Adjust object not found"},
        {2340, 1080, {1920, 1080}, "tok-5", 1, "Adjust available Sandbox: v5"},
        {1000, 1000, {1920, 1080}, "tok-4", 0, "Adjust available Sandbox: v4"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.status);
        // Each case starts over, so that the Adjust component and the settings of the case before
        // don't carry into this one.
        Restart();
        MakeSetup(true);
        WriteSettings({{"adjustVersion", c.adjustVersion}});
        engine::Screen::SetResolution(c.width, c.height);
        if (c.adjust != nullptr)
        {
            engine::SceneObject& holder = Make("Adjust");
            // The object is switched off while the token and the manual start are set, so the
            // component doesn't become active with its default fields.
            holder.SetActive(false);
            auto& adjust = holder.AddComponent<sdk::adjust::AdjustComponent>();
            adjust.appToken = c.adjust;
            adjust.startManually = true;
            holder.SetActive(true);
        }
        DebugManager& m = BuildOverlay();
        StepFrames(1);
        EXPECT_EQ(overlayRoot->GetComponent<engine::Canvas>()->referenceResolution(), c.resolution);
        EXPECT_EQ(TextOf(m.adjustStatusText), c.status);
        EXPECT_EQ(m.adjustStatusText.Get()->color(), c.adjust ? engine::Color::green() : engine::Color::red());
        EXPECT_EQ(TextOf(m.adjustIDText), c.adjust ? c.adjust : "");
        EXPECT_EQ(TextOf(m.adjustStartType), c.adjust ? "True" : "");
    }
}

TEST_F(DebugManagerTest, CheckRemoteConfigColoursAndNotesEachSide)
{
    const std::string builtIn = R"({"a": 1, "b": {"c": [1, 2]}})";
    const struct
    {
        const char* name;
        std::string remote, builtIn;
        engine::Color colour;
        // Green means the two sides hold the same JSON whatever their key order, white that both
        // parse but differ, and red that at least one can't be used. "[1]" is valid JSON but
        // counts as an error because it isn't an object. When both sides are bad, the remote note
        // comes first.
        const char* notePrefix;
    } cases[] = {
        {"keys reordered", R"({"b": {"c": [1, 2]}, "a": 1})", builtIn, engine::Color::green(), ""},
        {"different", R"({"a": 2})", builtIn, engine::Color::white(), ""},
        {"empty remote", "", builtIn, engine::Color::red(), "Remote config error: "},
        {"remote not an object", "[1]", builtIn, engine::Color::red(), "Remote config error: "},
        {"bad built-in", R"({"a": 1})", "{oops", engine::Color::red(), "Default config error: "},
        {"both bad", "nope", "", engine::Color::red(), "Remote config error: "},
    };
    engine::SceneObject& holder = Make("Display");
    holder.AddComponent<engine::RectTransform>();
    engine::Text& display = holder.AddComponent<engine::Text>();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Blue is not a result of the comparison, so a call that left the colour alone would fail
        // the check instead of passing on the colour of the case before.
        display.SetColor(engine::Color::blue());
        DebugManager::CheckRemoteConfig(c.remote, c.builtIn, &display);
        EXPECT_EQ(display.color(), c.colour);
        const std::string& text = display.text();
        EXPECT_TRUE(text.starts_with(c.notePrefix)) << text;
        const size_t separator = text.find("\n----------------------\n");
        // The test has to stop here if the separator is missing: npos + 24 would wrap round to 23
        // and cut the text at a meaningless place.
        ASSERT_NE(separator, std::string::npos);
        // The separator is 22 dashes between two line breaks, 24 characters in all; what follows
        // it is the remote side.
        const std::string remoteSide = text.substr(separator + 24);
        // Red alone doesn't say which side failed. In "bad built-in" the note starts with the
        // default-config error, so the remote text was readable and must still be printed. In the
        // other red cases the remote side is empty.
        const bool remoteParses =
            c.colour != engine::Color::red() || std::string(c.notePrefix) == "Default config error: ";
        if (remoteParses)
            EXPECT_EQ(remoteSide, nlohmann::json::parse(c.remote).dump(4));
        else
            EXPECT_EQ(remoteSide, "");
    }
    // With both sides bad, the second note must start on a line of its own after the first.
    DebugManager::CheckRemoteConfig("nope", "", &display);
    EXPECT_NE(display.text().find("\nDefault config error: "), std::string::npos);
    DebugManager::CheckRemoteConfig(R"({"a":1})", R"({"a":1})", &display);
    // Without notes the text starts directly with the separator, and the remote JSON is printed
    // again with an indent of four.
    EXPECT_EQ(display.text(), "\n----------------------\n{\n    \"a\": 1\n}");
}

TEST_F(DebugManagerTest, TheComparisonsFillEveryDisplayOfTheirTable)
{
    MakeSetup(true);
    WriteSettings({{"dataNetworkAndroid", R"({"n": 0})"},
                   {"adsConfigsAndroid", R"({"ads": 0})"},
                   {"customConfigsAndroid", R"({"custom": 0})"}});
    DebugManager& m = BuildOverlay();
    auto& rc = Make("RemoteConfig").AddComponent<NET::RemoteConfig>();
    auto& adjust = Make("AdjustManager").AddComponent<NET::AdjustManager>();
    // Each remote text names its own key, so a row that reads the wrong one shows it.
    const struct
    {
        std::string NET::RemoteConfig::*field;
        engine::Ref<engine::Text> DebugManager::*display;
        const char* builtInKey;
    } rows[] = {
        {&NET::RemoteConfig::ads_config, &DebugManager::adsConfigText, "ads"},
        {&NET::RemoteConfig::ads_config_google, &DebugManager::adsConfigGGText, "ads"},
        {&NET::RemoteConfig::ads_config_applovin, &DebugManager::adsConfigApplovinText, "ads"},
        {&NET::RemoteConfig::ads_config_mtg, &DebugManager::adsConfigMtgText, "ads"},
        {&NET::RemoteConfig::ads_config_unity, &DebugManager::adsConfigUnityText, "ads"},
        {&NET::RemoteConfig::custom_config, &DebugManager::customConfigText, "custom"},
        {&NET::RemoteConfig::custom_config_google, &DebugManager::customConfigGGText, "custom"},
        {&NET::RemoteConfig::custom_config_applovin, &DebugManager::customConfigApplovinText, "custom"},
        {&NET::RemoteConfig::custom_config_mtg, &DebugManager::customConfigMtgText, "custom"},
        {&NET::RemoteConfig::custom_config_unity, &DebugManager::customConfigUnityText, "custom"},
        {&NET::RemoteConfig::data_network, &DebugManager::dataNetworkText, "n"},
    };
    // The fields get {"row":0} to {"row":10}. None of these equals a built-in text, so the labels
    // are expected in white apart from the one changed next.
    for (size_t i = 0; i < std::size(rows); ++i)
        rc.*(rows[i].field) = nlohmann::json{{"row", i}}.dump();
    rc.ads_config_mtg = R"({"ads": 0})"; // equal to the built-in ads text
    NET::RemoteConfig::OnAllJsonsComplete.Invoke();
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        SCOPED_TRACE(i);
        const engine::Text& shown = *(m.*(rows[i].display)).Get();
        EXPECT_TRUE(shown.text().ends_with(nlohmann::json::parse(rc.*(rows[i].field)).dump(4))) << shown.text();
        EXPECT_EQ(shown.color(), rows[i].field == &NET::RemoteConfig::ads_config_mtg ? engine::Color::green()
                                                                                     : engine::Color::white());
    }
    // The first event fills the table above but not the Adjust part of the overlay, which waits
    // for the events raised below.
    EXPECT_EQ(TextOf(m.adjustAdsConfig), "");

    adjust.NetworkName = "mtg";
    rc.ads_config = R"({"ads": 0})";
    // With the network set to "mtg", the error below shows that this label compares the plain
    // custom_config, which is empty here, and not custom_config_mtg, which still holds {"row":8}.
    rc.custom_config = "";
    NET::RemoteConfig::OnFetchComplete.Invoke();
    EXPECT_EQ(m.adjustAdsConfig.Get()->color(), engine::Color::green());
    EXPECT_TRUE(TextOf(m.adjustCustomConfig).starts_with("Remote config error: "));
    EXPECT_EQ(TextOf(m.adjustSourceNormalNetwork), "mtg");

    // The note needs just the network name, so it can be written although no SDK answer exists;
    // the token label has nothing to show and stays empty.
    NET::AdjustManager::OnNetworkReady.Invoke();
    EXPECT_EQ(TextOf(m.adjustNote), "Attribution: mtg");
    EXPECT_EQ(TextOf(m.adjustTrackerToken), ""); // no attribution has arrived
}

TEST_F(DebugManagerTest, TheAttributionFieldsComeFromTheAdjustAnswer)
{
    MakeSetup(true);
    DebugManager& m = BuildOverlay();
    StartAdjust();
    auto& adjust = Make("AdjustManager").AddComponent<NET::AdjustManager>();
    // Steps until the simulated attribution has arrived, for at most 20 seconds. The two frames
    // after it give the overlay time to write its labels.
    ASSERT_TRUE(StepUntil([&] { return adjust.AttributionFromAdjustReady(); }, 20));
    StepFrames(2);
    const auto attribution = adjust.AdjustAttri();
    ASSERT_TRUE(attribution.has_value());
    EXPECT_EQ(TextOf(m.adjustNote), "Attribution: " + adjust.NetworkName);
    EXPECT_EQ(TextOf(m.adjustTrackerToken), "tt1");
    EXPECT_EQ(TextOf(m.adjustNetwork), "Organic");
    EXPECT_EQ(TextOf(m.adjustCostAmount), "1.5");
    // The sandbox attribution has no campaign, so this label must be empty, while the 1.5 above is
    // the number from the sandbox turned into text.
    EXPECT_EQ(TextOf(m.adjustCampaign), "");
}

TEST_F(DebugManagerTest, ASourceButtonStoresTheOverrideAndMarksItself)
{
    MakeSetup(true);
    DebugManager& m = BuildOverlay();
    // The argument is the button's index, and index 3 stands for "mtg". The value is stored at
    // once, but the log line says that it takes effect after the app is opened again.
    m.Adjust_OnClickUserSource(3);
    EXPECT_EQ(engine::PlayerPrefs::GetString("debug_source_path"), "mtg");
    EXPECT_TRUE(log().Contains("Re-open app for applying"));
    EXPECT_EQ(TextOf(m.adjustSourceNormalNetwork), "mtg");
    EXPECT_EQ(m.adjustSourceNormalNetwork.Get()->color(), engine::Color::white());
    for (size_t i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(m.adjustSourceImages[i].Get()->color(), i == 3 ? engine::Color::green() : engine::Color::white());
        EXPECT_EQ(m.adjustSourceTexts[i].Get()->color(), i == 3 ? engine::Color::white() : engine::Color::black());
    }

    // There are five source buttons, 0 to 4. An index outside them stores an empty override and
    // leaves no button marked.
    m.Adjust_OnClickUserSource(7);
    // The fallback "unset" tells a stored empty string from a missing key; with the key gone this
    // would return "unset".
    EXPECT_EQ(engine::PlayerPrefs::GetString("debug_source_path", "unset"), "");
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(m.adjustSourceImages[i].Get()->color(), engine::Color::white());

    // A text array shorter than the images: the missing labels are skipped.
    m.adjustSourceTexts.resize(2);
    m.Adjust_OnClickUserSource(4);
    EXPECT_EQ(m.adjustSourceImages[4].Get()->color(), engine::Color::green());
    EXPECT_EQ(engine::PlayerPrefs::GetString("debug_source_path"), "unity");
    EXPECT_EQ((std::vector<std::string>{DebugManager::SourceOf(0), DebugManager::SourceOf(1), DebugManager::SourceOf(2),
                                        DebugManager::SourceOf(-1)}),
              (std::vector<std::string>{"organic", "google", "applovin", ""}));
}

TEST_F(DebugManagerTest, TheOverrideAppliesAtTheNextLaunchOnlyWithTheDebugFlag)
{
    for (const bool debug : {true, false})
    {
        SCOPED_TRACE(debug);
        Restart();
        StartAdjust();
        // The override has to be in the preferences before AdjustManager is created, as it would
        // be after an earlier run of the app.
        engine::PlayerPrefs::SetString("debug_source_path", "mtg");
        MakeSetup(debug);
        Make("RemoteConfig").AddComponent<NET::RemoteConfig>();
        auto& adjust = Make("AdjustManager").AddComponent<NET::AdjustManager>();
        // The user property is the outcome being checked, so the test steps until the SDK trace
        // has one, for at most 30 seconds.
        ASSERT_TRUE(StepUntil([&] { return Trace().Name("SetUserProperty").Count() > 0; }, 30));
        const auto property = Trace().Name("SetUserProperty").Last().data;
        // With the debug flag the stored "mtg" replaces the attributed source. Without it the same
        // stored value is ignored, and the Organic attribution from the sandbox gives "organic".
        EXPECT_EQ(property.value("value", ""), debug ? "mtg" : "organic") << property.dump();
        // This number is not the button index: "mtg" is button 3 but has order 2 here. Without an
        // override the order is -1.
        EXPECT_EQ(adjust.UserSourceOrder, debug ? 2 : -1);
    }
}

TEST_F(DebugManagerTest, ClearAppDataEmptiesOnlyTheAppsTwoFolders)
{
    MakeSetup(true);
    DebugManager& m = BuildOverlay();
    engine::PlayerPrefs::SetString("keep", "x");
    // One file goes into each of three folders, the first of them in a subfolder. The wipe must
    // remove the first two files and the preference, keep both emptied folders in place, and leave
    // the AppData file alone.
    ASSERT_TRUE(engine::Files::WriteText(engine::AppFolder::Persistent, "saves/a.json", "{}"));
    ASSERT_TRUE(engine::Files::WriteText(engine::AppFolder::TemporaryCache, "b.bin", "1"));
    ASSERT_TRUE(engine::Files::WriteText(engine::AppFolder::AppData, "c.json", "{}"));
    m.ClearAppData();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("keep"));
    EXPECT_FALSE(engine::Files::Exists(engine::AppFolder::Persistent, "saves/a.json"));
    EXPECT_FALSE(engine::Files::Exists(engine::AppFolder::TemporaryCache, "b.bin"));
    EXPECT_TRUE(std::filesystem::is_directory(engine::Files::FolderPath(engine::AppFolder::Persistent)));
    EXPECT_TRUE(std::filesystem::is_directory(engine::Files::FolderPath(engine::AppFolder::TemporaryCache)));
    EXPECT_TRUE(engine::Files::Exists(engine::AppFolder::AppData, "c.json"));
    EXPECT_TRUE(log().Contains("App data cleared!"));
}

TEST_F(DebugManagerTest, NoEventReachesTheOverlayAfterItIsDestroyed)
{
    MakeSetup(true);
    DebugManager& m = BuildOverlay();
    // A copy of the reference is taken because m belongs to the overlay and must not be used once
    // that is destroyed. The copy can still be asked afterwards and then gives null.
    const engine::Ref<Debug::AdFormatViewManager> page = m.interstitial;
    const size_t fbBefore = Tarn_Event::FB_UpdateStatus.Count(), faBefore = Tarn_Event::Common::FA_UpdateStatus.Count();
    EXPECT_GT(page.Get()->SubscriptionCount(), 0u);
    engine::Destroy(overlayRoot);
    StepFrames(1);
    ASSERT_EQ(page.Get(), nullptr);
    // These events are raised after the overlay is gone. A handler still subscribed would run here
    // on destroyed objects, so getting through the five calls is part of the test.
    Tarn_Event::FB_UpdateStatus.Invoke("late");
    Tarn_Event::Common::FA_UpdateStatus.Invoke("late");
    Tarn_Event::AdmobMediation::Interstitial::OnAdClicked.Invoke("unit");
    NET::RemoteConfig::OnAllJsonsComplete.Invoke();
    NET::AdjustManager::OnNetworkReady.Invoke();
    // Each count must fall by exactly one, which shows that the overlay and its page each held one
    // subscription and gave it back, with other listeners left in place.
    EXPECT_EQ(Tarn_Event::FB_UpdateStatus.Count(), fbBefore - 1);
    EXPECT_EQ(Tarn_Event::Common::FA_UpdateStatus.Count(), faBefore - 1);
    // Zero can be expected here, unlike above, because no listener other than the page's own is
    // left on this event in this test.
    EXPECT_EQ(Tarn_Event::AdmobMediation::Interstitial::OnAdClicked.Count(), 0u);
}

} // namespace
} // namespace overlay_test
#endif
