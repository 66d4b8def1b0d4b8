/*
 * Covers the ways from one scene to the next: the splash with its progress bar, the loading cover,
 * and the fade that runs a callback at its darkest point. Most cases load small scenes written by
 * the fixture; the music case uses the repository's scenes and sounds. Loads complete over later
 * frames, so each check steps frames and reads the active scene's name.
 */
#include "game/Intro/Scripts/Loading/SplashLoading.h"

#include "engine/assets/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Intro/Audio/AudioManager.h"
#include "game/Intro/Audio/AudioPlayer.h"
#include "tests/game/TarnLib/NET/AdsTestSupport.h"
#include "tests/testkit/TestWorld.h"

namespace
{

using namespace _0::WexloLib::Scripts::Loading;

class SplashLoadingTest : public ads_test::AdsWorld
{
protected:
    SplashLoadingTest()
    {
        // Written before a test body runs, so both scenes can be found by name when a loader asks
        // for them.
        WriteFile("scenes/First.json", R"({"objects": [{"name": "First"}]})");
        WriteFile("scenes/Second.json", R"({"objects": [{"name": "Second"}]})");
    }
};

// The progress depends on the frame rate; the bar fills in the Starting state and the scene loads 3 s later.
TEST_F(SplashLoadingTest, BasicSplashCreepsThenLoads)
{
    struct Case
    {
        double fps, progressMin, progressMax;
    };
    // At 60 frames a second the bar gets further than at 30 in the same time, so each rate has its
    // own range, wide enough not to demand an exact value.
    for (const Case c : {Case{60, 0.4, 0.65}, Case{30, 0.25, 0.45}})
    {
        SCOPED_TRACE(c.fps);
        // Starts the second rate from a new world. Otherwise "First" would still be active from
        // the first round and the check that it has not loaded yet would fail.
        Restart();
        engine::SceneObject& ui = Make("Bar");
        ui.AddComponent<engine::RectTransform>();
        auto& bar = ui.AddComponent<engine::Image>();
        auto& percent = Make("Percent").AddComponent<engine::Text>();
        auto& splash = Make("Splash").AddComponent<BasicSplash>();
        splash.sceneName = "First";
        splash.loadingBar = &bar;
        splash.currentProgressTxt = &percent;
        StepSeconds(11.9, 1 / c.fps);
        EXPECT_GT(splash.currentProgress, c.progressMin);
        EXPECT_LT(splash.currentProgress, c.progressMax);
        EXPECT_LT(splash.currentMessageIndex, 14);
        // By 12.3 s the bar is full, although progress was only about halfway at 11.9 s: the end
        // is reached by a jump, not by creeping.
        StepSeconds(0.4, 1 / c.fps);
        EXPECT_EQ(percent.text(), "100%");
        EXPECT_FLOAT_EQ(bar.fillAmount(), 1);
        // Brings the total to 14.8 s, just before the load; the next step reaches 15.5 s, just
        // after it.
        StepSeconds(2.5, 1 / c.fps);
        EXPECT_NE(engine::SceneManager::activeSceneName(), "First");
        StepSeconds(0.7, 1 / c.fps);
        EXPECT_EQ(engine::SceneManager::activeSceneName(), "First");
    }
}

TEST_F(SplashLoadingTest, OnlyTheLastOfTwoLoadsActivates)
{
    auto& loader = Make("Loader").AddComponent<LoadingScene>();
    loader.ignoreStart = true;
    engine::SceneObject& cover = Make("Cover");
    cover.SetActive(false);
    loader.content = &cover;
    loader.LoadScene("First");
    EXPECT_TRUE(cover.activeSelf());
    // Asked for before any frame has run, so the first load is still pending when the second
    // replaces it.
    loader.LoadScene("Second");
    std::vector<std::string> active;
    // Records each change of the active scene, because looking only at the end would miss a short
    // appearance of "First".
    for (int i = 0; i < 10; ++i)
    {
        StepFrames(1);
        if (active.empty() || active.back() != engine::SceneManager::activeSceneName())
            active.push_back(engine::SceneManager::activeSceneName());
    }
    EXPECT_EQ(active.back(), "Second");
    EXPECT_EQ(std::count(active.begin(), active.end(), "First"), 0);
}

TEST_F(SplashLoadingTest, FadeRunsItsCallbackBetweenTheHalves)
{
    engine::SceneObject& panel = Make("Fade");
    auto& group = panel.AddComponent<engine::CanvasGroup>();
    group.SetAlpha(0);
    auto& fade = panel.AddComponent<FadeUI>();
    fade.cvg = &group;
    panel.SetActive(false);
    // A negative alpha cannot come from the group, so it would show that the callback never ran.
    float alphaAtCall = -1;
    fade.Fade([&] { alphaAtCall = group.alpha(); });
    EXPECT_TRUE(panel.activeSelf());
    // Both halves fit into this time. The callback saw alpha 1, with the panel fully covering the
    // screen, and afterwards the panel has hidden itself.
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(alphaAtCall, 1);
    EXPECT_FALSE(panel.activeSelf());
}

// On the repository's data: the loader demo scenes and the menu music of the "AudioManager" asset.
class LoadingSceneMusic : public zk::testkit::TestWorld
{
protected:
    static bool MenuMusicPlays()
    {
        for (const auto& slot : AudioPlayer::Ins()->Setting()->GetAudioType("music")->listCurrentAud)
            if (slot->NameClip() == "bgm_menu") return true;
        return false;
    }
};

// Loading the menu keeps its music playing; loading any other scene stops it.
TEST_F(LoadingSceneMusic, OnlyTheMenuKeepsTheMenuMusic)
{
    for (const auto& [scene, plays] : {std::pair{"LoaderMenu", true}, std::pair{"LoaderGame", false}})
    {
        SCOPED_TRACE(scene);
        // Each round starts from the menu scene, which holds the LoadingScene that is looked up
        // below.
        LoadScene("LoaderMenu");
        AudioManager::Instance()->PlayBGMMenu();
        ASSERT_TRUE(MenuMusicPlays());
        auto& loader = *engine::FindFirst<LoadingScene>();
        loader.LoadScene(scene);
        // Allows up to five frames for the load. When the target is the menu its name matches from
        // the start, so only the single step after the loop runs.
        for (int i = 0; i < 5 && engine::SceneManager::activeSceneName() != scene; ++i)
            StepFrames(1);
        StepFrames(1);
        EXPECT_EQ(engine::SceneManager::activeSceneName(), scene);
        EXPECT_EQ(MenuMusicPlays(), plays);
        // Silences the music between rounds, so the ASSERT in the next round can pass only through
        // a new PlayBGMMenu().
        AudioManager::Instance()->StopBGMMenu();
    }
}

} // namespace
