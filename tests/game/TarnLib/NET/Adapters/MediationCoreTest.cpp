/*
 * Tests how the two cores choose between and combine the AdMob and MAX adapters. The network text
 * carries the ids and switches, the rules text the formats to start; StartCore takes both, and the
 * resulting SDK calls are counted per network. Most of the cases concern app-open ads: which
 * network shows one, when they are blocked, and how closing one ad leads to the next. The rest
 * cover the start order, repeated setup, missing settings, and where the banner and MREC come
 * from. Fill is chosen before the core starts, because loading begins as soon as its SDK is up.
 */
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/media/Screen.h"
#include "game/TarnLib/Common/JsonTool.h"
#include "game/TarnLib/NET/AdmobCoreMediation.h"
#include "game/TarnLib/NET/AdmobMediation.h"
#include "game/TarnLib/NET/AdsManager.h"
#include "game/TarnLib/NET/MaxCoreMediation.h"
#include "game/TarnLib/NET/MaxMediation.h"
#include "tests/game/TarnLib/NET/Adapters/MediationWorld.h"

#include <string>
#include <vector>

namespace
{

using mediation_test::MediationWorld;
using mediation_test::NetworkText;
using Tarn_Library::Common::JsonTool;
using Tarn_Library::NET::AdmobCoreMediation;
using Tarn_Library::NET::AdmobMediation;
using Tarn_Library::NET::AdsManager;
using Tarn_Library::NET::MaxCoreMediation;
using Tarn_Library::NET::MaxMediation;
using Tarn_Library::NET::NetworkInfor;
namespace Unit = mediation_test::Unit;

// Enables a single format, so the interstitial, rewarded and view calls of the full rules do not
// mix with those under test.
const nlohmann::json AppOpenOnly = {{"openApp", {{"isEnable", true}}}};

// Counts SDK calls by network, which is how these tests tell which adapter a core has used.
class MediationCoreTest : public MediationWorld
{
protected:
    // Counts calls made to the SDK, not its callbacks, so an attempt to show counts even if the
    // display then fails.
    size_t Calls(const char* sdk, const char* name) { return Trace().Sdk(sdk).Calls().Name(name).Count(); }

