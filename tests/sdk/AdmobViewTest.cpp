/*
 * Checks banner views, native ads and native overlays in a sandbox with a fixed screen: loading,
 * refresh, layout, impressions and the thread on which answers come. Tests that load an ad step
 * simulated time past the configured latency before they look at the result. A loaded ad pays
 * once, when it is first visible, so hiding a view can delay its payment but showing it again does
 * not repeat it. Native load results arrive on the main thread, but the native paid event comes on
 * another.
 */
#include "sdk/admob/BannerView.h"
#include "sdk/admob/NativeAd.h"
#include "sdk/admob/NativeOverlayAd.h"
#include "tests/testkit/SdkWorld.h"

#include <gtest/gtest.h>
#include <thread>

using namespace sdk::admob;
using zk::testkit::SdkWorld;

namespace
{

class AdmobViewTest : public SdkWorld
{
protected:
    AdmobViewTest()
    {
        SetSandboxJson(R"({"screen": {"widthPx": 1080, "heightPx": 1920, "density": 3},
                           "admob": {"defaults": {"latencySeconds": 0.1, "refreshSeconds": 30}}})");
    }
};

TEST_F(AdmobViewTest, ExplicitLoadShowsTheViewAndRefreshKeepsItsVisibility)
{
    auto view =
        BannerView::Create("bn", AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(AdSize::FullWidth),
                           AdPosition::Bottom);
    int loaded = 0, paid = 0;
    view->OnBannerAdLoaded.Add([&] { ++loaded; });
    view->OnAdPaid.Add([&](const AdValue&) { ++paid; });
    view->Hide(); // before the first load: the explicit load still shows it
    view->LoadAd({});
    StepSeconds(0.5);
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(view->Layout().visible);
    EXPECT_EQ(paid, 1);

    view->Hide();
    // With the first 0.5 s this makes 30.5 s, enough for the 30 s refresh and its 0.1 s latency
    // but not for a second one.
    StepSeconds(30);
    EXPECT_EQ(loaded, 2) << "refreshed after 30 s";
    EXPECT_FALSE(view->Layout().visible) << "a refresh keeps the view hidden";
    EXPECT_EQ(paid, 1) << "a hidden ad pays nothing";
    view->Show();
    StepFrames(2);
    EXPECT_EQ(paid, 2) << "showing the refreshed ad records its impression";

    view->Destroy();
    // 61 s would hold two more refreshes if Destroy left the timer running.
    StepSeconds(61);
    EXPECT_EQ(loaded, 2) << "a destroyed view neither refreshes nor raises";
}

TEST_F(AdmobViewTest, RefreshZeroMeansNoRefresh)
{
    SetSandboxJson(R"({"admob": {"defaults": {"latencySeconds": 0.1, "refreshSeconds": 0}}})");
    auto view = BannerView::Create("bn", AdSize::Banner(), AdPosition::Bottom);
    int loaded = 0;
    view->OnBannerAdLoaded.Add([&] { ++loaded; });
    view->LoadAd({});
    // At the fixture's 30 s, this span would bring six refreshes, so a count of 1 shows that zero
    // switched them off.
    StepSeconds(200);
    EXPECT_EQ(loaded, 1);
}

TEST_F(AdmobViewTest, ViewsHaveTheirPositionAndSize)
{
    // 1080 x 1920 px at density 3 is 360 x 640 units.
    struct Case
    {
        std::shared_ptr<BannerView> view;
        float x, y, w, h;
    };
    // Anchors work out on 360 x 640: the 320 x 50 banner at the bottom has x = (360 - 320) / 2 =
    // 20 and y = 640 - 50 = 590; the centred 300 x 250 one has x = 30 and y = (640 - 250) / 2 =
    // 195, the same place "b" gives explicitly.
    const std::vector<Case> cases = {
        {BannerView::Create("a", AdSize::Banner(), AdPosition::Bottom), 20, 590, 320, 50},
        {BannerView::Create("b", AdSize::MediumRectangle(), 30, 195), 30, 195, 300, 250},
        {BannerView::Create("c", AdSize::MediumRectangle(), AdPosition::Center), 30, 195, 300, 250},
        {BannerView::Create("d", AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(AdSize::FullWidth),
                            AdPosition::Top),
         0, 0, 360, 56},
    };
    // No ad is loaded here: the layout is there from Create.
    for (const auto& c : cases)
    {
        const auto l = c.view->Layout();
        EXPECT_FLOAT_EQ(l.x, c.x) << c.view->GetAdUnitID();
        EXPECT_FLOAT_EQ(l.y, c.y) << c.view->GetAdUnitID();
        EXPECT_FLOAT_EQ(l.width, c.w) << c.view->GetAdUnitID();
        EXPECT_FLOAT_EQ(l.height, c.h) << c.view->GetAdUnitID();
    }
    cases[1].view->SetPosition(10, 20);
    EXPECT_FLOAT_EQ(cases[1].view->Layout().x, 10);
    // Pixels, not units: 250 x density 3 = 750.
    EXPECT_FLOAT_EQ(cases[1].view->GetHeightInPixels(), 750);
}

