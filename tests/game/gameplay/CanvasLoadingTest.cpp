#include "game/gameplay/CanvasLoading.h"

#include "engine/animation/Animator.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/AdsScripts/AppOpenManager.h"
#include "game/gameplay/GameOver.h"
#include "sdk/max/MaxSdk.h"
#include "tests/game/AdsScripts/GameAdsSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

class CanvasLoadingTest : public game_ads_test::GameAdsWorld
{
protected:
    CanvasLoadingTest()
    {
        SetOptions([](sdk::sandbox::SandboxOptions& o)
                   { o.settingsFile = std::string(ZK_SOURCE_DIR) + "/data/settings.example.json"; });
        SetSandboxJson(R"({"max": {"defaults": {"fill": 1, "latencySeconds": 2}}})");
        AppOpenManager::Instance().appOpenAd.reset();
        WriteFile("scenes/scene_night.json", R"({"objects": [{"name": "City"}, {"name": "GameOver", "active": false,
            "components": [{"type": "GameOver", "fields": {"view": {"ref": "GameOver/Panel"}}}],
            "children": [{"name": "Panel", "active": false}]}]})");
        WriteFile("scenes/scene_menu.json", R"({"objects": [{"name": "Menu"}]})");
        WriteFile("scenes/scene_other.json", R"({"objects": [{"name": "Other"}]})");
        CopyRepositoryData({"animators/loading_black.json"});
        token = engine::SceneManager::sceneLoaded().Add(
            [this](engine::Scene& s) {
                loads.push_back({s.name(), Now()});
            });
    }
    ~CanvasLoadingTest() override
    {
        engine::SceneManager::sceneLoaded().Remove(token);
        AppOpenManager::Instance().appOpenAd.reset();
    }

    engine::SceneObject& UiObject(const std::string& name, engine::SceneObject& parent)
    {
        engine::SceneObject& o = Make(name);
        o.transform().SetParent(&parent.transform());
        o.AddComponent<engine::RectTransform>();
        return o;
    }

    // The canvas with its bar, percent text, loading view and black fade; it starts the first load in its first
    // frame.
    CanvasLoading& Canvas()
    {
        engine::SceneObject& root = Make("CanvasLoading");
        root.SetActive(false);
        engine::SceneObject& bar = UiObject("Bar", root);
        bar.SetActive(false);
        view = &UiObject("LoadingView", root);
        view->SetActive(false);
        engine::SceneObject& black = UiObject("Black", root);
        auto& fade = black.AddComponent<engine::Animator>();
        fade.SetController("loading_black");
        auto& canvas = root.AddComponent<CanvasLoading>();
        black.AddComponent<BlackView>().controller = canvas;
        canvas.loadingProcess = bar.AddComponent<engine::Slider>();
        canvas.textPercent = UiObject("Percent", root).AddComponent<engine::Text>();
        canvas.loadingView = view;
        canvas.blackView = fade;
        root.SetActive(true);
        return canvas;
    }

    // Steps until `scene` has loaded (or `maxSeconds`); the time of its load, -1 when it did not.
    double LoadOf(const std::string& scene, double maxSeconds = 20)
    {
        const size_t before = loads.size();
        const auto loaded = [&]
        {
            for (size_t i = before; i < loads.size(); ++i)
                if (loads[i].first == scene) return loads[i].second;
            return -1.0;
        };
        StepUntil([&] { return loaded() >= 0; }, maxSeconds);
        return loaded();
    }

    // Clock seconds since the fixture was made.
    double Now() { return clock().Now() - start; }

    int Count(const std::string& line)
    {
        const std::vector<std::string> all = Analytics();
        return static_cast<int>(std::count(all.begin(), all.end(), line));
    }

    engine::EventToken token = 0;
    std::vector<std::pair<std::string, double>> loads;
    engine::SceneObject* view = nullptr;
    double start = clock().Now();
};

