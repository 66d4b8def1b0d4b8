/*
 * Checks how NetConfigsSO::Ins() finds the ads settings asset and how long it keeps it. The first
 * test points the data loader at the repository's own data and inspects the texts and ids there;
 * the other two write their own settings through the fixture. Together they show that a miss is
 * retried, a loaded object is returned again, and a destroyed one is replaced by a new load.
 */
#include "game/TarnLib/NET/NetConfigsSO.h"

#include "engine/assets/DataLoader.h"
#include "engine/core/Engine.h"
#include "game/TarnLib/Common/JsonTool.h"
#include "game/TarnLib/NET/NetworkInfor.h"
#include "game/TarnLib/NET/StructAdsConfig.h"
#include "sdk/admob/AdTypes.h"
#include "tests/game/TarnLib/NET/AdsTestSupport.h"

#include <filesystem>

namespace
{

using Tarn_Library::Common::JsonTool;
using namespace Tarn_Library::NET;

class NetConfigsSOTest : public ads_test::AdsWorld
{
};

TEST_F(NetConfigsSOTest, RepositoryAssetHoldsParsableTextsAndNoAccountData)
{
    // Must come before Ins(), which loads from the directory set here.
    engine::DataLoader::SetDataDirectory(std::filesystem::path(ZK_SOURCE_DIR) / "data");
    const NetConfigsSO* settings = NetConfigsSO::Ins();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->name(), "Configs SO");
    EXPECT_EQ(settings->WaitAppOpenTimer(), settings->AppOpenTimerReal());

    const auto network = JsonTool::DeserializeObject<NetworkInfor>(settings->DataNetworkDefault());
    const auto rules = JsonTool::DeserializeObject<StructAdsConfig>(settings->AdsConfigsDefault());
    // With false as the last argument the parser returns a discarded value on bad text instead of
    // throwing, and is_object() below is then false.
    const auto custom = nlohmann::json::parse(settings->CustomConfigsDefault(), nullptr, false);
    ASSERT_TRUE(network && rules);
    EXPECT_TRUE(custom.is_object() && custom.contains("Splash") && custom.contains("Custom"));
    // Wrongly typed values still give a record, so the error log has to be checked as well.
    EXPECT_TRUE(log().Errors().empty());
    EXPECT_TRUE(rules->Interstitial().IsEnable());
    EXPECT_FALSE(rules->Interstitial().PosInfos().empty());

    // AdMob ids are the network's published test units; MAX ids are placeholders.
    const auto& admob = network->AdmobInforIns();
    // at(0) throws on an empty list, so a missing native entry fails the test instead of reading
    // out of range.
    for (const std::string& id : {admob.IdFA(), admob.IdRW(), admob.IdBN(), admob.IdMREC(), settings->AppOpenIdAdmob(),
                                  admob.NativeInfos().at(0).IdAllPrice()})
        EXPECT_TRUE(id.starts_with("ca-app-pub-3940256099942544/")) << id;
    // The adapter's test-id switch uses the same units.
    namespace test = sdk::admob::TestAdUnits;
    EXPECT_EQ(admob.IdFA(), test::Interstitial);
    EXPECT_EQ(admob.IdRW(), test::Rewarded);
    EXPECT_EQ(admob.IdBN(), test::Banner);
    EXPECT_EQ(admob.IdMREC(), test::Banner);
    EXPECT_EQ(admob.NativeInfos().at(0).IdAllPrice(), test::Native);
    EXPECT_EQ(settings->appOpenIdAdmobAndroid, test::AppOpen);
    const auto& max = network->MaxInforIns();
    for (const std::string& id : {max.IdOA(), max.IdFA(), max.IdRW(), max.IdBN(), max.IdMREC()})
        EXPECT_TRUE(id.starts_with("MAX_") && id.ends_with("_UNIT_ID")) << id;
}

TEST_F(NetConfigsSOTest, MissingAssetReadsAsNoneUntilItExists)
{
    // Settings written after two misses are still found below, so a miss is not remembered.
    EXPECT_EQ(NetConfigsSO::Ins(), nullptr);
    EXPECT_EQ(NetConfigsSO::Ins(), nullptr);
    WriteSettings({{"SetupAdType", 2}, {"waitAppOpenTimer", 4.5}});
    const NetConfigsSO* settings = NetConfigsSO::Ins();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->SetupAdType, InitNetType::MMP);
    EXPECT_FLOAT_EQ(settings->AppOpenTimerReal(), 4.5f);
    EXPECT_TRUE(settings->breakAdsIgnoreTimeScale) << "creation default";
    EXPECT_EQ(settings->adjustVersion, AdjustVersion::Adjust_v5);
    EXPECT_EQ(NetConfigsSO::Ins(), settings);
}

TEST_F(NetConfigsSOTest, ADestroyedAssetIsLoadedAgain)
{
    WriteSettings({{"SetupAdType", 1}});
    NetConfigsSO* first = NetConfigsSO::Ins();
    ASSERT_NE(first, nullptr);
    engine::Destroy(first);
    // The frame step gives the destroy request time to take effect before the next lookup.
    StepFrames(1);
    WriteSettings({{"SetupAdType", 2}});
    const NetConfigsSO* again = NetConfigsSO::Ins();
    ASSERT_NE(again, nullptr);
    // The value went from 1 to 2, so it proves a reload. Comparing pointers would not, since a new
    // object may reuse the old address.
    EXPECT_EQ(again->SetupAdType, InitNetType::MMP);
}

} // namespace
