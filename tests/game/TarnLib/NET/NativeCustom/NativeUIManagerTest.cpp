/*
 * Drives a native ad slot built from its real template against a simulated SDK, from configuration
 * through loading and display to refresh and teardown. Fills sets what each unit answers, Fresh
 * restarts the world, Configure hands over units and rules, and MakeSlot creates the slot; tests
 * that change the fills keep to that order. Results are read from three places: the slot's own
 * state and child elements, the static ad events collected by NativeHub, and the SDK and analytics
 * trace. Loads take simulated time, so a test must step the clock before it can expect an answer.
 */
#include "game/TarnLib/NET/NativeCustom/NativeUIManager.h"

#include "engine/assets/Catalogue.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Threads.h"
#include "engine/media/Texture2D.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/TarnLib/Common/Tarn_Event.h"
#include "game/TarnLib/NET/AdsManager.h"
#include "tests/game/TarnLib/NET/Adapters/MediationWorld.h"

#include <filesystem>
#include <string>
#include <vector>

namespace
{

using mediation_test::MediationWorld;
using Tarn_Library::NET::AdsManager;
using Tarn_Library::NET::NativeCustom::NativeUIManager;
using Native = Tarn_Library::Common::Tarn_Event::AdmobMediation::NativeAdvance;
using nlohmann::json;

// The three units in waterfall order. The same strings key the sandbox units and fill the id
// fields of the configuration, so both sides must use these constants.
constexpr const char* Hi = "n-hi";
constexpr const char* Me = "n-me";
constexpr const char* All = "n-all";

// The NativeAdvance raises: "<event> <unit>", and whether each ran on the main thread.
struct NativeHub
{
    std::vector<std::string> raises;
    // Latches: one raise off the main thread makes it false for the rest of the test, and Fresh
    // does not set it back.
    bool allOnMain = true;
    // Kept in subscription order, which the destructor relies on: request, loaded, failed, paid.
    std::vector<engine::EventToken> tokens;

    // The handler takes the unit and ignores further arguments, so events with different
    // signatures can share it. It captures this, so the hub must stay at its address while
    // subscribed.
    template <class E> void Watch(E& event, const char* name)
    {
        tokens.push_back(event.Add(
            [this, name](const std::string& unit, const auto&...)
            {
                raises.push_back(std::string(name) + " " + unit);
                allOnMain = allOnMain && engine::IsMainThread();
            }));
    }
    NativeHub()
    {
        tokens.push_back(Native::OnAdRequest.Add(
            [this](const std::string& unit)
            {
                raises.push_back("request " + unit);
                allOnMain = allOnMain && engine::IsMainThread();
            }));
        Watch(Native::OnAdLoaded, "loaded");
        Watch(Native::OnAdLoadFailed, "failed");
        Watch(Native::OnAdPaid, "paid");
    }
    // The events are static and outlive the hub, so handlers left behind would write into a
    // destroyed object. A new subscription needs its own index here.
    ~NativeHub()
    {
        Native::OnAdRequest.Remove(tokens[0]);
        Native::OnAdLoaded.Remove(tokens[1]);
        Native::OnAdLoadFailed.Remove(tokens[2]);
        Native::OnAdPaid.Remove(tokens[3]);
    }
    // Returns the units of one kind of raise, in order. Pass the kind without its trailing space:
    // for "request" the cut is at 7 + 1, so "request n-hi" gives "n-hi".
    std::vector<std::string> Of(std::string_view prefix) const
    {
        std::vector<std::string> out;
        for (const auto& r : raises)
            if (r.rfind(prefix, 0) == 0) out.push_back(r.substr(prefix.size() + 1));
        return out;
    }
};

class NativeUIManagerTest : public MediationWorld
{
protected:
    NativeUIManagerTest()
    {
        // The template and its textures are copied into the test's own data directory, because the
        // slot and its default images are loaded from there.
        const std::filesystem::path source = std::filesystem::path(ZK_SOURCE_DIR) / "data";
        std::filesystem::create_directories(dataDir() / "templates");
        std::filesystem::copy(source / "templates" / "NativeSlot.json", dataDir() / "templates");
        std::filesystem::copy(source / "textures", dataDir() / "textures");
        Fills(1, 1, 1);
    }

