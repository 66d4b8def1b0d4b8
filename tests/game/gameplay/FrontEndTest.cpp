/*
 * Runs the screens around play inside a scripted game world: the settings popup, the sound switch,
 * the splash and menu views and a few small components. A shared fixture builds the library, the
 * hub and a main camera, because the popup's quality level shows up in that camera's far clip
 * plane. The screen tests add a component, fill in its object references and then step a frame, so
 * its startup code finds a wired object. Stored values that startup reads are therefore written
 * before that step. Results are read from what the components leave behind: PlayerPrefs, time
 * scale, active flags and recorded analytics lines.
 */
#include "game/gameplay/FrontEnd.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/media/Application.h"
#include "engine/media/Camera.h"
#include "engine/media/Screen.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Toggle.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/vTutorial.h"
#include "tests/game/AdsScripts/GameAdsSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// Compares whole lines, so "inter_menu" matches only a recorded line with exactly that text and
// not one that carries parameters after it.
bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class FrontEnd : public game_ads_test::GameAdsWorld
{
protected:
    FrontEnd()
    {
        BuildLibrary();
        BuildGame();
        camera = &Make("MainCamera").AddComponent<engine::Camera>();
        // The hub exists only once BuildGame has run, so the camera is handed over last. The
        // quality checks and the menu's camera switch both look at this camera.
        hub->mainCamera = camera;
    }

    // The popup as the city builds it: shown at load, with its props and toggles.
    PopupSetting& MakePopup()
    {
        // Kept in the fixture so ExpectQuality checks the newest popup's items; a second MakePopup
        // call replaces the pointer.
        items = &Make("GameItems");
        engine::SceneObject& object = Make("PopupSetting");
        PopupSetting& popup = object.AddComponent<PopupSetting>();
        popup.gameItems = items;
        // The index is the stored quality value: 0 is low, 1 medium, 2 high.
        for (int i = 0; i < 3; ++i)
            popup.qualityToggles.emplace_back(&Make("Quality").AddComponent<engine::Toggle>());
        popup.vibrationToggle = &Make("Vibration").AddComponent<engine::Toggle>();
        // This frame runs the popup's startup, which applies the stored quality, sets the toggles
        // and hides the popup. Tests must activate it again to act as if it were opened.
        StepFrames(1);
        return popup;
    }

    // The levels used below are 120 and bias 1 for low, 200 and 2 for medium, 300 and 3 for high.
    // The items are hidden at low alone.
    void ExpectQuality(float farClip, float bias, bool items_)
    {
        EXPECT_FLOAT_EQ(camera->farClipPlane(), farClip);
        EXPECT_FLOAT_EQ(engine::QualitySettings::lodBias(), bias);
        EXPECT_EQ(items->activeSelf(), items_);
    }

    engine::Camera* camera = nullptr;
    engine::SceneObject* items = nullptr;
};

TEST_F(FrontEnd, QualityAppliesAtStartAndOnResumeNotOnBackToTitle)
{
    PopupSetting& popup = MakePopup();
    EXPECT_FALSE(popup.gameObject().activeSelf());
    ExpectQuality(120, 1, false); // a first launch runs low
    EXPECT_TRUE(popup.qualityToggles[0]->isOn());
    EXPECT_FALSE(popup.qualityToggles[1]->isOn());
    EXPECT_TRUE(popup.vibrationToggle->isOn());

    popup.gameObject().SetActive(true);
    popup.OnValueChangeMedium(false); // off does nothing
    EXPECT_FALSE(popup.isChangeQuality);
    popup.OnValueChangeLow(true); // the current level: nothing
    EXPECT_FALSE(popup.isChangeQuality);
    popup.OnValueChangeMedium(true);
    // Leaving through the menu writes the new level to PlayerPrefs but leaves camera and bias
    // alone, unlike OnResumeClick further down.
    popup.OnMenuClick();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("quality", -1), 1);
    ExpectQuality(120, 1, false); // stored, not applied

    // The next city start applies it, and the toggles show it.
    engine::Destroy(popup.gameObject());
    // With both old objects gone, the stored 1 is what carries the choice over to the next popup.
    engine::Destroy(*items);
    StepFrames(1);
    PopupSetting& next = MakePopup();
    ExpectQuality(200, 2, true);
    EXPECT_TRUE(next.qualityToggles[1]->isOn());
    EXPECT_FALSE(next.qualityToggles[0]->isOn());

    next.gameObject().SetActive(true);
    next.OnValueChangeHigh(true);
    // Resume applies the level at once, so 300 and 3 are expected without another start.
    next.OnResumeClick();
    ExpectQuality(300, 3, true);
    EXPECT_FALSE(next.gameObject().activeSelf());
}

