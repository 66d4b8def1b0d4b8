/*
 * Checks how the facade starts its mediation core and how the rewarded, banner, MREC and native
 * calls pass through it. Tests write a settings asset, build the facade, then compare the call
 * strings recorded by two fake cores and the texts in the status log. The settings have to be
 * written before the facade is built, and tests with several cases restart the world between them
 * because mediation starts once per launch. The second suite clears the start-up calls first, so
 * its comparisons see just the calls under test.
 */
#include "game/TarnLib/NET/AdsManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/TarnLib/Common/Tarn_SETUP.h"
#include "game/TarnLib/NET/NetConfigsSO.h"
#include "tests/game/TarnLib/NET/AdsTestSupport.h"

#include <string>
#include <vector>

namespace
{

using Tarn_Library::NET::AdsManager;
using Strings = std::vector<std::string>;

// Switches on six sections, though the recorded InitializeMediation call has five flags: native is
// not among them and is queried through IsNativeAble instead.
constexpr const char* AllFormats = R"({"interstitial": {"isEnable": true}, "rewarded": {"isEnable": true},
    "banner": {"isEnable": true}, "openApp": {"isEnable": true}, "mrec": {"isEnable": true},
    "native": {"isEnable": true}})";

class AdsManagerStartUp : public ads_test::AdsWorld
{
};

