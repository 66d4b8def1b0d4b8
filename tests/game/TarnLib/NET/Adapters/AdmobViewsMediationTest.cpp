/*
 * Drives the AdMob adapter's banner and MREC against a simulated SDK and compares three outputs:
 * the SDK calls in the trace, the events raised on the hub and the analytics records. A test
 * initialises a format, shows it, then steps time so that the load can be answered before the
 * results are read. The counts are totals since the world was started, so a later expectation
 * includes the calls made by earlier steps of the same test.
 */
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/media/Screen.h"
#include "game/TarnLib/NET/AdmobMediation.h"
#include "game/TarnLib/NET/AdsManager.h"
#include "tests/game/TarnLib/NET/Adapters/MediationWorld.h"

#include <string>

namespace
{

using mediation_test::MediationWorld;
using Tarn_Library::NET::AdmobMediation;
using Tarn_Library::NET::AdsManager;
namespace Unit = mediation_test::Unit;

class AdmobViewsMediationTest : public MediationWorld
{
protected:
    AdmobViewsMediationTest()
    {
        // The height matters to the MREC test: its expected y values are measured down from the
        // top edge, starting from 1920.
        engine::Screen::SetResolution(1080, 1920);
        BuildFacade();
        admob = AdmobMediation::Create(Unit::AdmobFA, Unit::AdmobRW, Unit::AdmobBN, Unit::AdmobAO, Unit::AdmobMrec);
    }

    // Banner and MREC both appear in the trace as BannerView, so in a test that uses both formats
    // this count is their sum.
    size_t Calls(const char* name) { return Trace().Sdk("admob").Calls().Name(name).Count(); }

    // Positions are in screen pixels with y growing upwards, so (0, 1920) is the top left corner.
    engine::SceneObject& Target(float x, float y)
    {
        engine::SceneObject& target = Make("Target");
        target.transform().SetPosition({x, y, 0});
        return target;
    }