TEST_F(FrontEnd, UnknownStoredQualityIsHigh)
{
    // 7 lies outside the three toggles. It has to fall back to index 2 and must not be used as an
    // index itself.
    engine::PlayerPrefs::SetInt("quality", 7);
    PopupSetting& popup = MakePopup();
    ExpectQuality(300, 3, true);
    EXPECT_TRUE(popup.qualityToggles[2]->isOn());
}

// The physics step follows the time scale, at 0.02 s times the scale. An open popup gives 0.02 *
// 0.02 = 0.0004, and a restored scale of 0.5 gives 0.02 * 0.5 = 0.01.
TEST_F(FrontEnd, PopupRunsTheGameAtTwoHundredthsAndRestoresTheScaleAndStep)
{
    engine::PlayerPrefs::SetInt("vibrate", 0);
    PopupSetting& popup = MakePopup();
    EXPECT_FALSE(popup.vibrate);
    EXPECT_FALSE(popup.vibrationToggle->isOn());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);

    // A scale other than 1 tells restoring the earlier value apart from resetting to normal speed.
    engine::Time::SetTimeScale(0.5f);
    popup.gameObject().SetActive(true);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.02f);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.0004f);
    popup.OnVibrationChange(true);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("vibrate", -1), 1);
    popup.OnResumeClick();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.01f);
}

TEST_F(FrontEnd, BackToTitleShowsTheMenuInterstitialOnlyAfterTheTutorial)
{
    PopupSetting& popup = MakePopup();
    popup.gameObject().SetActive(true);
    popup.OnMenuClick();
    StepFrames(2);
    EXPECT_FALSE(Has(Analytics(), "inter_menu"));
    // The slow scale is undone on the way to the title even when no interstitial is due.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);

    // This stored flag is the only setup that differs between the two rounds, so it decides
    // whether the menu interstitial is requested.
    engine::PlayerPrefs::SetInt("FirstTut", 1);
    popup.gameObject().SetActive(true);
    popup.OnMenuClick();
    StepFrames(2);
    EXPECT_TRUE(Has(Analytics(), "inter_menu"));
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
}

TEST_F(FrontEnd, SoundIsHalfVolumeOnAndSilentOffFromTheStoredValue)
{
    engine::PlayerPrefs::SetInt("sound", 0);
    engine::SceneObject& object = Make("Sound");
    SoundCheck& sound = object.AddComponent<SoundCheck>();
    sound.on = &Make("On");
    sound.off = &Make("Off");
    // Startup has to bring the volume, both icons and the hub's flag in line with the stored 0,
    // before any click.
    StepFrames(1);
    EXPECT_FALSE(sound.sound);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0); // a stored off is silent from the start
    EXPECT_FALSE(sound.on->activeSelf());
    EXPECT_TRUE(sound.off->activeSelf());
    EXPECT_FALSE(hub->soundOn);

    // A click flips the state and updates volume, PlayerPrefs, icons and hub together; the second
    // click shows that it goes both ways.
    sound.OnClick();
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.5f);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("sound", -1), 1);
    EXPECT_TRUE(sound.on->activeSelf());
    EXPECT_TRUE(hub->soundOn);
    sound.OnClick();
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("sound", -1), 0);
}

TEST_F(FrontEnd, SplashRevealsTitleThenPromptAndPlayAsksForThePlayInterstitial)
{
    engine::SceneObject& object = Make("Canvas");
    Splash& splash = object.AddComponent<Splash>();
    splash.title = &Make("Title");
    splash.taptoStart = &Make("TapToStart");
    splash.title->SetActive(false);
    splash.taptoStart->SetActive(false);
    StepFrames(1);
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    // The title appears about 2 s after the start and the prompt about 1 s later. The checks fall
    // at roughly 1.9, 2.1 and 3.1 s, on either side of the title's moment and just after the
    // prompt's.
    StepSeconds(1.9);
    EXPECT_FALSE(splash.title->activeSelf());
    StepSeconds(0.2);
    EXPECT_TRUE(splash.title->activeSelf());
    EXPECT_FALSE(splash.taptoStart->activeSelf());
    StepSeconds(1);
    EXPECT_TRUE(splash.taptoStart->activeSelf());

    splash.OnPlayClick();
    StepFrames(2);
    EXPECT_TRUE(Has(Analytics(), "inter_play"));
}