// Each row compares the chosen fake's complete call list, so InitStats has to come before
// InitializeMediation and nothing else may be called. The other fake must stay untouched.
TEST_F(AdsManagerStartUp, AwakeModeStartsTheCoreOfTheTypeWithTheEnabledFormats)
{
    const struct
    {
        const char* name;
        const char* network;
        const char* rules;
        // Extra settings laid over the Awake defaults; {} here gives a null JSON value, not an
        // empty object.
        nlohmann::json manual;
        bool usesAdmob;
        // The flags stand for interstitial first, rewarded second and banner fourth, with app open
        // and MREC in the third and fifth places. Interstitial and banner alone give (1,0,0,1,0).
        // A format needs its rule on and its manual switch off, so making interstitial, app open
        // and MREC manual gives (0,1,0,1,0).
        const char* init;
    } cases[] = {
        {"MAX core when the key is absent", "{}", AllFormats, {}, false, "InitializeMediation(1,1,1,1,1)"},
        {"AdMob core", R"({"typeMediation": 1})", AllFormats, {}, true, "InitializeMediation(1,1,1,1,1)"},
        {"disabled formats stay out",
         R"({"typeMediation": 0})",
         R"({"interstitial": {"isEnable": true}, "banner": {"isEnable": true}})",
         {},
         false,
         "InitializeMediation(1,0,0,1,0)"},
        {"manual formats stay out",
         R"({"typeMediation": 1})",
         AllFormats,
         {{"IsInitFAManually", true}, {"IsInitAOManually", true}, {"IsInitMRECManually", true}},
         true,
         "InitializeMediation(0,1,0,1,0)"},
        {"unparsable rules: every format off", "{}", "{not json", {}, false, "InitializeMediation(0,0,0,0,0)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        nlohmann::json settings = AwakeSettings(c.network, c.rules);
        // The guard is needed because update throws when its argument is null, as it is in rows
        // without manual switches.
        if (c.manual.is_object()) settings.update(c.manual);
        WriteSettings(settings);
        AdsManager& facade = BuildFacade();
        ads_test::FakeCore* chosen = c.usesAdmob ? static_cast<ads_test::FakeCore*>(admobCore) : maxCore;
        ads_test::FakeCore* other = c.usesAdmob ? static_cast<ads_test::FakeCore*>(maxCore) : admobCore;
        EXPECT_EQ(chosen->calls, (Strings{"InitStats", c.init}));
        EXPECT_TRUE(other->calls.empty());
        EXPECT_EQ(facade.AdsCoreIns(), chosen);
        EXPECT_TRUE(facade.isCallInitMediation);
        // The core receives the mediation type through its statistics set-up; it must agree with
        // the record the facade itself reads.
        EXPECT_EQ(chosen->statsTypeMediation, facade.NetInfor().TypeMediation());
    }
}

// With SetupAdType 1 or 2 the facade neither applies the texts in its settings nor starts a core.
// The caller supplies both texts and then starts mediation.
TEST_F(AdsManagerStartUp, OtherModesWaitForTheirCaller)
{
    for (const int mode : {1, 2})
    {
        SCOPED_TRACE(mode);
        Restart();
        // These texts would select the MAX fake. The caller later passes type 1, so calls on the
        // AdMob fake prove that the caller's text was used.
        nlohmann::json settings = AwakeSettings("{}", AllFormats);
        settings["SetupAdType"] = mode;
        WriteSettings(settings);
        AdsManager& facade = BuildFacade();
        // Frames are stepped to show that no later update starts the core either.
        StepFrames(2);
        EXPECT_TRUE(maxCore->calls.empty());
        EXPECT_EQ(facade.AdsCoreIns(), nullptr);
        EXPECT_FALSE(facade.AdsConfig().Interstitial().IsEnable()) << "no text is applied before the caller's";

        AdsManager::InitDataNetwork(R"({"typeMediation": 1})");
        AdsManager::InitAdsConfig(AllFormats);
        // Must follow both texts: the core is picked from the network record and the format flags
        // come from the rules at this moment.
        AdsManager::InitMediation();
        EXPECT_EQ(admobCore->calls, (Strings{"InitStats", "InitializeMediation(1,1,1,1,1)"}));
    }
}

// The facade has already started in Awake, so neither later InitMediation call may reach a core,
// even after the records have been replaced with ones that name the other core.
TEST_F(AdsManagerStartUp, MediationStartsOncePerLaunch)
{
    WriteSettings(AwakeSettings("{}", AllFormats));
    AdsManager& facade = BuildFacade();
    AdsManager::InitMediation();
    AdsManager::InitDataNetwork(R"({"typeMediation": 1})");
    AdsManager::InitAdsConfig(R"({"rewarded": {"isEnable": true}})");
    AdsManager::InitMediation();
    // InitStats and InitializeMediation both match "Init", so 2 means a single start.
    EXPECT_EQ(maxCore->Count("Init"), 2);
    EXPECT_TRUE(admobCore->calls.empty());
    // The facade's own reads follow the new records; the core keeps what it copied.
    EXPECT_EQ(facade.NetInfor().TypeMediation(), 1);
    EXPECT_FALSE(facade.AdsConfig().Interstitial().IsEnable());
    EXPECT_EQ(facade.AdsCoreIns(), maxCore);
}

// The facade's statics belong to its run: the next engine in the process starts without the last run's
// placements, waiting callbacks or switches.
TEST_F(AdsManagerStartUp, ARunsPlacementsAndCallbacksEndWithIt)
{
    WriteSettings(AwakeSettings("{}", AllFormats));
    BuildFacade();
    AdsManager::ScreenName = "select_age";
    AdsManager::LastInterstitialPos = "mission";
    AdsManager::LastRewardedPos = "Revice";
    AdsManager::LastAppOpenPos = "open_app";
    AdsManager::SetIgnoreReward(true);
    int ran = 0;
    // Left waiting on purpose: no frame is stepped before the restart, so the run ends with this
    // callback still queued.
    AdsManager::AdsEnqueueCallback([&] { ++ran; });
    Restart();
    // Joining the four placements tests them together: one leftover name makes the result
    // non-empty.
    EXPECT_EQ(AdsManager::ScreenName + AdsManager::LastInterstitialPos + AdsManager::LastRewardedPos +
                  AdsManager::LastAppOpenPos,
              "");
    EXPECT_FALSE(AdsManager::ignoreReward());
    // Draining by hand tells an emptied queue from one that merely had no frame to run in: a
    // surviving action would be counted here and would raise ran.
    EXPECT_EQ(AdsManager::AdsThreadCallback.RunAll(), 0u);
    EXPECT_EQ(ran, 0);
}

// The world normally works with fakes found by class name. This test restores the default names
// and places the real core components in the scene, to check that type 0 and type 1 find the right
// one.
TEST_F(AdsManagerStartUp, TheDefaultClassNamesPickTheRealCores)
{
    AdsManager::ResetCoreClassNames();
    for (const int type : {0, 1})
    {
        SCOPED_TRACE(type);
        Restart();
        // Empty rules leave every format off, so the real cores are asked to start without an ad
        // format.
        WriteSettings(AwakeSettings(R"({"typeMediation": )" + std::to_string(type) + "}", "{}"));
        AdsManager& facade = BuildFacade({"MaxCoreMediation", "AdmobCoreMediation"});
        ASSERT_NE(facade.AdsCoreIns(), nullptr);
        EXPECT_EQ(facade.AdsCoreIns()->typeName(), type == 0 ? "MaxCoreMediation" : "AdmobCoreMediation");
    }
}

// IsMediationManually blocks the start in Awake and the explicit InitMediation call alike. With no
// core chosen, readiness is false even though the rules enable interstitials.
TEST_F(AdsManagerStartUp, ManualMediationNeverPicksACore)
{
    nlohmann::json settings = AwakeSettings("{}", AllFormats);
    settings["IsMediationManually"] = true;
    WriteSettings(settings);
    AdsManager& facade = BuildFacade();
    AdsManager::InitMediation();
    EXPECT_TRUE(maxCore->calls.empty());
    EXPECT_FALSE(facade.isCallInitMediation);
    EXPECT_FALSE(AdsManager::IsInterstitialReady());
}

// Type 7 matches neither core. The start still counts as made, so isCallInitMediation is true
// while AdsCoreIns is null, and each call below has to cope with that pair of states.
TEST_F(AdsManagerStartUp, NoCoreForTheTypeReportsTheCoreMissingEverywhere)
{
    WriteSettings(AwakeSettings(R"({"typeMediation": 7})", AllFormats));
    AdsManager& facade = BuildFacade();
    EXPECT_TRUE(facade.isCallInitMediation);
    EXPECT_EQ(facade.AdsCoreIns(), nullptr);
    EXPECT_TRUE(maxCore->calls.empty() && admobCore->calls.empty());

    EXPECT_FALSE(AdsManager::IsRewardedReady());
    EXPECT_EQ(status.rw, Strings{"AdsCore null"});
    // Returns false and drops the continuation; running it would give a reward for an ad nobody
    // saw.
    EXPECT_FALSE(AdsManager::ShowRewardVideo("Revice", [] { FAIL() << "no reward without a core"; }));
    EXPECT_FALSE(AdsManager::IsOpenAppReady());
    EXPECT_EQ(status.ao, Strings{"AdsCore null"});
    // Without a core the size is zero rather than the 300 by 250 the fake reports when one is
    // present.
    EXPECT_EQ(AdsManager::GetSizeMrec(), engine::Vector2(0, 0));
    AdsManager::ShowBanner();
    EXPECT_EQ(status.bn, (Strings{"AdsCore null", "AdsCore null"}));
}

// No settings are written before the facade is built, which is what makes the asset missing. The
// facade logs it and skips its own start, but requests must still answer.
TEST_F(AdsManagerStartUp, MissingSettingsAssetKeepsTheAdsStopped)
{
    AdsManager& facade = BuildFacade();
    EXPECT_TRUE(log().Contains("\"Configs SO\" is missing"));
    EXPECT_FALSE(facade.isCallInitMediation);
    int done = 0;
    AdsManager::ShowInterstitial("mission", [&] { ++done; });
    // The refusal runs done at once, so a game without ad settings keeps moving.
    EXPECT_EQ(done, 1);
    EXPECT_EQ(status.fa, Strings{"Request mission => Set off"});
    AdsManager::InitInterstitialManually();
    EXPECT_EQ(status.fa.back(), "Reject init FA manually, please check setup");
    // The facade's own start is skipped, yet a caller may still start it on the creation defaults.
    AdsManager::InitMediation();
    // The defaults pick the MAX fake and enable no format, hence five zeros.
    EXPECT_EQ(maxCore->calls, (Strings{"InitStats", "InitializeMediation(0,0,0,0,0)"}));
}

// No facade is built here, so each static call meets a null instance.
TEST_F(AdsManagerStartUp, StaticCallsWithoutAFacadeDoNothingButLog)
{
    AdsManager::InitDataNetwork("{}");
    AdsManager::InitAdsConfig("{}");
    AdsManager::InitMediation();
    // Counted before the show and query calls below, so the 3 stands for the three start-up calls
    // alone.
    EXPECT_EQ(log().Count("no AdsManager in the scene"), 3);
    int done = 0;
    AdsManager::ShowInterstitial("mission", [&] { ++done; });
    // The caller's continuation runs even with no facade, as it does for other refusals.
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(AdsManager::ShowRewardVideo("Revice"));
    EXPECT_FALSE(AdsManager::IsMrecReady());
    EXPECT_FALSE(AdsManager::IsNativeAble());
    EXPECT_FALSE(AdsManager::GetNativeInfo("loading").first.has_value());
}

// The first facade moves to the persistent scene and stays the instance. The single InitStats call
// shows that the second one never started the core again before it was removed.
TEST_F(AdsManagerStartUp, ASecondFacadeRemovesItselfAndTheFirstPersists)
{
    WriteSettings(AwakeSettings("{}", AllFormats));
    AdsManager& first = BuildFacade();
    engine::SceneObject& other = Make("Second");
    other.AddComponent<AdsManager>();
    StepFrames(1);
    EXPECT_EQ(AdsManager::Ins(), &first);
    EXPECT_EQ(engine::FindAll<AdsManager>().size(), 1u);
    EXPECT_EQ(first.gameObject().scene(), &engine().persistentScene());
    EXPECT_EQ(maxCore->Count("InitStats"), 1);
}

// The facade sets the engine log from the debug flag, which is off when no set-up object exists.
TEST_F(AdsManagerStartUp, EngineLogFollowsTheDebugFlagOnTheFirstFrame)
{
    WriteSettings(AwakeSettings("{}", "{}"));
    // Switched on first, so that finding it off after one frame proves the facade changed it.
    engine::Log::SetEnabled(true);
    BuildFacade();
    StepFrames(1);
    EXPECT_FALSE(engine::Log::Enabled());

    Restart();
    engine::SceneObject& setupObject = Make("Setup");
    // The object is inactive while the component is added, so isDebug is already set by the time
    // activation wakes it.
    setupObject.SetActive(false);
    setupObject.AddComponent<Tarn_Library::Common::Tarn_SETUP>().isDebug = true;
    setupObject.SetActive(true);
    BuildFacade();
    StepFrames(1);
    // The expected value comes from IsDebug instead of a fixed true, so the test follows whatever
    // the build makes of the flag.
    EXPECT_EQ(engine::Log::Enabled(), Tarn_Library::Common::Tarn_SETUP::IsDebug());
}

// Runs the same start twice, first without and then with the debug flag. The texts may appear just
// in the second run, and even there with their unit ids masked.
TEST_F(AdsManagerStartUp, ConfigurationTextsReachTheLogOnlyInDebugAndNeverTheirUnitIds)
{
    // Holds a filled id, an empty id and one nested inside an array of objects, so the masking has
    // to walk the whole tree and not just the top level.
    const std::string network = R"({"typeMediation": 0, "maxInforIns": {"idFA": "secret-fa-unit", "idRW": ""},
        "admobInforIns": {"nativeInfos": [{"idAllPrice": "secret-native-unit"}]}})";
    WriteSettings(AwakeSettings(network, R"({"banner": {"isEnable": true}})"));
    BuildFacade();
    EXPECT_FALSE(log().Contains("dataNetwork:"));
    EXPECT_FALSE(log().Contains("ads_config:"));

    Restart();
    engine::SceneObject& setupObject = Make("Setup");
    setupObject.SetActive(false);
    setupObject.AddComponent<Tarn_Library::Common::Tarn_SETUP>().isDebug = true;
    setupObject.SetActive(true);
    BuildFacade();
