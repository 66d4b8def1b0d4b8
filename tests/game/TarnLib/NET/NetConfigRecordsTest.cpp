/*
 * Feeds JSON texts through the shared deserializer into two configuration records, NetworkInfor
 * and StructAdsConfig, and checks the values that come out. The cases run from text that yields no
 * record at all, through an empty object and full texts, to keys in another case and values of the
 * wrong type, which cost only the field concerned. The last test builds records through
 * CreateDefault() and a constructor instead, because those start from other values than a missing
 * key gives. Each test parses its own text, so no record is shared between tests.
 */
#include "game/TarnLib/Common/JsonTool.h"
#include "game/TarnLib/NET/NetworkInfor.h"
#include "game/TarnLib/NET/StructAdsConfig.h"
#include "tests/testkit/TestWorld.h"

#include <optional>
#include <string>

namespace
{

using Tarn_Library::Common::JsonTool;
using namespace Tarn_Library::NET;

// An empty optional means the text held no object. Most callers unwrap with value(), which throws
// on an empty optional, so an unexpected parse failure ends the test there.
std::optional<NetworkInfor> Network(const std::string& json)
{
    return JsonTool::DeserializeObject<NetworkInfor>(json);
}
std::optional<StructAdsConfig> Rules(const std::string& json)
{
    return JsonTool::DeserializeObject<StructAdsConfig>(json);
}

class NetConfigRecords : public zk::testkit::TestWorld
{
};

TEST_F(NetConfigRecords, TextsThatHoldNoObjectGiveNoRecord)
{
    // Some of these are not valid JSON, such as the object with a trailing comma; others are valid
    // but have an array, a number, null or a string at the root. Both kinds must give an empty
    // optional, not a record full of defaults.
    for (const char* text : {"", "   ", "{", "{\"typeMediation\": 1,}", "[1, 2]", "7", "null", "\"text\""})
    {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Network(text).has_value());
        EXPECT_FALSE(Rules(text).has_value());
    }
}

TEST_F(NetConfigRecords, EmptyObjectKeepsEveryCreationDefault)
{
    const NetworkInfor net = Network("{}").value();
    EXPECT_EQ(net.TypeMediation(), 0);
    EXPECT_EQ(net.MaxInforIns().IdFA(), "");
    EXPECT_TRUE(net.AdmobInforIns().NativeInfos().empty());
    EXPECT_FALSE(net.Type0().AO_UseAllAdmob());

    const StructAdsConfig rules = Rules("{}").value();
    EXPECT_FALSE(rules.Interstitial().IsEnable());
    EXPECT_TRUE(rules.Interstitial().PosInfos().empty());
    EXPECT_FALSE(rules.Interstitial().BreakAd().IsUse());
    EXPECT_FALSE(rules.Rewarded().IsEnable());
    EXPECT_FALSE(rules.Banner().IsEnable());
    EXPECT_FALSE(rules.Banner().IsAutoShow());
    // The default that is not simply false, zero or empty: a missing pos must read as
    // BottomCenter.
    EXPECT_EQ(rules.Banner().Pos(), BannerPosition::BottomCenter);
    EXPECT_FALSE(rules.OpenApp().IsShowWhenResume());
    EXPECT_FALSE(rules.Mrec().IsEnable());
    EXPECT_FALSE(rules.Native().IsEnable());
}

TEST_F(NetConfigRecords, FullNetworkTextFillsEveryField)
{
    // The first native entry omits two prices and the second omits isUseAllPrice, so the list also
    // shows that every element falls back to defaults on its own.
    const NetworkInfor net = Network(R"({
        "typeMediation": 1,
        "maxInforIns": {"idOA": "m-ao", "idFA": "m-fa", "idRW": "m-rw", "idBN": "m-bn", "idMREC": "m-mrec"},
        "admobInforIns": {"idFA": "a-fa", "idRW": "a-rw", "idBN": "a-bn", "idMREC": "a-mrec",
                          "nativeInfos": [{"isUseAllPrice": true, "idAllPrice": "all"},
                                          {"idAllPrice": "x", "idMediumPrice": "mid", "idHighPrice": "high"}]},
        "type0": {"ao_UseAllAdmob": true, "ao_ShowAfterFullScreenAds": true, "ao_ShowAfterFullScreenAds2": true,
                  "mrec_UseAllAdmob": true},
        "type1": {"mrec_UseAllMax": true}})")
                                 .value();
    EXPECT_EQ(net.TypeMediation(), 1);
    const auto& max = net.MaxInforIns();
    // Joining the ids lets one comparison cover five getters. The values all differ, so two
    // swapped fields would change the result: "m-ao", then "m-fa", and so on, gives "m-aom-fa...".
    EXPECT_EQ(max.IdOA() + max.IdFA() + max.IdRW() + max.IdBN() + max.IdMREC(), "m-aom-fam-rwm-bnm-mrec");
    const auto& admob = net.AdmobInforIns();
    EXPECT_EQ(admob.IdFA() + admob.IdRW() + admob.IdBN() + admob.IdMREC(), "a-faa-rwa-bna-mrec");
    // Stops the test before the indexing below can run past the end of a short list.
    ASSERT_EQ(admob.NativeInfos().size(), 2u);
    EXPECT_TRUE(admob.NativeInfos()[0].IsUseAllPrice());
    EXPECT_EQ(admob.NativeInfos()[0].IdAllPrice(), "all");
    EXPECT_EQ(admob.NativeInfos()[0].IdMediumPrice(), "");
    EXPECT_FALSE(admob.NativeInfos()[1].IsUseAllPrice());
    EXPECT_EQ(admob.NativeInfos()[1].IdMediumPrice(), "mid");
    EXPECT_EQ(admob.NativeInfos()[1].IdHighPrice(), "high");
    EXPECT_TRUE(net.Type0().AO_UseAllAdmob());
    EXPECT_TRUE(net.Type0().AO_ShowAfterFullScreenAds());
    EXPECT_TRUE(net.Type0().AO_ShowAfterFullScreenAds2());
    EXPECT_TRUE(net.Type0().MRec_UseAllAdmob());
    EXPECT_TRUE(net.Type1().MRec_UseAllMax());
}