    // Fill of the three units of placement "test"; the all-price unit serves `native` assets.
    void Fills(double hi, double me, double all, const json& native = json::object(), const json& more = {})
    {
        json units = {{Hi, {{"fill", hi}}}, {Me, {{"fill", me}}}, {All, {{"fill", all}, {"native", native}}}};
        // The default argument is a null json, not an empty object, and update accepts objects
        // only.
        if (more.is_object()) units.update(more);
        // Timing and revenue checks rest on these defaults: a load takes 0.5 s and an impression
        // pays 0.002.
        SetSandboxJson(json{{"screen", {{"widthPx", 1080}, {"heightPx", 1920}, {"density", 3}}},
                            {"admob",
                             {{"initLatencySeconds", 0.1},
                              {"defaults", {{"fill", 1}, {"latencySeconds", 0.5}, {"revenue", 0.002}}},
                              {"units", units}}}}
                           .dump());
    }

    // The facade with placement "test" at index 1 of both native lists.
    void Configure(bool useAllPrice = false, int reloadTime = 0, bool enabled = true)
    {
        // Unit ids and placement rules arrive in two separate lists. The id entries carry no
        // placement name, so an entry is matched to its rule by position. The "loading" entry
        // fills index 0 with a unit of its own, so a mix-up of indexes would show as a request to
        // "n-loading".
        BuildFacade();
        const json loading = {{"isUseAllPrice", true}, {"idAllPrice", "n-loading"}};
        const json test = {
            {"isUseAllPrice", useAllPrice}, {"idHighPrice", Hi}, {"idMediumPrice", Me}, {"idAllPrice", All}};
        AdsManager::InitDataNetwork(
            json{{"typeMediation", 1}, {"admobInforIns", {{"nativeInfos", {loading, test}}}}}.dump());
        const json rules = {{"isEnable", true},
                            {"posInfos",
                             {{{"isEnable", true}, {"pos", "loading"}, {"reloadTime", 30}},
                              {{"isEnable", enabled}, {"pos", "test"}, {"reloadTime", reloadTime}}}}};
        AdsManager::InitAdsConfig(json{{"native", rules}}.dump());
    }

    // A new device and engine with nothing queued or recorded from before.
    void Fresh()
    {
        Restart();
        // The queue is static, so callbacks left by the previous case could otherwise run in this
        // one.
        AdsManager::AdsThreadCallback.Clear();
        // Only the record is emptied; the subscriptions stay and go on collecting after the
        // restart.
        hub.raises.clear();
        log().Clear();
    }

    // Instantiates a copy of the template and remembers it in slotObject, which Part searches.
    // After a second call, Part therefore looks in the newer slot.
    NativeUIManager& MakeSlot()
    {
        auto* prototype = engine::Catalogue::LoadObject<engine::SceneObject>("NativeSlot");
        EXPECT_NE(prototype, nullptr);
        engine::SceneObject& made = engine::Instantiate(*prototype);
        slotObject = &made;
        return *made.GetComponent<NativeUIManager>();
    }

    // Walks the path one level at a time through direct children. For "Mask/Image" it finds
    // "Mask", keeps "Image" as the rest, then finds that below the mask and stops when the rest is
    // empty. If siblings share a name, the last one is taken.
    template <class T> T& Part(const char* path)
    {
        engine::SceneObject* o = slotObject;
        std::string rest = path;
        while (!rest.empty())
        {
            const auto slash = rest.find('/');
            const std::string name = rest.substr(0, slash);
            rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
            engine::SceneObject* next = nullptr;
            for (int i = 0; i < o->transform().childCount(); ++i)
                if (o->transform().GetChild(i).gameObject().name() == name)
                    next = &o->transform().GetChild(i).gameObject();
            EXPECT_NE(next, nullptr) << name;
            o = next;
        }
        return *o->GetComponent<T>();
    }
    engine::SceneObject& PartObject(const char* path) { return Part<engine::Transform>(path).gameObject(); }

    // "ad_request" records as "<unit> <is_load>".
    std::vector<std::string> Requests()
    {
        std::vector<std::string> out;
        const auto records = Analytics("ad_request");
        for (const auto& e : records.Entries())
            out.push_back(Param(e, "ad_unit_id") + " " + Param(e, "is_load"));
        return out;
    }