#ifndef ZK_RELEASE
    // A filled id turns into "***" while an empty one stays empty, so the log still tells whether
    // a unit was configured without revealing it.
    EXPECT_TRUE(log().Contains(R"("idFA":"***")"));
    EXPECT_TRUE(log().Contains(R"("idRW":"")"));
    EXPECT_TRUE(log().Contains(R"(ads_config: {"banner": {"isEnable": true}})"));
#else
    EXPECT_FALSE(log().Contains("dataNetwork:"));
#endif
    // Checked in both build kinds, outside the conditional block.
    EXPECT_FALSE(log().Contains("secret-fa-unit"));
    EXPECT_FALSE(log().Contains("secret-native-unit"));

    // A hostile text never reaches the masking walk deeper than the parse allows.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    // The text is 200000 + 200000 = 400000 bytes of brackets. It is refused as JSON, and a debug
    // build logs its size in place of its content.
    AdsManager::InitDataNetwork(deep);
#ifndef ZK_RELEASE
    EXPECT_TRUE(log().Contains("dataNetwork: (400000 bytes, not JSON)"));
#endif
}

// Suite for calls made after a normal start on the MAX fake.
class AdsManagerFormats : public ads_test::AdsWorld
{
protected:
    // Builds a started facade from the given rules, with extra settings laid over the defaults.
    // The default extra is a null JSON value, which the guard keeps away from update. Use it once
    // per run, after Restart if a facade already exists.
    AdsManager& Facade(const char* rules = AllFormats, const nlohmann::json& extra = {})
    {
        nlohmann::json settings = AwakeSettings("{}", rules);
        if (extra.is_object()) settings.update(extra);
        WriteSettings(settings);
        AdsManager& facade = BuildFacade();
        // Drops the start-up entries so that a test can compare the complete call list with what
        // it did itself.
        maxCore->calls.clear();
        return facade;
    }
};

