/*
 * Drives the ad format pages of the debug overlay and reads back the labels they write. The first
 * two tests call a page's handlers directly, one set for each mediation. The third raises the
 * static events and compares all six pages before and after, so an event wired to a wrong page or
 * unit shows up. The last two go through the facade: SDK callbacks raised on another thread, and
 * the show buttons against a core that records its calls. Within a test the labels and totals
 * carry over from step to step, so the order of steps matters.
 */
#ifndef ZK_RELEASE
// The format pages: both handler tables, the wiring of each page, MAX callbacks from the SDK's worker, and the
// test buttons with the skip switches.
#include "engine/core/Engine.h"
#include "engine/core/Text.h"
#include "game/TarnLib/Common/Tarn_Event.h"
#include "game/TarnLib/NET/AdmobMediation.h"
#include "game/TarnLib/NET/MaxMediation.h"
#include "sdk/max/MaxSdkCallbacks.h"
#include "tests/game/TarnLib/Debug/OverlayWorld.h"

#include <functional>
#include <thread>

namespace overlay_test
{
namespace
{

using namespace Tarn_Library;
using Common::Tarn_Event;
using Debug::AdFormatViewManager;
using Debug::AdUnitView;
using MaxSdk = sdk::max::MaxSdkCallbacks;

// Settings text that enables all five formats, for the tests that build the facade.
constexpr const char* AllFormats = R"({"interstitial": {"isEnable": true}, "rewarded": {"isEnable": true},
    "banner": {"isEnable": true}, "openApp": {"isEnable": true}, "mrec": {"isEnable": true}})";

class AdFormatViewTest : public OverlayWorld
{
protected:
    // One unit's four labels: status, event name, info, paid count.
    struct Shown
    {
        std::string status, event, info, count;
        bool operator==(const Shown&) const = default;
    };
    static Shown Of(const AdUnitView& v)
    {
        return {TextOf(v.statusText), TextOf(v.eventNameText), TextOf(v.eventInfoText), TextOf(v.impressionText)};
    }
    // Index 0 is the unit the MAX handlers write and index 1 the one the AdMob handlers write.
    static AdUnitView& UnitOf(AdFormatViewManager& page, int i) { return *page.unit[static_cast<size_t>(i)].Get(); }

    // Built once per test by a lambda that is called on the spot. The revenue of 0.25 is exact in
    // binary, so a sum of two payments prints without rounding noise.
    sdk::max::AdInfo maxInfo = []
    {
        sdk::max::AdInfo info;
        info.adUnitIdentifier = "max-unit";
        info.networkName = "AppLovin";
        info.revenue = 0.25;
        return info;
    }();
};