TEST_F(NetConfigRecords, FullRulesTextFillsEveryField)
{
    const StructAdsConfig rules = Rules(R"({
        "interstitial": {"isEnable": true, "minTimeInterstitialShow": 20, "decreaseInterTPI": 5.5,
                         "posInfos": [{"pos": "mission", "isShow": true, "timeShow": 60}, {"pos": "menu"}],
                         "breakAd": {"isUse": true, "notiTimeBeforeBreakAd": 5, "breakTime": 90}},
        "rewarded": {"isEnable": true},
        "banner": {"isEnable": true, "isAutoShow": true, "pos": 0},
        "openApp": {"isEnable": true, "isShowWhenResume": true},
        "mrec": {"isEnable": true, "posInfos": [{"isEnable": true, "pos": "language"}]},
        "native": {"isEnable": true, "posInfos": [{"isEnable": true, "pos": "loading", "reloadTime": 30}]}})")
                                      .value();
    const auto& fa = rules.Interstitial();
    EXPECT_TRUE(fa.IsEnable());
    EXPECT_FLOAT_EQ(fa.MinTimeInterstitialShow(), 20);
    EXPECT_FLOAT_EQ(fa.DecreaseInterTPI(), 5.5f);
    ASSERT_EQ(fa.PosInfos().size(), 2u);
    EXPECT_EQ(fa.PosInfos()[0].Pos(), "mission");
    EXPECT_TRUE(fa.PosInfos()[0].IsShow());
    EXPECT_FLOAT_EQ(fa.PosInfos()[0].TimeShow(), 60);
    // A placement without isShow or timeShow reads the creation defaults, not the authoring constructor's.
    EXPECT_EQ(fa.PosInfos()[1].Pos(), "menu");
    EXPECT_FALSE(fa.PosInfos()[1].IsShow());
    EXPECT_FLOAT_EQ(fa.PosInfos()[1].TimeShow(), 0);
    EXPECT_TRUE(fa.BreakAd().IsUse());
    EXPECT_EQ(fa.BreakAd().NotiTimeBeforeBreakAd(), 5);
    EXPECT_EQ(fa.BreakAd().breakTime, 90);
    EXPECT_TRUE(rules.Rewarded().IsEnable());
    EXPECT_TRUE(rules.Banner().IsAutoShow());
    // The text says 0 while a missing key gives BottomCenter, so this holds only if a written zero
    // is told apart from an absent value.
    EXPECT_EQ(rules.Banner().Pos(), BannerPosition::TopCenter);
    EXPECT_TRUE(rules.OpenApp().IsShowWhenResume());
    ASSERT_EQ(rules.Mrec().PosInfos().size(), 1u);
    EXPECT_EQ(rules.Mrec().PosInfos()[0].Pos(), "language");
    EXPECT_TRUE(rules.Mrec().PosInfos()[0].IsEnable());
    ASSERT_EQ(rules.Native().PosInfos().size(), 1u);
    EXPECT_EQ(rules.Native().PosInfos()[0].Pos(), "loading");
    EXPECT_EQ(rules.Native().PosInfos()[0].ReloadTime(), 30);
}