// A show that is accepted stores its continuation and returns true; the continuation runs on a
// later frame, once a reward is reported. As with interstitials there is one slot, so the second
// show replaces "first" for good.
TEST_F(AdsManagerFormats, RewardedShowsHandsTheContinuationToTheDrain)
{
    AdsManager& facade = Facade();
    std::vector<std::string> ran;

    EXPECT_FALSE(AdsManager::ShowRewardVideo("Revice", [&] { ran.push_back("not ready"); }));
    EXPECT_EQ(status.rw, Strings{"Rewarded is not ready"});

    maxCore->rwReady = true;
    EXPECT_TRUE(AdsManager::ShowRewardVideo("try_hero", [&] { ran.push_back("first"); }));
    EXPECT_TRUE(AdsManager::ShowRewardVideo("Revice", [&] { ran.push_back("second"); }));
    EXPECT_EQ(AdsManager::LastRewardedPos, "Revice");
    EXPECT_EQ(maxCore->Count("ShowRewarded"), 2);
    StepFrames(3);
    EXPECT_TRUE(ran.empty()) << "closed without a reward: the continuation stays pending";

    // Stands for the adapter reporting an earned reward. The frame clears the flag and empties the
    // slot, so raising the flag again below runs nothing.
    facade.isGetReward = true;
    StepFrames(1);
    EXPECT_EQ(ran, Strings{"second"});
    EXPECT_FALSE(facade.isGetReward);
    facade.isGetReward = true;
    StepFrames(1);
    EXPECT_EQ(ran, Strings{"second"});
}