// Without an app-open ad the first load activates the city once the 10 s minimum, counted from the start, is over;
// the bar never passes 99 % before.
TEST_F(CanvasLoadingTest, FirstLoadHoldsTheCityForItsMinimum)
{
    CanvasLoading& canvas = Canvas();
    float highest = 0;
    std::string lastPercent;
    engine::Slider& bar = *canvas.loadingProcess;
    while (loads.empty() && Now() < 14)
    {
        StepFrames(1);
        if (!loads.empty()) break;
        highest = std::max(highest, bar.value());
        lastPercent = canvas.textPercent->text();
    }
    ASSERT_EQ(loads.size(), 1u);
    const double at = loads[0].second;
    EXPECT_EQ(CanvasLoading::instance(), &canvas);
    EXPECT_GE(at, 10.0);
    EXPECT_LT(at, 10.2);
    EXPECT_LE(highest, 0.99f);
    EXPECT_GT(highest, 0.8f);
    EXPECT_EQ(lastPercent, std::to_string(static_cast<int>(highest * 100)) + "%");
    EXPECT_EQ(Count("ad_oaa_show_ready"), 0);
    StepFrames(1); // the operation completes after the scene's notice
    EXPECT_FALSE(canvas.openAds);
    EXPECT_FALSE(canvas.isBusy());

    // An app-open ad ready after the first load neither cuts a later load short nor is asked for.
    sdk::max::MaxSdk::LoadAppOpenAd(AppOpenManager::MaxAppOpenId());
    ASSERT_TRUE(StepUntil([] { return AppOpenManager::IsReady(); }, 5));
    const double from = Now();
    canvas.StartLoading("scene_menu", 4);
    EXPECT_GE(LoadOf("scene_menu") - from, 4.0);
    EXPECT_EQ(Count("ad_oaa_show_ready"), 0);
}

// An app-open ad ready 2 s into the first load is asked for once, and the city comes in as soon as its load is at 0.9.
TEST_F(CanvasLoadingTest, AnAppOpenAdReadyDuringTheFirstLoadCutsItShort)
{
    const std::string unit = AppOpenManager::MaxAppOpenId();
    ASSERT_FALSE(unit.empty());
    sdk::max::MaxSdk::LoadAppOpenAd(unit);
    CanvasLoading& canvas = Canvas();
    StepSeconds(1.9);
    EXPECT_TRUE(canvas.openAds);
    const double at = LoadOf("scene_night");
    EXPECT_GT(at, 1.99);
    EXPECT_LT(at, 2.1);
    EXPECT_EQ(Count("ad_oaa_show_ready"), 1);
    EXPECT_EQ(Count("fn_oaa_show"), 1);
}

TEST_F(CanvasLoadingTest, AStartDuringALoadIsIgnoredUntilItHasActivated)
{
    CanvasLoading& canvas = Canvas();
    StepSeconds(3);
    canvas.StartLoading("scene_menu", 1);
    EXPECT_EQ(canvas.sceneName, "scene_night");
    EXPECT_EQ(canvas.minLoadingTime, 10);
    const double night = LoadOf("scene_night");
    EXPECT_GE(night, 10.0);
    EXPECT_EQ(loads.size(), 1u);

    // Once activated, the next start goes ahead: 1.5 s wait, then the load is past its 1 s minimum.
    const double from = Now();
    canvas.StartLoading("scene_menu", 1);
    EXPECT_TRUE(canvas.isBusy());
    const double menu = LoadOf("scene_menu") - from;
    EXPECT_GE(menu, 1.5);
    EXPECT_LT(menu, 1.6);
}

TEST_F(CanvasLoadingTest, TheFadeShowsTheViewBeforeTheLoadAndHidesItAfter)
{
    CanvasLoading& canvas = Canvas();
    StepFrames(1);
    // Another scene's notice before the load leaves the fade alone.
    engine::SceneManager::LoadScene("scene_other");
    StepSeconds(0.4);
    EXPECT_EQ(canvas.index, 0);
    EXPECT_FALSE(view->activeSelf());
    StepSeconds(0.2); // the fade's event at its half
    EXPECT_EQ(canvas.index, 1);
    EXPECT_TRUE(view->activeSelf());
    EXPECT_TRUE(canvas.loadingProcess->gameObject().activeSelf());
    StepSeconds(1);
    EXPECT_TRUE(view->activeSelf()) << "the other scene's notice did not replay the fade";

    const double night = LoadOf("scene_night");
    ASSERT_GE(night, 10.0);
    EXPECT_TRUE(view->activeSelf());
    StepSeconds(0.6);
    EXPECT_FALSE(view->activeSelf());
    EXPECT_FALSE(canvas.loadingProcess->gameObject().activeSelf());
}

TEST_F(CanvasLoadingTest, AReplayReloadsTheCityWithAOneSecondMinimumAtNormalSpeed)
{
    CanvasLoading& canvas = Canvas();
    ASSERT_GE(LoadOf("scene_night"), 10.0);
    StepFrames(2);
    GameOver* gameOver = engine::FindFirst<GameOver>(true);
    ASSERT_NE(gameOver, nullptr);
    gameOver->Init();
    StepSeconds(3.1);
    ASSERT_FLOAT_EQ(engine::Time::timeScale(), 0.02f);

    const double from = Now();
    gameOver->OnReplayClick();
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_EQ(canvas.sceneName, "scene_night");
    EXPECT_EQ(canvas.minLoadingTime, 1);
    const double again = LoadOf("scene_night") - from;
    EXPECT_GE(again, 1.5);
    EXPECT_LT(again, 1.6);
    EXPECT_EQ(Count("property:best_game=1"), 1);
}

} // namespace
