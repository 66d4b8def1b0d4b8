/*
 * Exercises the banner and MREC views of the MAX adapter: loading, retrying, showing, placing on
 * screen and reporting. Unlike the full-screen formats, a view is created once, can be shown and
 * hidden repeatedly, and may refresh itself while it lives. The fixture builds a facade and an
 * adapter before each test, and tests that loop over cases restart the world and build both again.
 * The placement tests turn engine pixels into the SDK's density-independent units, and one of them
 * runs the AdMob adapter beside the MAX one.
 */
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/media/Camera.h"
#include "engine/media/Screen.h"
#include "game/TarnLib/NET/AdmobMediation.h"
#include "game/TarnLib/NET/AdsManager.h"
#include "game/TarnLib/NET/MaxMediation.h"
#include "sdk/max/MaxSdk.h"
#include "tests/game/TarnLib/NET/Adapters/MediationWorld.h"

#include <string>
#include <vector>

namespace
{

using mediation_test::MediationWorld;
using Tarn_Library::NET::AdmobMediation;
using Tarn_Library::NET::AdsManager;
using Tarn_Library::NET::MaxMediation;
namespace Unit = mediation_test::Unit;
using sdk::max::MaxSdk;

// Holds one MAX adapter that the tests drive directly, without a core. No format is started here,
// so a test can still change the sandbox or BN_IsAutoShow before it initializes a view.
class MaxViewsMediationTest : public MediationWorld
{
protected:
    MaxViewsMediationTest() { Begin(); }

    // Called again after Restart, so that the adapter under test belongs to the new facade and not
    // to the world that was just torn down.
    void Begin()
    {
        BuildFacade();
        max = MaxMediation::Create(Unit::MaxFA, Unit::MaxRW, Unit::MaxBN, Unit::MaxAO, Unit::MaxMrec);
    }

    // Selects calls made to the SDK and leaves out its callbacks. The tests query again after
    // further steps instead of relying on an earlier result.
    zk::testkit::TraceQuery MaxCalls(const char* name) { return Trace().Sdk("max").Calls().Name(name); }

    // The position is in screen pixels when the adapter gets no camera, and in world units when it
    // gets one.
    engine::SceneObject& Target(const engine::Vector3& position)
    {
        engine::SceneObject& target = Make("Target");
        target.transform().SetPosition(position);
        return target;
    }