    // False means either that no ad arrived within 5 s or that Show refused it. The limit leaves
    // room for a full pass of three loads at 0.5 s each.
    bool LoadedAndShown(NativeUIManager& slot)
    {
        if (!StepUntil([&] { return slot.Loaded(); }, 5)) return false;
        return slot.Show();
    }

    // Being a member of the derived class, the hub subscribes after the base world is built and
    // unsubscribes before it is torn down.
    NativeHub hub;
    engine::SceneObject* slotObject = nullptr;
};

// ---- Waterfall -----------------------------------------------------------------------------------------------

struct WaterfallCase
{
    const char* name;
    bool useAllPrice;
    // The table uses only 0 and 1, so a unit surely fails or surely fills and the path is fixed.
    double hi, me, all;
    std::vector<std::string> requests; // ad_request records of the pass
    // True when no step filled, which is when the slot waits before it tries again.
    bool pauses;
};

// With useAllPrice set, the high and medium units are skipped even though they would fill in these
// rows.
const WaterfallCase WaterfallCases[] = {
    {"high fills", false, 1, 1, 1, {"n-hi 1"}, false},
    {"medium fills", false, 0, 1, 1, {"n-hi 0", "n-me 1"}, false},
    {"all fills", false, 0, 0, 1, {"n-hi 0", "n-me 0", "n-all 1"}, false},
    {"every step fails", false, 0, 0, 0, {"n-hi 0", "n-me 0", "n-all 0"}, true},
    {"all price alone fills", true, 1, 1, 1, {"n-all 1"}, false},
    {"all price alone fails", true, 1, 1, 0, {"n-all 0"}, true},
};

// A pass stops at the first unit that fills. Either way the order returns to 0, so the next pass
// starts from the first step and not from where this one ended.
TEST_F(NativeUIManagerTest, WaterfallTriesEachStepOnceThenPausesOrResets)
{
    for (const WaterfallCase& c : WaterfallCases)
    {
        SCOPED_TRACE(c.name);
        Fills(c.hi, c.me, c.all);
        Fresh();
        Configure(c.useAllPrice);
        NativeUIManager& slot = MakeSlot();
        EXPECT_TRUE(slot.Request("test"));
        // Three failing loads take about 1.5 s plus 0.1 s of SDK start, so 3 s covers the longest
        // pass but stays well inside the 10 s pause.
        StepSeconds(3);
        EXPECT_EQ(Requests(), c.requests);
        // Every record carries its own unit and that load's time (0.5 s of latency).
        const auto records = Analytics("ad_request");
        for (const auto& e : records.Entries())
        {
            // The clock must restart at each step: measured from the start of the pass, the third
            // load would report about 1500 ms instead of 500.
            const int ms = std::stoi(Param(e, "load_time"));
            EXPECT_GE(ms, 480);
            EXPECT_LE(ms, 540);
        }
        std::vector<std::string> units;
        // Cuts "n-hi 0" at the space to get "n-hi", since the raise names just the unit.
        for (const auto& r : c.requests)
            units.push_back(r.substr(0, r.find(' ')));
        EXPECT_EQ(hub.Of("request"), units);
        EXPECT_EQ(slot.Loaded(), !c.pauses);
        EXPECT_EQ(slot.WaitingWhenRequestFail(), c.pauses);
        EXPECT_EQ(slot.CurrentRequestOrder(), 0);
        EXPECT_EQ(log().Count("[NA Admob] Delay reload 10s"), c.pauses ? 1 : 0);
        if (c.pauses)
        {
            // The pause stands still while the slot is hidden, and ends 10 s after it is shown.
            StepSeconds(15);
            // 15 s exceeds the 10 s pause, so an unchanged count proves that hidden time does not
            // count.
            EXPECT_EQ(hub.Of("request").size(), units.size());
            slotObject->SetActive(true);
            StepSeconds(9.9);
            EXPECT_EQ(hub.Of("request").size(), units.size());
            StepSeconds(0.2);
            // At 10.1 s of visible time one new request appears, and it is for the first step of
            // the pass.
            ASSERT_EQ(hub.Of("request").size(), units.size() + 1);
            EXPECT_EQ(hub.Of("request").back(), c.useAllPrice ? All : Hi);
        }
        else
        {
            // The next pass starts at the high-price step again.
            slot.FinishNative(false, {});
            StepFrames(2);
            slot.Request("test");
            EXPECT_EQ(hub.Of("request").back(), c.useAllPrice ? All : Hi);
        }
        EXPECT_TRUE(hub.allOnMain);
    }
}

// ---- Request and Show ----------------------------------------------------------------------------------------

TEST_F(NativeUIManagerTest, RequestAndShowKeepTheirContract)
{
    Configure();
    NativeUIManager& slot = MakeSlot();
    EXPECT_FALSE(slot.Show()); // not bound: disabled
    EXPECT_TRUE(slot.Request("test"));
    EXPECT_FALSE(slot.Request("test")); // a load is running
    EXPECT_FALSE(slot.Show());          // and Show starts no second one
    EXPECT_EQ(hub.Of("request").size(), 1u);
    ASSERT_TRUE(StepUntil([&] { return slot.Loaded(); }, 5));
    // Loading alone does not activate the slot; Show does.
    EXPECT_FALSE(slotObject->activeSelf());
    EXPECT_TRUE(slot.Show());
    EXPECT_TRUE(slotObject->activeSelf());
    EXPECT_TRUE(slot.ShowingUI());
    EXPECT_TRUE(slot.ShowingAd());
    EXPECT_FALSE(slot.Show()); // already shows its ad
    EXPECT_EQ(Part<engine::Text>("HeadLine").text(), "Sandbox headline");
}

// Request answers true even where nothing can be loaded, so its result does not promise an ad. A
// disabled placement stays silent, while an unknown one is logged.
TEST_F(NativeUIManagerTest, ASlotWithoutAnAblePlacementNeverRequests)
{
    struct Case
    {
        const char* name;
        bool enabled;
        const char* first;
        bool logged;
    };
    for (const Case& c :
         {Case{"disabled placement", false, "test", false}, Case{"unknown placement", true, "nowhere", true}})
    {
        SCOPED_TRACE(c.name);
        Fresh();
        Configure(false, 0, c.enabled);
        NativeUIManager& slot = MakeSlot();
        EXPECT_TRUE(slot.Request(c.first));
        // In the unknown case "test" would be usable, but a slot binds to the placement of its
        // first Request and keeps it.
        EXPECT_TRUE(slot.Request("test")); // the first placement stays
        EXPECT_EQ(slot.Pos(), c.first);
        EXPECT_FALSE(slot.Show());
        StepSeconds(2);
        EXPECT_TRUE(hub.raises.empty());
        // Two Requests and a Show together write the message once, not once per call.
        EXPECT_EQ(log().Count(std::string("[NA Admob] cannot get ID or Configs at: ") + c.first), c.logged ? 1 : 0);
    }
}

TEST_F(NativeUIManagerTest, RequestDuringTheFailurePauseAnswersTrueAndRequestsNothing)
{
    Fills(0, 0, 0);
    Fresh();
    Configure();
    NativeUIManager& slot = MakeSlot();
    slot.Request("test");
    ASSERT_TRUE(StepUntil([&] { return slot.WaitingWhenRequestFail(); }, 5));
    EXPECT_TRUE(slot.Request("test"));
    EXPECT_FALSE(slot.Show());
    StepSeconds(1);
    // These three are the steps of the failed pass; neither the second Request nor Show added one
    // during the pause.
    EXPECT_EQ(hub.Of("request").size(), 3u);
}

// ---- FinishNative ---------------------------------------------------------------------------------------------

TEST_F(NativeUIManagerTest, FinishNativeRunsItsActionAfterTheLoadInFlightAndKeepsThatAd)
{
    // The high unit fails and the medium one fills, so FinishNative can be called while the second
    // load is running.
    Fills(0, 1, 1);
    Fresh();
    Configure();
    NativeUIManager& slot = MakeSlot();
    slot.Request("test");
    ASSERT_TRUE(StepUntil([&] { return hub.Of("request").size() == 2; }, 5)); // the medium step is loading
    int ran = 0;
    slot.FinishNative(true, [&] { ++ran; });
    // 0.3 s is less than the 0.5 s latency, so the load is still open and the action has to wait
    // for it.
    StepSeconds(0.3);
    EXPECT_EQ(ran, 0);
    ASSERT_TRUE(StepUntil([&] { return ran == 1; }, 2));
    EXPECT_TRUE(slot.Loaded());
    EXPECT_FALSE(slot.ShowingAd());
    EXPECT_EQ(slot.CurrentId(), All); // reset by FinishNative while the medium unit loaded

    // The kept ad shows and reports revenue on the unit it loaded from.
    EXPECT_TRUE(slot.Show());
    // The paid event follows the display with a delay, so time must pass before it is read.
    StepSeconds(0.5);
    // Revenue is tied to the unit the ad came from. Taking the slot's current id, which is already
    // reset, would book it on the all-price unit.
    EXPECT_EQ(hub.Of("paid"), std::vector<std::string>{Me});
    const auto impressions = Analytics("ad_impression");
    ASSERT_EQ(impressions.Count(), 1u);
    EXPECT_EQ(Param(impressions[0], "ad_unit_id"), Me);
    EXPECT_EQ(Param(impressions[0], "placement"), "test");
    EXPECT_NEAR(Value(impressions[0]), 0.002, 1e-6);
    EXPECT_EQ(impressions[0].thread, "main");
    EXPECT_TRUE(hub.allOnMain);
}

TEST_F(NativeUIManagerTest, WithoutTheFacadeFinishNativeRunsItsActionAtOnce)
{
    // Configure is not called, so there is no facade to wait on. The action must run inside the
    // call itself, as no frame is stepped before the check.
    NativeUIManager& slot = MakeSlot();
    int ran = 0;
    slot.FinishNative(true, [&] { ++ran; });
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(log().Count("[NA Admob] FinishNative: no AdsManager to host it; skipped"), 1);
}

// ---- Refresh --------------------------------------------------------------------------------------------------

TEST_F(NativeUIManagerTest, AShownAdRefreshesEveryReloadTimeWhenOneIsSet)
{
    // A reload time of 0 turns refreshing off; 30 asks for a new ad 30 s after the last was shown.
    for (const int reload : {0, 30})
    {
        SCOPED_TRACE(reload);
        Fresh();
        // With the all-price unit alone a load is a single request, so counting requests counts
        // loads.
        Configure(true, reload);
        NativeUIManager& slot = MakeSlot();
        slot.Request("test");
        ASSERT_TRUE(LoadedAndShown(slot));
        EXPECT_EQ(slot.RefreshFlag(), reload > 0);
        StepSeconds(29.9);
        EXPECT_EQ(hub.Of("request").size(), 1u);
        if (reload == 0)
        {
            // Nearly 90 s after showing there is still just the first request.
            StepSeconds(60);
            EXPECT_EQ(hub.Of("request").size(), 1u);
            continue;
        }
        // Steps from 29.9 s to 30.1 s, across the reload time.
        StepSeconds(0.2);
        ASSERT_EQ(hub.Of("request").size(), 2u);
        // The resetting elements show their defaults until the next ad arrives, which is bound as it loads.
        EXPECT_FALSE(slot.ShowingAd());
        EXPECT_EQ(Part<engine::Text>("Body").text(), slot.defaultAdBody);
        auto* icon = dynamic_cast<engine::Texture2D*>(Part<engine::RawImage>("Icon").texture());
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->name(), "native_default_icon");
        EXPECT_TRUE(slotObject->activeSelf());
        // No second Show is called: a slot that is already visible binds the refreshed ad as soon
        // as it loads.
        ASSERT_TRUE(StepUntil([&] { return slot.ShowingAd(); }, 2));
        EXPECT_EQ(Part<engine::Text>("Body").text(), "Sandbox body text.");
        EXPECT_EQ(log().Count("[NA Admob] Displayed Refresh Native"), 1);
        StepSeconds(0.5);
        // Both ads were displayed, so each of them pays once.
        EXPECT_EQ(hub.Of("paid"), (std::vector<std::string>{All, All}));
    }
}