TEST_F(NetConfigRecords, KeysInAnotherCaseAreIgnored)
{
    // The wrong case sits at two depths: in the root key "Interstitial", and in the nested
    // "IsEnable" and "isenable" under correctly written parents. Key lookup is exact, so each
    // counts as absent and the flag stays false.
    const StructAdsConfig rules =
        Rules(R"({"Interstitial": {"isEnable": true}, "rewarded": {"IsEnable": true}, "banner": {"isenable": true}})")
            .value();
    EXPECT_FALSE(rules.Interstitial().IsEnable());
    EXPECT_FALSE(rules.Rewarded().IsEnable());
    EXPECT_FALSE(rules.Banner().IsEnable());
    EXPECT_EQ(Network(R"({"TypeMediation": 1})")->TypeMediation(), 0);
}

TEST_F(NetConfigRecords, WronglyTypedValueKeepsItsDefaultAndTheRestIsRead)
{
    // Three mismatches in one text: a string for a number, a number for a string, and an array for
    // an object. The good idRW beside the bad idFA must still be read.
    const NetworkInfor net =
        Network(R"({"typeMediation": "1", "maxInforIns": {"idFA": 42, "idRW": "rw"}, "type0": []})").value();
    EXPECT_EQ(net.TypeMediation(), 0);
    EXPECT_EQ(net.MaxInforIns().IdFA(), "");
    EXPECT_EQ(net.MaxInforIns().IdRW(), "rw");
    // A mismatch keeps the default but is not silent; it leaves an error in the log.
    EXPECT_FALSE(log().Errors().empty());

    const StructAdsConfig rules = Rules(R"({"interstitial": {"isEnable": true, "minTimeInterstitialShow": "20",
        "posInfos": [{"pos": "a", "isShow": true}, 3, {"pos": "b", "timeShow": false}]}})")
                                      .value();
    EXPECT_TRUE(rules.Interstitial().IsEnable());
    EXPECT_FLOAT_EQ(rules.Interstitial().MinTimeInterstitialShow(), 0);
    // The bare 3 cannot become a placement and is dropped, not replaced by a default one. Three
    // entries therefore give two, and "b" moves from index 2 to index 1.
    ASSERT_EQ(rules.Interstitial().PosInfos().size(), 2u);
    EXPECT_EQ(rules.Interstitial().PosInfos()[1].Pos(), "b");
    EXPECT_FLOAT_EQ(rules.Interstitial().PosInfos()[1].TimeShow(), 0);
}

TEST_F(NetConfigRecords, TypeMediationReadsAsWritten)
{
    // Whole numbers that fit pass through unchanged. 1.5 is not cut down to 1, and 99999999999,
    // beyond the 32-bit limit of 2147483647, is neither wrapped nor clamped; both leave the
    // default 0.
    const struct
    {
        const char* json;
        int expected;
    } cases[] = {{"{}", 0},
                 {R"({"typeMediation": 1})", 1},
                 {R"({"typeMediation": 2})", 2},
                 {R"({"typeMediation": 1.5})", 0},
                 {R"({"typeMediation": 99999999999})", 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(Network(c.json)->TypeMediation(), c.expected);
    }
}

TEST_F(NetConfigRecords, AuthoringTemplatesAndConstructors)
{
    // Unlike a record read from "{}", whose lists are empty, the template carries one sample entry
    // in each of the lists checked here.
    const StructAdsConfig rules = StructAdsConfig::CreateDefault();
    ASSERT_EQ(rules.Interstitial().PosInfos().size(), 1u);
    EXPECT_EQ(rules.Interstitial().PosInfos()[0].Pos(), "temp");
    EXPECT_TRUE(rules.Interstitial().PosInfos()[0].IsShow());
    // The sample entry has isShow true and timeShow 10, where a parsed entry without those keys
    // has false and 0.
    EXPECT_FLOAT_EQ(rules.Interstitial().PosInfos()[0].TimeShow(), 10);
    EXPECT_FALSE(rules.Interstitial().IsEnable());
    ASSERT_EQ(rules.Mrec().PosInfos().size(), 1u);
    EXPECT_EQ(rules.Mrec().PosInfos()[0].Pos(), "temp");
    ASSERT_EQ(rules.Native().PosInfos().size(), 1u);
    EXPECT_EQ(rules.Native().PosInfos()[0].Pos(), "temp");
    EXPECT_FALSE(rules.Native().PosInfos()[0].IsEnable());

    const NetworkInfor net = NetworkInfor::CreateDefault();
    ASSERT_EQ(net.AdmobInforIns().NativeInfos().size(), 1u);
    EXPECT_TRUE(net.AdmobInforIns().NativeInfos()[0].IsUseAllPrice());
    EXPECT_EQ(net.AdmobInforIns().NativeInfos()[0].IdAllPrice(), "");

    // False and 25 differ from the template's true and 10, so the arguments must really reach the
    // fields.
    const InterstitialInfor::PosInfo full("menu", false, 25);
    EXPECT_EQ(full.Pos(), "menu");
    EXPECT_FALSE(full.IsShow());
    EXPECT_FLOAT_EQ(full.TimeShow(), 25);
}

} // namespace