TEST_F(AdFormatViewTest, MaxHandlersWriteTheMaxUnit)
{
    MakeSetup(true);
    Debug::DebugManager& m = BuildOverlay();
    AdFormatViewManager& page = *m.reward.Get();
    const std::string info = NET::MaxMediation::GetInfoAd(&maxInfo);
    sdk::max::ErrorInfo error;
    error.message = "No Fill";
    const std::string errorText = NET::MaxMediation::GetInfoError(&error);
    // The rows run in order on one page, and each expected value includes what earlier rows left
    // behind. The status goes Loading, Ready, None and then stays None, since no later row is
    // expected to change it. The paid count turns 1 at "revenue paid" and must still be 1 in the
    // rows after it. Moving or inserting a row means working out the later ones again.
    const struct
    {
        const char* name;
        std::function<void()> call;
        Shown shown;
    } rows[] = {
        {"request", [&] { page.Max_OnLoadEvent("max-unit"); }, {"Loading", "----", "----", "Paid rev count: 0"}},
        {"loaded",
         [&] { page.Max_OnLoadedEvent("max-unit", maxInfo); },
         {"Ready", "Loaded", info, "Paid rev count: 0"}},
        {"load failed",
         [&] { page.Max_OnLoadFailedEvent("max-unit", error); },
         {"None", "LoadFailed", errorText, "Paid rev count: 0"}},
        {"displayed",
         [&] { page.Max_OnDisplayedEvent("u", maxInfo); },
         {"None", "Displayed", info, "Paid rev count: 0"}},
        {"display failed shows the ad info",
         [&] { page.Max_OnAdFailedToDisplayEvent("u", error, maxInfo); },
         {"None", "DisplayFailed", info, "Paid rev count: 0"}},
        {"clicked", [&] { page.Max_OnClickedEvent("u", maxInfo); }, {"None", "Clicked", info, "Paid rev count: 0"}},
        {"hidden", [&] { page.Max_OnHiddenEvent("u", maxInfo); }, {"None", "Hidden", info, "Paid rev count: 0"}},
        {"revenue paid",
         [&] { page.Max_OnAdRevenuePaidEvent("u", maxInfo); },
         {"None", "RevenuePaid", info, "Paid rev count: 1"}},
        {"reward",
         [&] {
             page.Max_OnAdReceivedRewardEvent("u", sdk::max::Reward{"coin", 1}, maxInfo);
         },
         {"None", "ReceiveReward", info, "Paid rev count: 1"}},
        {"expanded",
         [&] { page.Max_OnAdExpandedEvent("u", maxInfo); },
         {"None", "Expanded", info, "Paid rev count: 1"}},
        {"collapsed",
         [&] { page.Max_OnAdCollapsedEvent("u", maxInfo); },
         {"None", "Collapsed", info, "Paid rev count: 1"}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        row.call();
        EXPECT_EQ(Of(UnitOf(page, 0)), row.shown);
        // The AdMob unit of the same page must keep its starting texts after each MAX call.
        EXPECT_EQ(Of(UnitOf(page, 1)), (Shown{"----", "----", "----", "Paid rev count: 0"}));
    }
    // This is the second payment on the unit, after the one in the table: 0.25 + 0.25 = 0.5. It
    // shows that revenue is summed and not replaced.
    page.Max_OnAdRevenuePaidEvent("u", maxInfo);
    EXPECT_EQ(TextOf(UnitOf(page, 0).revenueText), "Total revenue: 0.5$");
}

TEST_F(AdFormatViewTest, AdmobHandlersWriteTheAdmobUnit)
{
    MakeSetup(true);
    Debug::DebugManager& m = BuildOverlay();
    AdFormatViewManager& page = *m.interstitial.Get();
    const sdk::admob::ResponseInfo response("resp-1", std::nullopt, {});
    const std::string responseText = NET::AdmobMediation::GetInfoAd(&response);
    const sdk::admob::AdValue paid{1500, "USD"};
    // These rows also build on each other. "load failed" comes before "loaded", so the status it
    // must keep is the Loading from the request; from "loaded" on it stays Ready. Events that
    // carry no data are expected to leave the info label empty, not at its starting dashes.
    const struct
    {
        const char* name;
        std::function<void()> call;
        Shown shown;
    } rows[] = {
        {"request", [&] { page.Admob_OnLoadEvent("a"); }, {"Loading", "----", "----", "Paid rev count: 0"}},
        {"load failed keeps Loading",
         [&] { page.Admob_OnLoadFailedEvent("a", sdk::admob::LoadAdError(3, "d", "No fill.", {})); },
         {"Loading", "LoadFailed", "No fill.", "Paid rev count: 0"}},
        {"loaded",
         [&] { page.Admob_OnLoadedEvent("a", response); },
         {"Ready", "Loaded", responseText, "Paid rev count: 0"}},
        {"paid",
         [&] { page.Admob_OnPaidEvent("a", paid); },
         {"Ready", "AdPaid", NET::AdmobMediation::GetAdRev(&paid), "Paid rev count: 1"}},
        {"impression",
         [&] { page.Admob_OnImpressionRecordedEvent("a"); },
         {"Ready", "ImpressionRecord", "", "Paid rev count: 1"}},
        {"clicked", [&] { page.Admob_OnClickedEvent("a"); }, {"Ready", "Clicked", "", "Paid rev count: 1"}},
        {"opened",
         [&] { page.Admob_OnFullScreenContentOpenedEvent("a"); },
         {"Ready", "FullScreenContentOpened", "", "Paid rev count: 1"}},
        {"closed",
         [&] { page.Admob_OnFullScreenContentClosedEvent("a"); },
         {"Ready", "FullScreenContentClosed", "", "Paid rev count: 1"}},
        {"failed",
         [&] { page.Admob_OnFullScreenContentFailedEvent("a", sdk::admob::AdError(0, "d", "Internal error.")); },
         {"Ready", "FullScreenContentFailed", "Internal error.", "Paid rev count: 1"}},
        {"reward",
         [&] {
             page.Admob_OnPlayerReceivedReward("a", sdk::admob::Reward{"Reward", 2.5});
         },
         {"Ready", "ReceiveReward", "2.5", "Paid rev count: 1"}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        row.call();
        EXPECT_EQ(Of(UnitOf(page, 1)), row.shown);
        EXPECT_EQ(Of(UnitOf(page, 0)), (Shown{"----", "----", "----", "Paid rev count: 0"}));
    }
    // AdMob gives the value in millionths of the currency unit, so 1500 becomes 0.0015. The
    // comparison has a tolerance because that number has no exact binary form.
    EXPECT_NEAR(UnitOf(page, 1).totalRevenue, 0.0015, 1e-9);
    // The expected text is made from the stored total with the engine's own number formatting, so
    // the check doesn't depend on how many digits a small double prints.
    EXPECT_EQ(TextOf(UnitOf(page, 1).revenueText),
              "Total revenue: " + engine::ToText(UnitOf(page, 1).totalRevenue) + "$");
}

TEST_F(AdFormatViewTest, EachWiringRowReachesOnlyItsPageAndView)
{
    MakeSetup(true);
    WriteSettings(AwakeSettings("{}", AllFormats));
    BuildFacade();
    Debug::DebugManager& m = BuildOverlay();
    // The order fixes where each page's entries sit in a snapshot, and the names are the keys that
    // the rows use to pick a page.
    const std::vector<std::pair<const char*, AdFormatViewManager*>> pages = {
        {"banner", m.banner.Get()}, {"interstitial", m.interstitial.Get()},
        {"reward", m.reward.Get()}, {"appOpen", m.appOpen.Get()},
        {"native", m.native.Get()}, {"mrec", m.mrec.Get()}};
    // What a page shows: its status line and both units.
    const auto snapshot = [&]
    {
        std::vector<std::string> all;
        for (const auto& [name, page] : pages)
        {
            all.push_back(TextOf(page->debugText));
            for (int i = 0; i < 2; ++i)
                all.push_back(Of(UnitOf(*page, i)).status + "|" + Of(UnitOf(*page, i)).event);
        }
        return all;
    };
    const sdk::admob::ResponseInfo response;
    // Each row raises one event and names the single snapshot entry that may change, together with
    // its new text. The page name must be spelled as in the page list, because the search result
    // is used as an index without a check for "not found".
    const struct
    {
        const char* name;
        std::function<void()> raise;
        const char* page;
        int slot; // 0 the status line, 1 the MAX unit, 2 the AdMob unit
        const char* shown;
    } rows[] = {
        {"FA status", [] { Tarn_Event::Common::FA_UpdateStatus.Invoke("s"); }, "interstitial", 0, "[MEDIATION] s"},
        {"RW status", [] { Tarn_Event::Common::RW_UpdateStatus.Invoke("s"); }, "reward", 0, "[MEDIATION] s"},
        {"AO status", [] { Tarn_Event::Common::AO_UpdateStatus.Invoke("s"); }, "appOpen", 0, "[MEDIATION] s"},
        {"BN status", [] { Tarn_Event::Common::BN_UpdateStatus.Invoke("s"); }, "banner", 0, "[MEDIATION] s"},
        {"MREC status", [] { Tarn_Event::Common::MRec_UpdateStatus.Invoke("s"); }, "mrec", 0, "[MEDIATION] s"},
        {"MAX AO status", [] { Tarn_Event::MaxMediation::AppOpen::UpdateStatus.Invoke("m"); }, "appOpen", 0, "[MAX] m"},
        {"MAX FA request", [] { Tarn_Event::MaxMediation::Interstitial::OnAdRequest.Invoke("u"); }, "interstitial", 1,
         "Loading|----"},
        {"MAX BN request", [] { Tarn_Event::MaxMediation::Banner::OnAdRequest.Invoke("u"); }, "banner", 1,
         "Loading|----"},
        {"MAX MREC status", [] { Tarn_Event::MaxMediation::Mrec::UpdateStatus.Invoke("m"); }, "mrec", 0, "[MAX] m"},
        {"AdMob native status", [] { Tarn_Event::AdmobMediation::NativeAdvance::UpdateStatus.Invoke("n"); }, "native",
         0, "[ADMOB] n"},
        {"AdMob native loaded", [&] { Tarn_Event::AdmobMediation::NativeAdvance::OnAdLoaded.Invoke("u", response); },
         "native", 2, "Ready|Loaded"},
        {"AdMob RW reward",
         [] {
             Tarn_Event::AdmobMediation::Rewarded::OnPlayerReceivedReward.Invoke("u", {"r", 1});
         },
         "reward", 2, "----|ReceiveReward"},
        {"AdMob MREC click", [] { Tarn_Event::AdmobMediation::Mrec::OnAdClicked.Invoke("u"); }, "mrec", 2,
         "----|Clicked"},
        {"AdMob AO failed", [] { Tarn_Event::AdmobMediation::AppOpen::OnAdFullScreenContentFailed.Invoke("u", {}); },
         "appOpen", 2, "----|FullScreenContentFailed"},
        {"AdMob BN request", [] { Tarn_Event::AdmobMediation::Banner::OnAdRequest.Invoke("u"); }, "banner", 2,
         "Loading|----"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Each page is initialised again before a row, and the expected snapshot is taken after
        // that, so the row is compared with the state just before its own event.
        for (const auto& [name, page] : pages)
            page->Init();
        std::vector<std::string> expected = snapshot();
        const size_t pageIndex = static_cast<size_t>(
            std::find_if(pages.begin(), pages.end(), [&](const auto& p) { return std::string(p.first) == row.page; }) -
            pages.begin());
        // With three entries to a page, "AdMob native loaded" lands at 4 * 3 + 2 = 14: native is
        // the fifth page and slot 2 is its AdMob unit. The other 17 entries must stay as they
        // were.
        expected[pageIndex * 3 + static_cast<size_t>(row.slot)] = row.shown;
        row.raise();
        EXPECT_EQ(snapshot(), expected);
    }
    // Every row of the table: status line, MAX hub (2), MAX SDK (7 full-screen, 8 rewarded, 6 views), AdMob hub
    // (10 full-screen, 11 rewarded, 9 views, 5 native); the native page hears no MAX source.
    const std::vector<size_t> counts = {m.banner.Get()->SubscriptionCount(), m.interstitial.Get()->SubscriptionCount(),
                                        m.reward.Get()->SubscriptionCount(), m.appOpen.Get()->SubscriptionCount(),
                                        m.native.Get()->SubscriptionCount(), m.mrec.Get()->SubscriptionCount()};
    // The sums are 1 + 2 + 6 + 9 = 18 for banner and mrec, 1 + 2 + 7 + 10 = 20 for interstitial
    // and appOpen, 1 + 2 + 8 + 11 = 22 for reward, and 5 for native. By now Init has run once more
    // for each of the 15 rows, so subscriptions that piled up on a repeated Init would show here
    // as larger counts.
    EXPECT_EQ(counts, (std::vector<size_t>{18, 20, 22, 20, 5, 18}));
}

TEST_F(AdFormatViewTest, MaxCallbacksFromTheWorkerRunOnTheMainThreadAndSkipDeadPages)
{
    MakeSetup(true);
    WriteSettings(AwakeSettings("{}", AllFormats));
    BuildFacade();
    Debug::DebugManager& m = BuildOverlay();
    std::thread worker(
        [&]
        {
            // The three events go to three different pages, and the one for the interstitial page
            // is raised last, so it is the last in the queue.
            MaxSdk::MRec::OnAdLoadedEvent.Raise("max-mrec", maxInfo);
            MaxSdk::Rewarded::OnAdReceivedRewardEvent.Raise("max-rw", sdk::max::Reward{"coin", 1}, maxInfo);
            MaxSdk::Interstitial::OnAdRevenuePaidEvent.Raise("max-fa", maxInfo);
        });
    // Joining first means that all three callbacks have been raised before the labels are read,
    // and that no other thread is running during the checks.
    worker.join();
    // Nothing has run yet: the queue is drained on the main thread, one callback a frame.
    EXPECT_EQ(TextOf(UnitOf(*m.mrec.Get(), 0).statusText), "----");
    // The page is destroyed while its revenue callback is still waiting in the queue, so that
    // callback must find its target gone and do nothing.
    engine::Destroy(&m.interstitial.Get()->gameObject());
    // Three queued callbacks at one a frame need three frames; the fourth is spare.
    StepFrames(4);
    EXPECT_EQ(TextOf(UnitOf(*m.mrec.Get(), 0).statusText), "Ready");
    EXPECT_EQ(TextOf(UnitOf(*m.reward.Get(), 0).eventNameText), "ReceiveReward");
    EXPECT_EQ(m.interstitial.Get(), nullptr);
    EXPECT_EQ(TextOf(UnitOf(*m.banner.Get(), 0).eventNameText), "----");
}

TEST_F(AdFormatViewTest, TestButtonsFollowTheSkipSwitches)
{
    MakeSetup(true);
    WriteSettings(AwakeSettings("{}", AllFormats));
    BuildFacade();
    Debug::DebugManager& m = BuildOverlay();
    AdFormatViewManager& fa = *m.interstitial.Get();
    AdFormatViewManager& rw = *m.reward.Get();
    // Both formats report ready, so a show that does not reach the core was held back by a switch
    // or by the placement and not by a missing ad.
    maxCore->faReady = maxCore->rwReady = true;

    // Switches on (ads show): the show goes to the core and the texts wait.
    fa.inputPos.Get()->SetText("mission");
    rw.ShowRwAd();
    EXPECT_EQ(TextOf(rw.showAdText), "Call Show Ad");
    EXPECT_EQ(maxCore->Count("ShowRewarded"), 1);

    // Skips on: the done-callback and the reward come at once, nothing is shown.
    NET::AdsManager::SetIgnoreInterstitial(true);
    NET::AdsManager::SetIgnoreReward(true);
    fa.ShowFAAd();
    EXPECT_EQ(TextOf(fa.showAdText), "Show Ad Complete!");
    rw.ShowRwAd();
    EXPECT_EQ(TextOf(rw.showAdText), "Earn Reward!");
    // The interstitial show must not reach the core at all, while the rewarded count stays at 1
    // from the show made before the switches were set.
    EXPECT_EQ(maxCore->Count("ShowFA"), 0);
    EXPECT_EQ(maxCore->Count("ShowRewarded"), 1);

    // An unknown placement is skipped with its reason on the status line and the done-callback at once.
    NET::AdsManager::SetIgnoreInterstitial(false);
    fa.inputPos.Get()->SetText("nowhere");
    fa.ShowFAAd();
    EXPECT_EQ(TextOf(fa.showAdText), "Show Ad Complete!");
    EXPECT_TRUE(TextOf(fa.debugText).starts_with("[MEDIATION] ")) << TextOf(fa.debugText);
}

} // namespace
} // namespace overlay_test
#endif