TEST_F(NativeUIManagerTest, RefreshAdDropsTheAdAndShowsTheNextOne)
{
    // The reload time is left at 0, so the second request below can come only from RefreshAd and
    // not from the timer.
    Configure(true);
    NativeUIManager& slot = MakeSlot();
    slot.Request("test");
    ASSERT_TRUE(LoadedAndShown(slot));
    const auto first = slot.NativeAd();
    slot.RefreshAd();
    EXPECT_FALSE(slot.ShowingAd());
    ASSERT_TRUE(StepUntil([&] { return slot.ShowingAd(); }, 3));
    EXPECT_NE(slot.NativeAd(), first);
    EXPECT_EQ(hub.Of("request").size(), 2u);
}

// ---- Binders --------------------------------------------------------------------------------------------------

struct MissingCase
{
    const char* asset;     // sandbox key
    json missing;          // its value when missing
    const char* register_; // the trace name of its registration
};

// Runs once per asset with that one missing and the others present. The default must appear in its
// element alone, and the element must not be registered with the SDK, since it shows nothing that
// belongs to the ad.
TEST_F(NativeUIManagerTest, EachMissingAssetShowsItsDefaultUnregistered)
{
    // What counts as missing depends on the kind: an empty string for text, null for the icon and
    // the ad-choices logo, an empty array for images.
    const MissingCase cases[] = {
        {"headline", "", "NativeAd.RegisterHeadline"},
        {"body", "", "NativeAd.RegisterBody"},
        {"callToAction", "", "NativeAd.RegisterCallToAction"},
        {"advertiser", "", "NativeAd.RegisterAdvertiser"},
        {"price", "", "NativeAd.RegisterPrice"},
        {"store", "", "NativeAd.RegisterStore"},
        {"icon", nullptr, "NativeAd.RegisterIcon"},
        {"adChoices", nullptr, "NativeAd.RegisterAdChoicesLogo"},
        {"images", json::array(), "NativeAd.RegisterImages"},
    };
    // These texts differ from the slot's defaults, so a default cannot pass for an asset. The icon
    // and the ad-choices logo are not listed and come from the sandbox when not overridden.
    const json full = {{"headline", "H"},     {"body", "B"},
                       {"callToAction", "C"}, {"advertiser", "A"},
                       {"price", "1.99"},     {"store", "Play"},
                       {"starRating", 3.7},   {"images", {{{"name", "square"}, {"width", 1000}, {"height", 1000}}}}};
    for (const MissingCase& c : cases)
    {
        SCOPED_TRACE(c.asset);
        json native = full;
        native[c.asset] = c.missing;
        Fills(1, 1, 1, native);
        Fresh();
        Configure(true);
        NativeUIManager& slot = MakeSlot();
        slot.Request("test");
        ASSERT_TRUE(LoadedAndShown(slot));
        const std::string a = c.asset;
        const auto& text = [&](const char* part) { return Part<engine::Text>(part).text(); };
        EXPECT_EQ(text("HeadLine"), a == "headline" ? "ADVERTISEMENT" : "H");
        EXPECT_EQ(text("Body"), a == "body" ? slot.defaultAdBody : "B");
        EXPECT_EQ(text("CallToAction"), a == "callToAction" ? "GET IT!" : "C");
        EXPECT_EQ(text("Advertiser"), a == "advertiser" ? "Google" : "A");
        EXPECT_EQ(text("Price"), a == "price" ? "FREE" : "1.99");
        EXPECT_EQ(Part<engine::TextLabel>("Store").text(), a == "store" ? "STORE" : "Play");
        // The ad-choices element has no default to show, so it is hidden instead.
        EXPECT_EQ(PartObject("AdChoices").activeSelf(), a != "adChoices");
        auto* icon = dynamic_cast<engine::Texture2D*>(Part<engine::RawImage>("Icon").texture());
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->name(), a == "icon" ? "native_default_icon" : "icon");
        auto* image = dynamic_cast<engine::Texture2D*>(Part<engine::RawImage>("Mask/Image").texture());
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->name(), a == "images" ? "native_default_image" : "square");
        for (const char* name : {"NativeAd.RegisterHeadline", "NativeAd.RegisterBody", "NativeAd.RegisterCallToAction",
                                 "NativeAd.RegisterAdvertiser", "NativeAd.RegisterPrice", "NativeAd.RegisterStore",
                                 "NativeAd.RegisterIcon", "NativeAd.RegisterAdChoicesLogo", "NativeAd.RegisterImages"})
        {
            const auto calls = Trace().Sdk("admob").Calls().Name(name);
            // The missing asset must leave no registration call, while the other eight must have
            // exactly one each, and a successful one.
            if (std::string(name) == c.register_)
                EXPECT_TRUE(calls.Empty()) << name;
            else
            {
                ASSERT_EQ(calls.Count(), 1u) << name;
                EXPECT_TRUE(calls[0].data["registered"].get<bool>()) << name;
            }
        }
    }
}