TEST_F(FrontEnd, MenuHidesTheHudThenOffersStartWhichRunsTheTutorialDirector)
{
    // Marks the tutorial as finished, so the start button leads straight to the missions.
    engine::PlayerPrefs::SetInt("FirstTut", 1);
    // Both hub fields name the same object, so hiding the character UI hides the rope hero's panel
    // too.
    hub->characterUI = hub->uiSpider = &Make("UISpider");
    hub->joyStick = &Make("Movement");
    hub->btPause = &Make("btPause");
    hub->tutorial = &Make("Tutorial").AddComponent<vTutorial>();
    engine::SceneObject& object = Make("MenuView");
    MenuView& menu = object.AddComponent<MenuView>();
    menu.infoView = &Make("InfoView");
    menu.boardView = &Make("Board");
    menu.title = &Make("Title");
    menu.btStart = &Make("btStart");
    menu.title->SetActive(false);
    menu.btStart->SetActive(false);
    engine::SceneObject& menuCamera = Make("MenuCamera");
    menu.tutorialCamera = &menuCamera.AddComponent<engine::Camera>();
    menuCamera.SetActive(false);
    StepFrames(1);
    EXPECT_FALSE(hub->characterUI->activeSelf());
    EXPECT_FALSE(hub->joyStick->activeSelf());
    EXPECT_FALSE(menu.infoView->activeSelf());
    EXPECT_TRUE(menuCamera.activeSelf());
    // The menu camera comes on in the first frame while the gameplay camera still runs; the latter
    // goes off about a second later, along with the title and start button appearing.
    EXPECT_TRUE(camera->enabled());
    StepSeconds(1.05);
    EXPECT_FALSE(camera->enabled());
    EXPECT_TRUE(menu.title->activeSelf());
    EXPECT_TRUE(menu.btStart->activeSelf());

    menu.OnMenuClick();
    StepFrames(2);
    EXPECT_TRUE(Has(Analytics(), "fn_tap_to_start"));
    EXPECT_TRUE(menu.infoView->activeSelf());
    EXPECT_FALSE(object.activeSelf());
    EXPECT_FALSE(menu.boardView->activeSelf());
    // A finished tutorial starts the missions: the hud back, the gameplay camera on, the director off.
    EXPECT_TRUE(hub->characterUI->activeSelf());
    EXPECT_TRUE(hub->joyStick->activeSelf());
    EXPECT_TRUE(camera->enabled());
    EXPECT_FALSE(hub->tutorial->enabled());
}

TEST_F(FrontEnd, SmallPieces)
{
    // Only http and https links open.
    GotoUrl& link = Make("Link").AddComponent<GotoUrl>();
    link.GoTuUrl("file:///etc/passwd");
    link.GoTuUrl("https://example.com/privacy");
    EXPECT_EQ(engine::Application::openedUrls(), std::vector<std::string>{"https://example.com/privacy"});

    // One model of the list, and none picked from an empty list.
    engine::SceneObject& models = Make("Models");
    RandomModel& random = models.AddComponent<RandomModel>();
    for (int i = 0; i < 2; ++i)
        random.models.emplace_back(&Make("Model"));
    Make("Empty").AddComponent<RandomModel>();
    StepFrames(1);
    // The pick is random, so the test asks only that the two active flags differ, which means
    // exactly one model is showing.
    EXPECT_NE(random.models[0]->activeSelf(), random.models[1]->activeSelf());

    // The first counter persists and counts; a later one removes itself.
    StartGame& first = Make("StartGame").AddComponent<StartGame>();
    engine::SceneObject& second = Make("StartGame");
    second.AddComponent<StartGame>();
    // The second counter needs these frames to run and remove itself, so its object is not read
    // afterwards.
    StepFrames(2);
    EXPECT_EQ(StartGame::instance(), &first);
    EXPECT_EQ(engine::FindFirst<StartGame>(), &first);
    EXPECT_GT(first.startTime, 0);

    Spring spring;
    spring.SetStrength(10);
    spring.SetDamper(2);
    spring.SetTarget(1);
    // From rest the pull is 10 * (1 - 0) and the damping 2 * 0, so the velocity becomes 10 * 0.1 =
    // 1. The value then moves with the new velocity: 1 * 0.1 = 0.1.
    spring.Update(0.1f);
    EXPECT_FLOAT_EQ(spring.velocity, 1);
    EXPECT_FLOAT_EQ(spring.Value(), 0.1f);
    spring.Reset();
    EXPECT_EQ(spring.Value(), 0);
}

} // namespace