// Rewarded ads are off in the rules, so a grant can come from the debug switch alone. In debug
// builds the continuation runs inside the call, before any frame, and the core is never asked.
TEST_F(AdsManagerFormats, TheRewardDebugSwitchGrantsAtOnceWithoutAnAd)
{
    Facade(R"({"rewarded": {"isEnable": false}})");
    AdsManager::SetIgnoreReward(true);
    int rewarded = 0;
#ifdef ZK_RELEASE
    // Release builds refuse the switch: the request runs as any other, and rewarded ads are off.
    EXPECT_FALSE(AdsManager::ShowRewardVideo("Revice", [&] { ++rewarded; }));
    EXPECT_EQ(rewarded, 0);
    EXPECT_TRUE(log().Contains("ignoreReward is a debug switch; it stays off in release builds"));
    EXPECT_FALSE(AdsManager::IsRewardedReady());
    AdsManager::SetIgnoreInterstitial(true);
    EXPECT_TRUE(log().Contains("ignoreInterstitial is a debug switch; it stays off in release builds"));
#else
    EXPECT_TRUE(AdsManager::ShowRewardVideo("Revice", [&] { ++rewarded; }));
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(status.rw, Strings{"Request Revice => Ignore by script editor"});
    EXPECT_TRUE(maxCore->calls.empty());
    EXPECT_TRUE(AdsManager::IsRewardedReady());
    // The rules have no interstitial section, so true here is the switch's doing and not a ready
    // ad.
    AdsManager::SetIgnoreInterstitial(true);
    EXPECT_TRUE(AdsManager::IsInterstitialReady());
#endif
}