TEST_F(NativeUIManagerTest, WithoutADefaultIconAMissingIconHidesItsElement)
{
    Fills(1, 1, 1, {{"icon", nullptr}});
    Fresh();
    Configure(true);
    NativeUIManager& slot = MakeSlot();
    // Must happen before the ad is bound, because binding is when the missing icon is replaced.
    // With no default left, the element is switched off.
    slot.defaultIcon.Reset();
    slot.Request("test");
    ASSERT_TRUE(LoadedAndShown(slot));
    EXPECT_FALSE(PartObject("Icon").activeSelf());
}

TEST_F(NativeUIManagerTest, StarsFillToTheRatingAndLowRatingsShowTheDefault)
{
    struct Case
    {
        double rating;
        std::vector<float> fills;
    };
    // Star i is filled with the rating minus i, limited to 0..1: for 3.7 star 3 gets 0.7 and star
    // 4 gets 0. Ratings 0 and 0.4 show the default of 4.5 stars instead, so the last star is half
    // full.
    for (const Case& c : {Case{3.7, {1, 1, 1, 0.7f, 0}}, Case{0, {1, 1, 1, 1, 0.5f}}, Case{0.4, {1, 1, 1, 1, 0.5f}}})
    {
        SCOPED_TRACE(c.rating);
        Fills(1, 1, 1, {{"starRating", c.rating}});
        Fresh();
        Configure(true);
        NativeUIManager& slot = MakeSlot();
        slot.Request("test");
        ASSERT_TRUE(LoadedAndShown(slot));
        for (int i = 0; i < 5; ++i)
        {
            const std::string star = "Stars/Star" + std::to_string(i);
            EXPECT_NEAR(Part<engine::Image>(star.c_str()).fillAmount(), c.fills[static_cast<size_t>(i)], 1e-5) << i;
        }
    }
}