TEST_F(AdmobViewTest, AFailedViewLoadReportsTheErrorAndArmsNoRefresh)
{
    SetSandboxJson(R"({"admob": {"defaults": {"fill": 0, "latencySeconds": 0.1, "refreshSeconds": 5,
                        "errors": [{"code": 2, "message": "Network error."}]}}})");
    auto view = BannerView::Create("bn", AdSize::Banner(), AdPosition::Bottom);
    std::vector<std::string> errors;
    view->OnBannerAdLoadFailed.Add([&](const LoadAdError& e) { errors.push_back(e.GetMessage()); });
    view->LoadAd({});
    // 20 s would fit several 5 s refreshes, so a single error shows that a failed load is not
    // tried again.
    StepSeconds(20);
    EXPECT_EQ(errors, std::vector<std::string>{"Network error."});
    EXPECT_FALSE(view->Layout().loaded);
}

TEST_F(AdmobViewTest, NativeLoadsAnswerOnTheMainThreadAndPaidOnTheWorker)
{
    // Overrides the assets of the one unit "na"; the headline is not set here and so falls back to
    // the sandbox's own text.
    SetSandboxJson(R"({"admob": {"units": {"na": {"latencySeconds": 0.1, "revenue": 0.002,
                        "native": {"store": "", "starRating": 0, "icon": null}}}}})");
    const auto mainId = std::this_thread::get_id();
    auto loader = AdLoader::Builder("na").ForNativeAd().Build();
    std::shared_ptr<NativeAd> ad;
    std::thread::id loadedOn, paidOn;
    loader->OnNativeAdLoaded.Add(
        [&](const std::shared_ptr<NativeAd>& a)
        {
            loadedOn = std::this_thread::get_id();
            ad = a;
        });
    loader->LoadAd({});
    ASSERT_TRUE(StepUntil([&] { return ad != nullptr; }));
    EXPECT_EQ(loadedOn, mainId);
    EXPECT_EQ(ad->GetHeadlineText(), "Sandbox headline");
    EXPECT_EQ(ad->GetStore(), "") << "missing assets are empty";
    EXPECT_EQ(ad->GetStarRating(), 0);
    EXPECT_FALSE(ad->GetIconTexture());

    // Attached before the assets are registered, since the impression that pays follows
    // registration.
    ad->OnPaidEvent.Add([&](const AdValue&) { paidOn = std::this_thread::get_id(); });
    auto& headline = Make("headline");
    EXPECT_FALSE(ad->RegisterIconImageGameObject(&headline)) << "no icon asset";
    EXPECT_FALSE(ad->RegisterHeadlineTextGameObject(nullptr));
    EXPECT_TRUE(ad->RegisterHeadlineTextGameObject(&headline));
    // The same object is registered for a second asset; the count of 1 below shows this adds no
    // second impression.
    EXPECT_TRUE(ad->RegisterImageGameObjects({&headline}));
    StepFrames(2);
    // A default-made id stands for no thread, so this proves that the callback ran.
    EXPECT_NE(paidOn, std::thread::id{});
    EXPECT_NE(paidOn, mainId);
    EXPECT_EQ(Trace().Name("NativeAd.OnPaidEvent").Count(), 1u) << "one impression per ad";
}

TEST_F(AdmobViewTest, NativeFailureAlsoArrivesOnTheMainThread)
{
    SetSandboxJson(R"({"admob": {"defaults": {"fill": 0, "latencySeconds": 0.1}}})");
    auto loader = AdLoader::Builder("na").ForNativeAd().Build();
    std::thread::id failedOn;
    int code = -1;
    loader->OnAdFailedToLoad.Add(
        [&](const LoadAdError& e)
        {
            failedOn = std::this_thread::get_id();
            code = e.GetCode();
        });
    loader->LoadAd({});
    ASSERT_TRUE(StepUntil([&] { return code != -1; }));
    EXPECT_EQ(failedOn, std::this_thread::get_id());
    EXPECT_EQ(code, 3);
}

TEST_F(AdmobViewTest, OverlayRendersAtItsPositionAndPaysOnce)
{
    std::shared_ptr<NativeOverlayAd> ad;
    NativeOverlayAd::Load("ov", {}, NativeAdOptions{MediaAspectRatio::Landscape, AdChoicesPlacement::BottomLeft},
                          [&](auto a, auto) { ad = a; });
    ASSERT_TRUE(StepUntil([&] { return ad != nullptr; }));
    int paid = 0;
    ad->OnAdPaid.Add([&](const AdValue&) { ++paid; });
    NativeTemplateStyle style;
    style.templateId = "small";
    ad->RenderTemplate(style, AdPosition::Bottom);
    ad->Hide();
    ad->Show();
    StepFrames(2);
    EXPECT_EQ(paid, 1);
    // The bottom anchor puts the 90-unit-high template at 640 - 90 = 550.
    EXPECT_FLOAT_EQ(ad->Layout().y, 640 - 90);
}

} // namespace