// The first half turns both formats off and expects the show, hide and destroy calls to stop at
// the facade. The second half repeats them with everything on and expects each to reach the core
// in order.
TEST_F(AdsManagerFormats, BannerAndMrecCallsForwardOnlyWhileEnabled)
{
    Facade(R"({"banner": {"isEnable": false}, "mrec": {"isEnable": false}})");
    engine::SceneObject& spot = Make("Spot");
    AdsManager::ShowBanner();
    AdsManager::HideBanner();
    AdsManager::DestroyBanner();
    AdsManager::ShowMrec(spot);
    AdsManager::ShowMrec(spot, nullptr);
    AdsManager::HideMrec();
    AdsManager::DestroyMrec();
    // The fake claims to be ready, so the false below can come only from the rules.
    maxCore->mrecReady = true;
    EXPECT_FALSE(AdsManager::IsMrecReady());
    AdsManager::UpdatePos(spot); // no enable test
    EXPECT_EQ(maxCore->calls, Strings{"UpdateMrecPos1:Spot"});
    // A disabled banner is skipped silently, unlike a refused interstitial, which raises a status.
    EXPECT_TRUE(status.bn.empty());

    Restart();
    Facade();
    engine::SceneObject& target = Make("Target");
    maxCore->mrecReady = true;
    AdsManager::ShowBanner();
    AdsManager::HideBanner();
    AdsManager::DestroyBanner();
    AdsManager::ShowMrec(target);
    // The digit in the recorded name tells the overloads apart: 1 for the call with the target
    // alone, 2 for the call with a second argument. Passing nullptr still selects the second.
    AdsManager::ShowMrec(target, nullptr);
    AdsManager::UpdatePos(target, nullptr);
    AdsManager::HideMrec();
    AdsManager::DestroyMrec();
    EXPECT_TRUE(AdsManager::IsMrecReady());
    EXPECT_EQ(AdsManager::GetSizeMrec(), engine::Vector2(300, 250));
    EXPECT_EQ(maxCore->calls, (Strings{"ShowBanner", "HiddenBanner", "DestroyBanner", "ShowMrec1:Target",
                                       "ShowMrec2:Target", "UpdateMrecPos2:Target", "HiddenMrec", "DestroyMrec"}));
}