    // Replaced by Begin, so a test must not keep the old pointer across a restart.
    std::shared_ptr<MaxMediation> max;
};

TEST_F(MaxViewsMediationTest, TheBannerShowsItselfWhenAutoShownAndStaysReadyAfterItIsDestroyed)
{
    for (const bool autoShow : {true, false})
    {
        SCOPED_TRACE(autoShow ? "auto-show" : "shown by call");
        Restart();
        // The log and hub counts below are meant for one pass, so what the previous pass left is
        // cleared before the facade is built.
        log().Clear();
        hub.Clear();
        Begin();
        // Has to be set before the banner loads, since the load's completion decides whether to
        // show it.
        max->BN_IsAutoShow = autoShow;
        max->InitializeBNAds();
        // The repeated call must not create a second view; the single CreateBanner below proves
        // that it is ignored.
        max->InitializeBNAds();
        const auto created = MaxCalls("CreateBanner");
        ASSERT_EQ(created.Count(), 1u);
        EXPECT_EQ(created[0].data["position"], "BottomCenter");
        const auto extra = MaxCalls("SetBannerExtraParameter");
        ASSERT_EQ(extra.Count(), 1u);
        EXPECT_EQ(extra[0].data["key"], "adaptive_banner");
        EXPECT_EQ(extra[0].data["value"], "true");
        ASSERT_TRUE(StepUntil([&] { return max->IsBNReady(); }, 2));
        EXPECT_EQ(max->IsShowingBannerMax(), autoShow);
        EXPECT_EQ(MaxSdk::GetBannerLayout(Unit::MaxBN).visible, autoShow);
        EXPECT_EQ(log().Count(autoShow ? "Auto show True" : "Auto show False"), 1);

        // After an automatic show this is a repeated show, otherwise the first one; both must end
        // in the showing state.
        max->ShowBanner();
        EXPECT_TRUE(max->IsShowingBannerMax());
        max->HiddenBanner();
        EXPECT_FALSE(max->IsShowingBannerMax());
        EXPECT_FALSE(MaxSdk::GetBannerLayout(Unit::MaxBN).visible);
        max->DestroyBanner();
        EXPECT_FALSE(max->IsShowingBannerMax());
        EXPECT_TRUE(max->IsBNReady()) << "a destroyed banner still reports ready";
        // Gives request events still in the queue time to arrive before they are counted.
        StepFrames(3);
        const auto requests = Analytics("ad_request");
        ASSERT_EQ(requests.Count(), 1u);
        EXPECT_EQ(Param(requests[0], "ad_format"), "BANNER");
        EXPECT_EQ(Param(requests[0], "is_load"), "1");
        EXPECT_EQ(hub.Count("Max.Banner.OnAdRequest"), 1);
        ExpectThreadsSound();
    }
}

// Views differ here from full-screen ads, whose delay returns to 2 s after a success. After
// failures at 2, 4 and 8 s and one good load, the next failure waits 16 s.
TEST_F(MaxViewsMediationTest, BannerAndMrecBackOffsNeverResetAfterASuccessfulLoad)
{
    // Lets the same steps run for both views. Here create names the SDK call that a retry repeats,
    // because a failed view is created anew.
    struct Case
    {
        const char* name;
        const char* unit;
        const char* create;
        const char* failed;
        void (MaxMediation::*initialize)();
        bool (MaxMediation::*loaded)() const;
        int (MaxMediation::*retries)() const;
    };
    const Case cases[] = {
        {"banner", Unit::MaxBN, "CreateBanner", "Banner.OnAdLoadFailedEvent", &MaxMediation::InitializeBNAds,
         &MaxMediation::IsLoadedBannerMax, &MaxMediation::BannerRetryAttempt},
        {"mrec", Unit::MaxMrec, "CreateMRec", "MRec.OnAdLoadFailedEvent", &MaxMediation::InitializeMRECAds,
         &MaxMediation::IsLoadedMrecMax, &MaxMediation::MrecRetryAttempt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        PatchSandbox({{"max", {{"units", {{c.unit, {{"fill", 0}, {"refreshSeconds", 0}}}}}}}});
        Begin();
        const auto failed = [&] { return Trace().Sdk("max").Callbacks().Name(c.failed); };
        ((*max).*c.initialize)();
        // The third failure comes after delays of 2 + 4 = 6 s plus the load times. Its own 8 s
        // delay is still running when the fill is changed.
        ASSERT_TRUE(StepUntil([&] { return failed().Count() == 3; }, 20));

        // One load fills and refreshes after 5 s; the refresh fails.
        PatchSandbox({{"max", {{"units", {{c.unit, {{"fill", 1}, {"refreshSeconds", 5}}}}}}}});
        ASSERT_TRUE(StepUntil([&] { return ((*max).*c.loaded)(); }, 10));
        // Still 3 after the successful load, which is why the next delay continues the series.
        EXPECT_EQ(((*max).*c.retries)(), 3);
        // Must come within the 5 s before the refresh, or the refresh would fill and the fourth
        // failure would not happen.
        PatchSandbox({{"max", {{"units", {{c.unit, {{"fill", 0}}}}}}}});
        ASSERT_TRUE(StepUntil([&] { return failed().Count() == 4; }, 10));
        // Long enough for the 16 s retry to enter the trace, so that the fourth gap can be
        // measured.
        StepSeconds(17);

        // The failed refresh has also cleared the loaded state that the earlier fill had set.
        EXPECT_FALSE(((*max).*c.loaded)());
        const std::vector<double> gaps = RetryGaps("max", c.create, failed());
        const std::vector<double> expected = {2, 4, 8, 16};
        // At least, not exactly, four gaps: only the first four are compared.
        ASSERT_GE(gaps.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_GE(gaps[i], expected[i] - 1e-3) << "failure " << i + 1;
            EXPECT_LT(gaps[i], expected[i] + 0.1) << "failure " << i + 1;
        }
        PatchSandbox({{"max", {{"units", {{c.unit, {{"refreshSeconds", 0}}}}}}}});
    }
}

TEST_F(MaxViewsMediationTest, TheMrecIsCentredOnItsTargetWithinTheSafeArea)
{
    PatchSandbox({{"screen", {{"widthPx", 1080}, {"heightPx", 2340}, {"density", 2.625}}}});
    engine::Screen::SetResolution(1080, 2340);
    engine::Screen::SetSafeArea(engine::Rect(0, 0, 1080, 2256)); // a top inset of 84 pixels
    max->InitializeMRECAds();
    EXPECT_EQ(MaxCalls("CreateMRec")[0].data["position"], "Centered");

    max->ShowMrec(&Target({540, 1170, 0})); // before the load: shown, but not marked as showing
    EXPECT_FALSE(max->IsShowingMrecMax());
    auto moved = MaxCalls("UpdateMRecPosition");
    ASSERT_EQ(moved.Count(), 1u);
    // The pixel position is divided by the density, then half the 300 x 250 view is subtracted to
    // get its corner: 540 / 2.625 = 205.71, less 150 is 55.71.
    EXPECT_NEAR(moved[0].data["x"].get<double>(), 540 / 2.625 - 150, 1e-3);                // 55.71
    // The engine measures y from the bottom and the SDK from the top of the safe area, so y is
    // flipped and the inset removed: 2340 - 1170 - 84 = 1086 pixels, or 413.71 units, less 125 is
    // 288.71.
    EXPECT_NEAR(moved[0].data["y"].get<double>(), (2340 - 1170 - 84) / 2.625 - 125, 1e-3); // 288.71

    ASSERT_TRUE(StepUntil([&] { return max->IsMRECReady(); }, 2));
    max->ShowMrec(nullptr); // no target: it stays where it is
    EXPECT_TRUE(max->IsShowingMrecMax());
    EXPECT_EQ(MaxCalls("UpdateMRecPosition").Count(), 1u);

    // A world target seen by a camera straight ahead lands on the screen centre.
    engine::SceneObject& eye = Make("Eye");
    const auto& camera = eye.AddComponent<engine::Camera>();
    // With a camera the target is first projected to the screen. The centre is (540, 1170), the
    // same point as the pixel target above, so the same coordinates are expected.
    max->UpdateMrecPos(&Target({0, 0, 10}), &camera);
    moved = MaxCalls("UpdateMRecPosition");
    ASSERT_EQ(moved.Count(), 2u);
    EXPECT_NEAR(moved[1].data["x"].get<double>(), 540 / 2.625 - 150, 1e-3);
    EXPECT_NEAR(moved[1].data["y"].get<double>(), (2340 - 1170 - 84) / 2.625 - 125, 1e-3);
    // A null target is ignored and sends no new position to the SDK.
    max->UpdateMrecPos(nullptr);
    EXPECT_EQ(MaxCalls("UpdateMRecPosition").Count(), 2u);

    max->HiddenMrec();
    EXPECT_FALSE(max->IsShowingMrecMax());
    max->DestroyMrec();
    EXPECT_TRUE(max->IsMRECReady()) << "a destroyed MREC still reports ready";
    PatchSandbox({{"screen", {{"density", 3}}}});
    // The size is returned in pixels: 300 * 3 = 900 by 250 * 3 = 750.
    EXPECT_EQ(max->GetMrecSize(), engine::Vector2(900, 750));
}

// Views have no placement argument as the show calls of full-screen ads do, so their events take
// AdsManager::ScreenName instead.
TEST_F(MaxViewsMediationTest, ClicksExpansionsAndRevenueOfViewsCarryTheScreenName)
{
    // A click probability of 1 makes the clicks certain, so exactly one per view can be expected.
    PatchSandbox({{"max",
                   {{"units",
                     {{Unit::MaxBN, {{"clickProbability", 1}, {"revenue", 0.01}}},
                      {Unit::MaxMrec, {{"clickProbability", 1}, {"revenue", 0.01}}}}}}}});
    AdsManager::ScreenName = "language";
    max->BN_IsAutoShow = true;
    max->InitializeBNAds();
    max->InitializeMRECAds();
    ASSERT_TRUE(StepUntil([&] { return max->IsMRECReady(); }, 2));
    max->ShowMrec(nullptr);
    StepSeconds(3);

    const auto expanded = Analytics("ad_expanded");
    ASSERT_EQ(expanded.Count(), 1u) << "the banner's expansion sends nothing";
    EXPECT_EQ(Param(expanded[0], "ad_format"), "MREC");
    EXPECT_EQ(Param(expanded[0], "placement"), "language");
    EXPECT_EQ(Analytics("ad_collapsed").Count(), 1u);
    const auto clicks = Analytics("ad_click");
    ASSERT_EQ(clicks.Count(), 2u);
    const auto impressions = Analytics("ad_impression");
    ASSERT_EQ(impressions.Count(), 2u);
    // One banner entry and one MREC entry in each list must carry the screen name.
    for (const auto* list : {&clicks, &impressions})
        for (const auto& e : list->Entries())
            EXPECT_EQ(Param(e, "placement"), "language") << e.line;
    EXPECT_EQ(Param(impressions[0], "currency"), "USD");
    // The banner did expand, as its log line shows, so the single ad_expanded above is a matter of
    // reporting and not of a missing event.
    EXPECT_EQ(log().Count("[BN Max] Expanded: "), 1);
    EXPECT_EQ(log().Count("[BN Max] Revenue Paid: 10 | Network: AppLovin"), 1);
    ExpectThreadsSound();
}

// Both adapters: a density of 0 or less skips the MREC placement with an error instead of producing NaN.
TEST_F(MaxViewsMediationTest, ANonPositiveScreenDensitySkipsMrecPlacementWithAnError)
{
    // Zero would divide by zero, and a negative density would give mirrored coordinates and a
    // negative size.
    for (const float density : {0.0f, -2.0f})
    {
        SCOPED_TRACE(density);
        Restart();
        log().Clear();
        Begin();
        sdk::sandbox::SandboxConfig config = sandbox().config();
        config.screen.density = density;
        sandbox().SetConfig(config);
        const auto admob =
            AdmobMediation::Create(Unit::AdmobFA, Unit::AdmobRW, Unit::AdmobBN, Unit::AdmobAO, Unit::AdmobMrec);
        engine::SceneObject& target = Target({540, 960, 0});
        max->InitializeMRECAds();
        admob->InitializeMRECAds();
        admob->ShowMrecAd(target, nullptr);
        // Both views are loaded before the next placements, so a missing position call cannot be
        // put down to a missing ad.
        ASSERT_TRUE(StepUntil([&] { return max->IsMRECReady() && admob->IsLoadedMrec(); }, 2));
        max->ShowMrec(&target);
        admob->UpdateMrecPos(target, nullptr);

        EXPECT_TRUE(MaxCalls("UpdateMRecPosition").Empty());
        EXPECT_TRUE(Trace().Sdk("admob").Calls().Name("BannerView.SetPosition").Empty());
        // AdMob's view is still created, but at the fixed centre position, because no coordinates
        // could be worked out.
        EXPECT_EQ(Trace().Sdk("admob").Calls().Name("BannerView.Create")[0].data["position"], "Center");
        EXPECT_EQ(max->GetMrecSize(), engine::Vector2(0, 0));
        EXPECT_EQ(admob->GetMrecSize(), engine::Vector2(0, 0));
        // The counts match the calls made above that need the density: ShowMrec and GetMrecSize
        // for MAX; ShowMrecAd, UpdateMrecPos and GetMrecSize for AdMob. The size checks must
        // therefore stay ahead of these lines.
        EXPECT_EQ(log().Count("[MREC Max] screen density"), 2);
        EXPECT_EQ(log().Count("[MREC Admob] screen density"), 3);
    }
}

} // namespace