    std::shared_ptr<AdmobMediation> admob;
};

TEST_F(AdmobViewsMediationTest, TheBannerRequestsWithAutoShowOrOnShowAndAHiddenViewShowsAgainWithoutARequest)
{
    for (const bool autoShow : {true, false})
    {
        SCOPED_TRACE(autoShow ? "auto-show" : "shown by call");
        // Each pass needs its own world and adapter, because the counts below start from zero and
        // the one made in the constructor belongs to the world before the restart.
        Restart();
        hub.Clear();
        BuildFacade();
        admob = AdmobMediation::Create(Unit::AdmobFA, Unit::AdmobRW, Unit::AdmobBN, Unit::AdmobAO, Unit::AdmobMrec);
        AdsManager::ScreenName = "home";
        admob->BN_IsAutoShow = autoShow;
        EXPECT_TRUE(admob->IsBNReady()) << "the id alone makes the banner ready";
        admob->InitializeBNAds();
        // The repeated initialisation must neither create a second view nor, with auto-show, send
        // a second request.
        admob->InitializeBNAds();
        StepSeconds(1);
        EXPECT_EQ(Calls("BannerView.Create"), 1u);
        EXPECT_EQ(Calls("BannerView.LoadAd"), autoShow ? 1u : 0u);
        // Without auto-show nothing has been requested so far, so this call has to send the first
        // request. From here both passes continue with exactly one LoadAd.
        if (!autoShow) admob->ShowBannerAd();
        ASSERT_TRUE(StepUntil([&] { return admob->IsLoadedBanner(); }, 2));
        StepFrames(5);

        admob->HiddenBanner();
        EXPECT_TRUE(admob->IsHidingBanner());
        admob->ShowBannerAd();
        EXPECT_FALSE(admob->IsHidingBanner());
        EXPECT_EQ(Calls("BannerView.Hide"), 1u);
        EXPECT_EQ(Calls("BannerView.Show"), 1u);
        EXPECT_EQ(Calls("BannerView.LoadAd"), 1u);
        admob->ShowBannerAd(); // a visible view requests again
        EXPECT_EQ(Calls("BannerView.LoadAd"), 2u);
        StepSeconds(1);

        // Two of each: the first load, and the request caused by showing a banner that was already
        // visible.
        EXPECT_EQ(hub.Count("Admob.Banner.OnAdRequest"), 2);
        EXPECT_EQ(hub.Count("Admob.Banner.OnAdLoaded"), 2);
        const auto requests = Analytics("ad_request");
        ASSERT_EQ(requests.Count(), 2u);
        EXPECT_EQ(Param(requests[0], "ad_format"), "BANNER");
        EXPECT_EQ(Param(requests[0], "is_load"), "1");
        const auto impressions = Analytics("ad_impression");
        // A lower bound, because the second load may add an impression of its own; only the first
        // record is examined.
        ASSERT_GE(impressions.Count(), 1u);
        EXPECT_EQ(Param(impressions[0], "ad_format"), "BANNER");
        EXPECT_EQ(Param(impressions[0], "placement"), "home");
        ExpectThreadsSound();
    }
}

TEST_F(AdmobViewsMediationTest, HidingTheBannerBeforeItsFirstLoadIsIgnored)
{
    admob->BN_IsAutoShow = true;
    admob->InitializeBNAds();
    // The hide is dropped, not remembered: it sets no hiding flag and does not stop the banner
    // from appearing after its load. A caller that still wants it hidden has to ask again once it
    // is loaded.
    admob->HiddenBanner();
    EXPECT_FALSE(admob->IsHidingBanner());
    ASSERT_TRUE(StepUntil([&] { return admob->IsLoadedBanner(); }, 2));
    StepFrames(5);
    EXPECT_EQ(Calls("BannerView.Hide"), 0u);
    EXPECT_EQ(Analytics("ad_impression").Count(), 1u) << "the banner appeared when it loaded";
}

TEST_F(AdmobViewsMediationTest, AFailedViewLoadSendsOneRequestRecordAndNothingRetries)
{
    // A fill of 0 makes every load of these two units fail.
    PatchSandbox({{"admob", {{"units", {{Unit::AdmobBN, {{"fill", 0}}}, {Unit::AdmobMrec, {{"fill", 0}}}}}}}});
    admob->InitializeBNAds();
    admob->ShowBannerAd();
    admob->InitializeMRECAds();
    admob->ShowMrecAd(Target(540, 960), nullptr);
    // The wait is far longer than a load takes, so a delayed retry would show up below as a third
    // LoadAd.
    StepSeconds(200);

    // One for the banner and one for the MREC, since both go through BannerView.
    EXPECT_EQ(Calls("BannerView.LoadAd"), 2u);
    const auto requests = Analytics("ad_request");
    ASSERT_EQ(requests.Count(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(Param(requests[i], "is_load"), "0");
        EXPECT_EQ(Param(requests[i], "ad_source"), "");
    }
    EXPECT_EQ(Param(requests[0], "ad_format"), "BANNER");
    EXPECT_EQ(Param(requests[1], "ad_format"), "MREC");
    EXPECT_EQ(hub.Count("Admob.Banner.OnAdLoadFailed"), 1);
    EXPECT_EQ(hub.Count("Admob.Mrec.OnAdLoadFailed"), 1);
    EXPECT_FALSE(admob->IsLoadedBanner());
    EXPECT_FALSE(admob->IsLoadedMrec());
    EXPECT_TRUE(admob->IsMrecReady()) << "the id alone makes the MREC ready";
}

TEST_F(AdmobViewsMediationTest, TheMrecIsCentredOnItsTargetAndFollowsItOnceLoaded)
{
    admob->InitializeMRECAds();
    EXPECT_EQ(Calls("BannerView.Create"), 0u) << "the first show makes the view";
    engine::SceneObject& target = Target(540, 960);
    admob->ShowMrecAd(target, nullptr);
    const auto created = Trace().Sdk("admob").Calls().Name("BannerView.Create");
    ASSERT_EQ(created.Count(), 1u);
    EXPECT_EQ(created[0].data["x"], 30);  // 540 / 3 - 150
    EXPECT_EQ(created[0].data["y"], 195); // (1920 - 960) / 3 - 125
    EXPECT_EQ(created[0].data["width"], 300);

    // The new target gives x = 601 / 3 - 150 = 50.33 and y = (1920 - 899) / 3 - 125 = 215.33,
    // chosen so that neither is whole and the truncation becomes visible.
    target.transform().SetPosition({601, 899, 0});
    admob->UpdateMrecPos(target, nullptr); // not loaded yet: stays
    EXPECT_EQ(Calls("BannerView.SetPosition"), 0u);
    ASSERT_TRUE(StepUntil([&] { return admob->IsLoadedMrec(); }, 2));
    admob->UpdateMrecPos(target, nullptr);
    const auto moved = Trace().Sdk("admob").Calls().Name("BannerView.SetPosition");
    ASSERT_EQ(moved.Count(), 1u);
    EXPECT_EQ(moved[0].data["x"], 50);  // 200.33 - 150, truncated
    EXPECT_EQ(moved[0].data["y"], 215); // 340.33 - 125, truncated
    // The log keeps the fractions that the SDK call above has lost.
    EXPECT_EQ(log().Count("[MREC Admob] update pos to (50.33333, 215.3333)"), 1);

    admob->HiddenMrec();
    admob->ShowMrecAd(target, nullptr);
    EXPECT_EQ(Calls("BannerView.Show"), 1u);
    EXPECT_EQ(Calls("BannerView.LoadAd"), 1u) << "a hidden view shows again without a request";
    // Unlike hiding, destroying gives up the view, so the next show has to create a second one and
    // position it afresh.
    admob->DestroyMrecAd();
    EXPECT_FALSE(admob->IsLoadedMrec());
    // The view is centred on the corner itself: 0 / 3 - 150 = -150 and (1920 - 1920) / 3 - 125 =
    // -125. Negative coordinates are passed on, not clamped to the screen.
    admob->ShowMrecAd(Target(0, 1920), nullptr);
    const auto recreated = Trace().Sdk("admob").Calls().Name("BannerView.Create");
    ASSERT_EQ(recreated.Count(), 2u);
    EXPECT_EQ(recreated[1].data["x"], -150);
    EXPECT_EQ(recreated[1].data["y"], -125);
}

TEST_F(AdmobViewsMediationTest, TheMrecSizeIsThreeHundredByTwoHundredFiftyUnitsInPixels)
{
    // The density changes after the adapter was made, so the size has to follow the current value:
    // 300 * 2.625 = 787.5 and 250 * 2.625 = 656.25.
    PatchSandbox({{"screen", {{"density", 2.625}}}});
    const engine::Vector2 size = admob->GetMrecSize();
    EXPECT_FLOAT_EQ(size.x, 787.5f);
    EXPECT_FLOAT_EQ(size.y, 656.25f);
}

TEST_F(AdmobViewsMediationTest, ClicksAndRevenueOfViewsGoToAnalyticsWithTheScreenName)
{
    // A click probability of 1 makes the click certain, so the single click and its events can be
    // expected exactly.
    PatchSandbox({{"admob", {{"units", {{Unit::AdmobMrec, {{"clickProbability", 1}, {"revenue", 0.002}}}}}}}});
    AdsManager::ScreenName = "select_age";
    admob->InitializeMRECAds();
    admob->ShowMrecAd(Target(540, 960), nullptr);
    StepSeconds(3);

    const auto clicks = Analytics("ad_click");
    ASSERT_EQ(clicks.Count(), 1u);
    EXPECT_EQ(Param(clicks[0], "ad_format"), "MREC");
    EXPECT_EQ(Param(clicks[0], "placement"), "select_age");
    EXPECT_EQ(Param(clicks[0], "ad_source"), "AdMob Network");
    const auto impressions = Analytics("ad_impression");
    ASSERT_EQ(impressions.Count(), 1u);
    // The revenue of 0.002 is 2000 millionths, divided in float and then widened to double.
    // Comparing with the double 0.002 would fail, because the float rounding is larger than
    // EXPECT_DOUBLE_EQ tolerates.
    EXPECT_DOUBLE_EQ(Value(impressions[0]), static_cast<double>(2000 / 1000000.0f));
    for (const char* e : {"OnAdImpressionRecorded", "OnAdPaid", "OnAdClicked", "OnAdFullScreenContentOpened",
                          "OnAdFullScreenContentClosed"})
        EXPECT_EQ(hub.Count(std::string("Admob.Mrec.") + e), 1) << e;
    ExpectThreadsSound();
}

} // namespace