// Runs the same four steps for five formats. The first three steps each break one condition
// (manual switch, format rule, core), and the last one breaks none and must reach the core once.
TEST_F(AdsManagerFormats, ManualStartsCheckSwitchThenFormatThenCore)
{
    struct Format
    {
        void (*start)();
        const char* manualKey;
        const char* rulesKey;
        // A pointer to member names the status list in which this format reports, so one loop can
        // check them all.
        std::vector<std::string> ads_test::StatusLog::*status;
        const char* name;
        const char* coreCall;
    };
    const Format formats[] = {
        {&AdsManager::InitInterstitialManually, "IsInitFAManually", "interstitial", &ads_test::StatusLog::fa, "FA",
         "InitializeFAAds"},
        {&AdsManager::InitRewardManually, "IsInitRWManually", "rewarded", &ads_test::StatusLog::rw, "RW",
         "InitializeRWAds"},
        {&AdsManager::InitBannerManually, "IsInitBNManually", "banner", &ads_test::StatusLog::bn, "BN",
         "InitializeBNAds"},
        {&AdsManager::InitMrecManually, "IsInitMRECManually", "mrec", &ads_test::StatusLog::mrec, "MREC",
         "InitializeMRECAds"},
        {&AdsManager::InitAppOpenManually, "IsInitAOManually", "openApp", &ads_test::StatusLog::ao, "AO",
         "InitializeAOAds"},
    };
    for (const Format& f : formats)
    {
        SCOPED_TRACE(f.name);
        const std::string name = f.name;
        const nlohmann::json on = {{f.rulesKey, {{"isEnable", true}}}};
        const nlohmann::json off = {{f.rulesKey, {{"isEnable", false}}}};
        // The texts are built from the format name: for "FA" the second step expects "Reject init
        // FA manually, FA is not enable". An empty text stands for success.
        const struct
        {
            nlohmann::json rules;
            bool manual;
            const char* network;
            std::string text;
        } steps[] = {
            {on, false, "{}", "Reject init " + name + " manually, please check setup"},
            {off, true, "{}", "Reject init " + name + " manually, " + name + " is not enable"},
            {on, true, R"({"typeMediation": 5})", "AdsCore null"},
            {on, true, "{}", ""},
        };
        for (const auto& s : steps)
        {
            Restart();
            status.Clear();
            nlohmann::json settings = AwakeSettings(s.network, s.rules.dump());
            settings[f.manualKey] = s.manual;
            WriteSettings(settings);
            BuildFacade();
            // Taken after the facade has started, so the difference below counts just the call
            // made by the manual start.
            const int before = maxCore->Count(f.coreCall);
            f.start();
            const auto& raised = status.*(f.status);
            EXPECT_EQ(raised, s.text.empty() ? Strings{} : Strings{s.text});
            EXPECT_EQ(maxCore->Count(f.coreCall) - before, s.text.empty() ? 1 : 0);
        }
    }
}

// The position's index in the rules selects the unit record. "loading" is at 0 and gets u0, "test"
// is at 1 and gets u1. The second "loading" is never reached, since the first match wins: the
// reload time is 30, not 99.
TEST_F(AdsManagerFormats, NativeInfoPairsUnitsAndRulesByIndex)
{
    WriteSettings(AwakeSettings(R"({"admobInforIns": {"nativeInfos": [{"idAllPrice": "u0"}, {"idAllPrice": "u1"}]}})",
                                R"({"native": {"isEnable": true, "posInfos": [
                                    {"pos": "loading", "isEnable": true, "reloadTime": 30},
                                    {"pos": "test", "reloadTime": 5}, {"pos": "loading", "reloadTime": 99},
                                    {"pos": "extra"}]}})"));
    BuildFacade();
    EXPECT_TRUE(AdsManager::IsNativeAble());
    const auto loading = AdsManager::GetNativeInfo("loading");
    ASSERT_TRUE(loading.first && loading.second);
    EXPECT_EQ(loading.first->IdAllPrice(), "u0");
    EXPECT_EQ(loading.second->ReloadTime(), 30);
    // This entry has no isEnable key and is still returned, so a caller has to look at the rule
    // itself.
    EXPECT_EQ(AdsManager::GetNativeInfo("test").first->IdAllPrice(), "u1");
    const auto extra = AdsManager::GetNativeInfo("extra"); // index 3 has no unit record
    // A rule without a unit gives an empty pair instead of half a result. The name test is also
    // case-sensitive, as the next check shows.
    EXPECT_FALSE(extra.first || extra.second);
    EXPECT_FALSE(AdsManager::GetNativeInfo("LOADING").first);
}

} // namespace
