/*
 * Covers what the player sees around ads: the countdown before a break ad, the popup for a reward
 * that is not ready, and the loader that brings formats up in stages. The countdown is driven by
 * raising the static event OnBreakAdsFAComing. The other cases write settings, build the facade
 * and then switch the readiness flags of maxCore, whose counted calls show which requests got
 * through.
 */
#include "game/Intro/Scripts/Ads/AdOverlays.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/Intro/Scripts/Ads/CallAdsManager.h"
#include "game/Intro/Scripts/Ads/LoadAdsManualy.h"
#include "game/TarnLib/NET/BreakAdsInterstitial.h"
#include "tests/game/TarnLib/NET/AdsTestSupport.h"

#include <string>
#include <vector>

namespace
{

using namespace _0::WexloLib::Scripts::Ads;
using Tarn_Library::NET::BreakAdsInterstitial;

class AdOverlaysTest : public ads_test::AdsWorld
{
protected:
    BreakAdsUI& MakeBreakUi()
    {
        // The panel is a separate object from the overlay, so hiding it does not switch off the
        // component that must hear the next announcement. It also lets the tests look at the panel
        // after the overlay is destroyed.
        engine::SceneObject& panel = Make("Panel");
        group = &panel.AddComponent<engine::CanvasGroup>();
        panel.SetActive(false);
        label = &Make("Label").AddComponent<engine::Text>();
        label->SetText("before");
        auto& ui = Make("BreakAdsUI").AddComponent<BreakAdsUI>();
        ui.cvg = group;
        ui.tmpNoti = label;
        return ui;
    }
    engine::CanvasGroup* group = nullptr;
    engine::Text* label = nullptr;
};

TEST_F(AdOverlaysTest, BreakCountdownShowsOneNumberPerRealSecond)
{
    MakeBreakUi();
    BreakAdsInterstitial::OnBreakAdsFAComing.Invoke(5);
    // Stopping game time after the announcement proves that the countdown runs on real time.
    engine::Time::SetTimeScale(0);
    std::vector<std::string> texts;
    // Samples fall at 0.5, 1.5, up to 4.5 s. The label is first written after one full second, so
    // the first sample still reads "before" and the others count 4, 3, 2, 1.
    for (int s = 0; s < 5; ++s)
    {
        StepSeconds(0.5);
        EXPECT_TRUE(group->gameObject().activeSelf());
        texts.push_back(label->text());
        StepSeconds(0.5);
    }
    StepFrames(1);
    EXPECT_FALSE(group->gameObject().activeSelf());
    EXPECT_EQ(label->text(), "Get ready! An ad is coming in 0 seconds.");
    EXPECT_EQ(texts, (std::vector<std::string>{"before", "Get ready! An ad is coming in 4 seconds.",
                                               "Get ready! An ad is coming in 3 seconds.",
                                               "Get ready! An ad is coming in 2 seconds.",
                                               "Get ready! An ad is coming in 1 seconds."}));
    engine::Time::SetTimeScale(1);
}

TEST_F(AdOverlaysTest, NewAnnouncementRestartsAndDestroyedOverlayIsNotCalled)
{
    BreakAdsUI& ui = MakeBreakUi();
    BreakAdsInterstitial::OnBreakAdsFAComing.Invoke(5);
    StepSeconds(2);
    BreakAdsInterstitial::OnBreakAdsFAComing.Invoke(3);
    // Announced at 2 s for 3 s, the panel is still up at 4.9 s and gone at 5.1 s.
    StepSeconds(2.9);
    EXPECT_TRUE(group->gameObject().activeSelf());
    StepSeconds(0.2);
    EXPECT_FALSE(group->gameObject().activeSelf());
    // The event is static and outlives the overlay, which must have dropped its subscription
    // before the next Invoke(). The frame in between lets the destruction take effect.
    engine::Destroy(&ui.gameObject());
    StepFrames(1);
    BreakAdsInterstitial::OnBreakAdsFAComing.Invoke(3);
    StepSeconds(0.5);
    EXPECT_FALSE(group->gameObject().activeSelf());
}

TEST_F(AdOverlaysTest, CallsRunActionsAtOnceAndOfferThePopupWhenNoRewardIsReady)
{
    // Both formats are enabled, so the refusals below come from readiness and not from a format
    // that is switched off.
    WriteSettings(AwakeSettings(R"({"typeMediation": 0})", R"({"interstitial": {"isEnable": true},
        "rewarded": {"isEnable": true}})"));
    BuildFacade();
    bool done = false;
    // The action has run by the time the call returns; no frame is stepped in between.
    CallAdsManager::ShowInter("end_intro", [&] { done = true; });
    EXPECT_TRUE(done);

    // No popup in the scene: nothing happens.
    bool rewarded = false;
    CallAdsManager::ShowRewardVideo("test", [&] { rewarded = true; });
    engine::SceneObject& root = Make("Popup");
    // Only this root is shown and hidden. The popup component sits on an active object of its own.
    root.SetActive(false);
    auto& popup = Make("RewardNotReady").AddComponent<RewardNotReady>();
    popup.parent = &root;
    popup.content = &Make("Content");
    CallAdsManager::ShowRewardVideo("test", [&] { rewarded = true; });
    EXPECT_TRUE(root.activeSelf());
    popup.Hide();
    EXPECT_FALSE(root.activeSelf());
    EXPECT_EQ(maxCore->Count("ShowRewarded"), 0);
    // Once a reward is ready the request goes through to ShowRewarded and the popup stays closed.
    // Showing the ad does not run the action by itself, so rewarded is still false at the end.
    maxCore->rwReady = true;
    CallAdsManager::ShowRewardVideo("test", [&] { rewarded = true; });
    EXPECT_EQ(maxCore->Count("ShowRewarded"), 1);
    EXPECT_FALSE(root.activeSelf());
    // After the popup is destroyed, a refused request must no longer reach it, and an empty action
    // must do no harm.
    engine::Destroy(&popup.gameObject());
    StepFrames(1);
    maxCore->rwReady = false;
    CallAdsManager::ShowRewardVideo("test", {});
    EXPECT_FALSE(root.activeSelf());
    EXPECT_FALSE(rewarded);
}

// Built from data by full name; with an MREC that never comes the banner variant starts after 20 s, shows the
// banner once an interstitial is ready, and waits for an app-open ad that never comes.
TEST_F(AdOverlaysTest, ManualLoaderStagesWaitForEachFormat)
{
    WriteSettings(AwakeSettings(R"({"typeMediation": 0})", R"({"interstitial": {"isEnable": true},
        "banner": {"isEnable": true}, "appOpen": {"isEnable": true}, "rewarded": {"isEnable": true},
        "mrec": {"isEnable": true}})"));
    BuildFacade();
    ASSERT_TRUE(BuildFromJson(R"({"objects": [
        {"name": "Loader", "components": [{"type": "_0.WexloLib.Scripts.Ads1.LoadAdsManualy"}]}]})"));
    // Taken after the facade is built, since only calls made from here on say something about the
    // loader.
    const int bannerBefore = maxCore->Count("InitializeBNAds") + maxCore->Count("ShowBanner");
    // 19.8 s and then 20.2 s bracket the 20 s wait for the MREC.
    StepSeconds(19.8);
    EXPECT_EQ(maxCore->Count("InitializeBNAds") + maxCore->Count("ShowBanner"), bannerBefore);
    EXPECT_EQ(maxCore->Count("InitializeFAAds"), 0);
    StepSeconds(0.4);
    EXPECT_EQ(maxCore->Count("ShowBanner"), 0);
    // The banner stage has begun but holds the banner back until an interstitial is ready.
    maxCore->faReady = true;
    StepFrames(2);
    EXPECT_EQ(maxCore->Count("ShowBanner"), 1);
    StepSeconds(30);
    // The loader is still waiting for the app-open ad, so a ready reward changes nothing: the
    // stages run strictly in turn.
    maxCore->rwReady = true;
    StepFrames(2);
    EXPECT_EQ(maxCore->Count("InitializeRWAds"), 0);
}

} // namespace