    // App-open units that fill (1) or never fill (0).
    void AppOpenFill(int admob, int max)
    {
        // Sets both networks in one patch, so a case does not inherit the fill of the one before.
        PatchSandbox({{"admob", {{"units", {{Unit::AdmobAO, {{"fill", admob}}}}}}},
                      {"max", {{"units", {{Unit::MaxAO, {{"fill", max}}}}}}}});
    }
};

// ---- App-open ------------------------------------------------------------------------------------------------------

TEST_F(MediationCoreTest, TheMaxCoreShowsTheAppOpenAdOfTheNetworkItPrefers)
{
    const struct
    {
        const char* name;
        int admobFill, maxFill;
        // A preference, not a restriction: with it on and only MAX loaded, the MAX ad is still
        // shown.
        bool useAllAdmob;
        bool ready;
        const char* shown; // "admob", "max" or ""
    } cases[] = {
        {"both loaded: MAX first", 1, 1, false, true, "max"},
        {"both loaded, AdMob preferred", 1, 1, true, true, "admob"},
        {"only AdMob loaded", 1, 0, false, true, "admob"},
        {"only AdMob loaded, AdMob preferred", 1, 0, true, true, "admob"},
        {"only MAX loaded, AdMob preferred", 0, 1, true, true, "max"},
        {"nothing loaded", 0, 0, false, false, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        hub.Clear();
        AppOpenFill(c.admobFill, c.maxFill);
        auto& core = StartCore<MaxCoreMediation>(NetworkText(0, {{"ao_UseAllAdmob", c.useAllAdmob}}), AppOpenOnly);
        // Time for both SDKs to start and for their app-open loads to be answered.
        StepSeconds(2);
        EXPECT_EQ(core.IsAOReady(), c.ready);
        // Called even when nothing is ready, to show that the core then calls neither SDK's show.
        core.ShowOpenApp();
        StepFrames(2);
        EXPECT_EQ(Calls("admob", "AppOpenAd.Show"), std::string(c.shown) == "admob" ? 1u : 0u);
        EXPECT_EQ(Calls("max", "ShowAppOpen"), std::string(c.shown) == "max" ? 1u : 0u);
        // The resume status is raised once in every row, including the one with nothing loaded, so
        // it reports the attempt and not a displayed ad.
        EXPECT_EQ(hub.Units("Max.AppOpen.UpdateStatus"), std::vector<std::string>{MaxCoreMediation::StatusResume});
    }
}

// The block sits in the core and covers both networks: a loaded MAX ad is held back too once an
// AdMob app-open ad has closed.
TEST_F(MediationCoreTest, AfterAnAdmobAppOpenAdNoAppOpenIsReadyOrShownForFiveSeconds)
{
    AppOpenFill(1, 1);
    auto& core = StartCore<MaxCoreMediation>(NetworkText(0, {{"ao_UseAllAdmob", true}}), AppOpenOnly);
    StepSeconds(2);
    core.ShowOpenApp(); // AdMob's: it pauses the game until it closes
    // The time scale returns to 1 when the ad closes, which makes this the starting point for the
    // waits below.
    ASSERT_TRUE(StepUntil([&] { return engine::Time::timeScale() == 1.0f; }, 5));
    // Drops the status raised by the first show, so that a count of 0 later refers to the blocked
    // attempt alone.
    hub.Clear();

    StepSeconds(4);
    // MAX has an ad, so the refusal on the next line comes from the block and not from an empty
    // network.
    ASSERT_TRUE(core.maxMediation->IsAOReady());
    EXPECT_FALSE(core.IsAOReady());
    core.ShowOpenApp();
    // A blocked attempt ends before the status is raised, unlike an attempt that merely finds no
    // ad.
    EXPECT_EQ(hub.Count("Max.AppOpen.UpdateStatus"), 0);
    EXPECT_EQ(Calls("max", "ShowAppOpen"), 0u);
    // 4 + 1.1 = 5.1 s since the close, just past the five-second block.
    StepSeconds(1.1);
    EXPECT_TRUE(core.IsAOReady());
}

// The close handler goes to MAX without asking whether an ad is ready. With no fill, the request
// shows up as a ShowAppOpen call followed by a display failure.
TEST_F(MediationCoreTest, AfterAMaxFullScreenAdCloseTheSwitchAsksMaxForAnAppOpenAdEvenWithoutOne)
{
    const struct
    {
        const char* name;
        bool rewarded;
        bool afterAds;
    } cases[] = {
        {"interstitial, switch on", false, true},
        {"rewarded, switch on", true, true},
        {"interstitial, switch off", false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        hub.Clear();
        // No app-open ad on either network, so a readiness test in the close handler would
        // suppress the call that is expected here.
        AppOpenFill(0, 0);
        auto& core = StartCore<MaxCoreMediation>(NetworkText(0, {{"ao_ShowAfterFullScreenAds", c.afterAds}}),
                                                 mediation_test::RulesText());
        ASSERT_TRUE(StepUntil([&] { return core.IsFAReady() && core.IsRWReady(); }, 5));
        if (c.rewarded)
            AdsManager::ShowRewardVideo("Revice");
        else
            AdsManager::ShowInterstitial("mission");
        StepSeconds(3);

        EXPECT_EQ(Calls("max", "ShowAppOpen"), c.afterAds ? 1u : 0u);
        // The status tells which kind of ad was closed before the app-open request.
        const std::vector<std::string> expected = {c.rewarded ? MaxCoreMediation::StatusAfterRW
                                                              : MaxCoreMediation::StatusAfterFA};
        EXPECT_EQ(hub.Units("Max.AppOpen.UpdateStatus"), c.afterAds ? expected : std::vector<std::string>{});
        if (c.afterAds)
        {
            EXPECT_EQ(Trace().Sdk("max").Callbacks().Name("AppOpen.OnAdDisplayFailedEvent").Count(), 1u);
        }
        ExpectThreadsSound();
    }
}

// Chains two networks: closing the MAX app-open ad starts the AdMob one. The statuses must come in
// that order, resume for the first and after-app-open for the second.
TEST_F(MediationCoreTest, AfterAMaxAppOpenAdCloseTheSecondSwitchShowsTheAdmobAppOpenAd)
{
    AppOpenFill(1, 1);
    auto& core = StartCore<MaxCoreMediation>(NetworkText(0, {{"ao_ShowAfterFullScreenAds2", true}}), AppOpenOnly);
    StepSeconds(2);
    // MAX goes first because both networks have an ad and the AdMob preference is not switched on.
    core.ShowOpenApp(); // MAX's
    ASSERT_TRUE(StepUntil([&] { return Calls("admob", "AppOpenAd.Show") == 1; }, 5));

    EXPECT_EQ(Calls("max", "ShowAppOpen"), 1u);
    EXPECT_EQ(hub.Units("Max.AppOpen.UpdateStatus"),
              (std::vector<std::string>{MaxCoreMediation::StatusResume, MaxCoreMediation::StatusAfterAO}));
    EXPECT_TRUE(core.admobMediation->IsOpenAdsJustClosed()) << "the AdMob block starts with its show";
    // The AdMob ad is on screen and holds the game paused; the wait below lets it close before the
    // threads are checked.
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    ASSERT_TRUE(StepUntil([&] { return engine::Time::timeScale() == 1.0f; }, 5));
    ExpectThreadsSound();
}

// ---- Start-up ------------------------------------------------------------------------------------------------------

TEST_F(MediationCoreTest, EachCoreStartsItsFlaggedFormatsInOrderOnceItsSdkHasStarted)
{
    // Leaves out the two follow-up calls of the views, so each list holds only the calls that
    // start an SDK or a format, in the order they were made.
    const auto names = [&](const char* sdk)
    {
        std::vector<std::string> out;
        const auto calls = Trace().Sdk(sdk).Calls();
        for (const auto& e : calls.Entries())
            if (e.name != "BannerView.LoadAd" && e.name != "SetBannerExtraParameter") out.push_back(e.name);
        return out;
    };
    {
        SCOPED_TRACE("MAX core, MREC from MAX");
        StartCore<MaxCoreMediation>(NetworkText(0), mediation_test::RulesText());
        // Checked before any frame is stepped: formats must wait until the SDK reports that it has
        // started.
        EXPECT_EQ(names("max"), (std::vector<std::string>{"SetSdkKey", "InitializeSdk"}));
        StepSeconds(0.2);
        EXPECT_EQ(names("max"),
                  (std::vector<std::string>{"SetSdkKey", "InitializeSdk", "LoadInterstitial", "LoadRewarded",
                                            "LoadAppOpen", "CreateBanner", "CreateMRec"}));
        // Even with all formats enabled, the MAX core starts only the app-open format on AdMob.
        EXPECT_EQ(names("admob"), (std::vector<std::string>{"MobileAds.Initialize", "AppOpenAd.Load"}));
        const auto loads = Trace().Sdk("max").Calls().Name("LoadInterstitial");
        EXPECT_EQ(loads[0].thread, "main") << "completions run from the queue";
    }
    {
        SCOPED_TRACE("MAX core, MREC from AdMob");
        Restart();
        StartCore<MaxCoreMediation>(NetworkText(0, {{"mrec_UseAllAdmob", true}}), mediation_test::RulesText());
        StepSeconds(0.2);
        // The switch removes the MREC from the MAX start-up, yet AdMob gets no view either, since
        // its MREC is not created until it is shown.
        EXPECT_EQ(Calls("max", "CreateMRec"), 0u);
        EXPECT_EQ(names("admob"), (std::vector<std::string>{"MobileAds.Initialize", "AppOpenAd.Load"}));
    }
    {
        SCOPED_TRACE("AdMob core");
        Restart();
        StartCore<AdmobCoreMediation>(NetworkText(1), mediation_test::RulesText());
        StepSeconds(0.2);
        EXPECT_EQ(names("admob"), (std::vector<std::string>{"MobileAds.Initialize", "InterstitialAd.Load",
                                                            "RewardedAd.Load", "AppOpenAd.Load", "BannerView.Create"}));
        // The AdMob core does not touch the MAX SDK at all, not even to set its key.
        EXPECT_TRUE(Trace().Sdk("max").Calls().Empty());
    }
}

// Replacing the adapters would leave callbacks and loaded ads with the old objects, so a second
// setup is ignored as a whole, its switches included.
TEST_F(MediationCoreTest, ASecondInitStatsKeepsTheAdaptersOfTheFirst)
{
    auto& core = StartCore<MaxCoreMediation>(NetworkText(0), AppOpenOnly);
    const auto max = core.maxMediation;
    const auto admob = core.admobMediation;
    // Differs from the first setup in the AdMob preference, so the last check can tell whether any
    // of it was applied.
    const auto other = JsonTool::DeserializeObject<NetworkInfor>(NetworkText(0, {{"ao_UseAllAdmob", true}}).dump());
    ASSERT_TRUE(other.has_value());
    core.InitStats(*other);
    EXPECT_EQ(core.maxMediation, max);
    EXPECT_EQ(core.admobMediation, admob);
    EXPECT_EQ(MaxMediation::Ins(), max);
    EXPECT_EQ(AdmobMediation::Ins(), admob);
    EXPECT_FALSE(core.AO_isUseAllAdmob);
}

TEST_F(MediationCoreTest, WithoutTheSettingsAssetTheAdmobAppOpenIdIsEmptyAndNeverLoads)
{
    // Has to come before the core starts, as the app-open id is taken from the settings asset
    // during setup.
    RemoveSettings();
    auto& core = StartCore<AdmobCoreMediation>(NetworkText(1), AppOpenOnly);
    StepSeconds(2);
    EXPECT_EQ(core.admobMediation->idAO, "");
    EXPECT_EQ(Calls("admob", "AppOpenAd.Load"), 0u);
    EXPECT_FALSE(core.IsAOReady());
    // Logged once, although the format was both started and asked for readiness.
    EXPECT_EQ(log().Count("[Mediation] settings asset \"Configs SO\" is missing: no AdMob app-open unit"), 1);
}

// ---- Banner and MREC -----------------------------------------------------------------------------------------------

TEST_F(MediationCoreTest, TheAdmobBannerIsReadyWheneverItHasAUnitId)
{
    for (const char* id : {"", Unit::AdmobBN})
    {
        SCOPED_TRACE(id);
        Restart();
        nlohmann::json network = NetworkText(1);
        // Only the banner id changes between the passes, so a different answer can come from
        // nothing else.
        network["admobInforIns"]["idBN"] = id;
        auto& core = StartCore<AdmobCoreMediation>(network, AppOpenOnly);
        EXPECT_EQ(core.IsBNReady(), *id != '\0');
        // No banner load has been requested at this point, so readiness says that a unit exists,
        // not that an ad is loaded.
        EXPECT_EQ(Calls("admob", "BannerView.LoadAd"), 0u);
    }
}

// Show, hide and destroy must all go to the network the switch selects; a call to the other one
// would leave the visible view untouched.
TEST_F(MediationCoreTest, TheMaxCoreTakesTheMrecFromAdmobWhenTheSwitchSaysSo)
{
    engine::Screen::SetResolution(1080, 1920);
    for (const bool fromAdmob : {true, false})
    {
        SCOPED_TRACE(fromAdmob ? "AdMob MREC" : "MAX MREC");
        Restart();
        auto& core = StartCore<MaxCoreMediation>(NetworkText(0, {{"mrec_UseAllAdmob", fromAdmob}}),
                                                 {{"mrec", {{"isEnable", true}}}});
        // Asked before any frame is stepped, when MAX cannot have loaded its view yet.
        EXPECT_EQ(core.IsMRECReady(), fromAdmob) << "AdMob's MREC is ready by its id alone";
        StepSeconds(1);
        EXPECT_TRUE(core.IsMRECReady());
        engine::SceneObject& target = Make("Target");
        // The centre of the 1080 x 1920 screen set above.
        target.transform().SetPosition({540, 960, 0});
        core.ShowMrec(target);
        core.HiddenMrec();
        core.DestroyMrec();
        // AdMob's view is created by the show call, while the MAX one was created at start-up and
        // is only shown here.
        EXPECT_EQ(Calls("admob", "BannerView.Create"), fromAdmob ? 1u : 0u);
        EXPECT_EQ(Calls("max", "CreateMRec"), fromAdmob ? 0u : 1u);
        // For MAX the sum is one show plus one destroy.
        EXPECT_EQ(Calls("max", "ShowMRec") + Calls("max", "DestroyMRec"), fromAdmob ? 0u : 2u);
        EXPECT_EQ(Calls("admob", "BannerView.Destroy"), fromAdmob ? 1u : 0u);
    }
}

} // namespace