// The image is scaled to fit inside the mask with its ratio kept. 1000 x 1000 is limited by the
// height of 292, so it becomes 292 x 292.
TEST_F(NativeUIManagerTest, TheMainImageKeepsItsRatioInTheMaskAndItsTextureDiesWithTheAd)
{
    Fills(1, 1, 1, {{"images", {{{"name", "square"}, {"width", 1000}, {"height", 1000}}}}});
    Fresh();
    Configure(true);
    NativeUIManager& slot = MakeSlot();
    slot.Request("test");
    ASSERT_TRUE(LoadedAndShown(slot));
    auto& image = Part<engine::RawImage>("Mask/Image");
    auto* texture = dynamic_cast<engine::Texture2D*>(image.texture());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 1000);
    EXPECT_EQ(texture->height(), 1000);
    auto& rect = Part<engine::RectTransform>("Mask/Image");
    EXPECT_FLOAT_EQ(rect.sizeDelta().x, 292); // fits the 560 x 292 mask
    EXPECT_FLOAT_EQ(rect.sizeDelta().y, 292);
    auto& box = Part<engine::BoxCollider>("Mask/Image");
    // The collider covers the whole mask and not just the narrower image, so the empty sides still
    // belong to the ad's area.
    EXPECT_FLOAT_EQ(box.size().x, 560);
    EXPECT_FLOAT_EQ(box.size().y, 292);
    EXPECT_FLOAT_EQ(box.size().z, 10);

    // The reference turns false once the texture is destroyed, which a raw pointer could not tell.
    // It is taken before FinishNative, while the texture is still alive.
    const engine::Ref<engine::Texture2D> adTexture(texture);
    slot.FinishNative(false, {});
    StepFrames(1);
    EXPECT_FALSE(adTexture);
    auto* fallback = dynamic_cast<engine::Texture2D*>(image.texture());
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->name(), "native_default_image");
    // The default image is 1200 x 628. The height limits it again: 292 / 628 * 1200 is about
    // 557.96, just under the mask's 560, whereas filling the width would need a height of about
    // 293.
    EXPECT_NEAR(rect.sizeDelta().x, 292.0f / 628 * 1200, 1e-3);
}

} // namespace
