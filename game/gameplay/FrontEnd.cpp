/*
 * Drives the screens around play: the splash, the menu, the settings popup and the sound button,
 * plus a few small helpers. Splash and MenuView reveal their parts in timed routines, and both
 * scene changes go through the loading canvas. PopupSetting changes the time scale while it is
 * enabled and puts the old one back on closing. Quality, vibration and sound are kept in
 * PlayerPrefs and read back at load. The GameManager hub may be absent, so its users check for it
 * first.
 */
#include "game/gameplay/FrontEnd.h"

#include "addons/time/SlowMotion.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/media/Application.h"
#include "engine/media/Camera.h"
#include "engine/media/Screen.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Toggle.h"
#include "game/AdsScripts/AdManager.h"
#include "game/AdsScripts/Constant.h"
#include "game/gameplay/CanvasLoading.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/vTutorial.h"

namespace
{

// An empty reference is skipped, so optional parts can be left unset in the scene.
void Show(const engine::Ref<engine::SceneObject>& object, bool shown)
{
    if (engine::SceneObject* o = object.Get()) o->SetActive(shown);
}

// Without a canvas the scene change is dropped with a warning; there is no direct load to fall
// back on.
void LoadThroughCanvas(const std::string& scene)
{
    if (CanvasLoading* canvas = CanvasLoading::instance())
        canvas->StartLoading(scene, 1);
    else
        engine::Log::Warningf("no loading canvas: \"{}\" not loaded", scene);
}

void ShowInterstitial(const std::string& placement)
{
    if (AdManager* ads = AdManager::instance()) ads->ShowAdUnit(placement);
}

} // namespace

// ---- Splash ---------------------------------------------------------------------------------------------------

void Splash::Start()
{
    engine::Application::SetTargetFrameRate(60);
    StartRoutine(Reveal());
}

engine::Routine Splash::Reveal()
{
    // The waits add up: the title appears after 2 s and the start prompt after 3 s.
    co_await engine::WaitSeconds(2);
    Show(title, true);
    co_await engine::WaitSeconds(1);
    Show(taptoStart, true);
}

void Splash::OnPlayClick()
{
    LoadThroughCanvas("scene_night");
    ShowInterstitial("play");
}

// ---- MenuView -------------------------------------------------------------------------------------------------

void MenuView::Start()
{
    StartRoutine(Open());
}

engine::Routine MenuView::Open()
{
    Constant::LogFirstHomeShow();
    GameManager* hub = GameManager::Instance();
    if (hub != nullptr)
    {
        Show(hub->characterUI, false);
        Show(hub->joyStick, false);
    }
    Show(infoView, false);
    AdManager::GetInstance();
    // Switched on a second before the main camera is disabled below, so the view is not left
    // without a camera in between.
    if (engine::Camera* camera = tutorialCamera.Get()) camera->gameObject().SetActive(true);
    co_await engine::WaitSeconds(1);
    // The hub is fetched again because the pointer read before the wait may be stale by now, or
    // the hub may have been created only since.
    if (hub = GameManager::Instance(); hub != nullptr && hub->mainCamera) hub->mainCamera->SetEnabled(false);
    Show(title, true);
    Show(btStart, true);
}

void MenuView::OnMenuClick()
{
    Constant::LogFirstTapToStart();
    Show(infoView, true);
    if (GameManager* hub = GameManager::Instance(); hub != nullptr && hub->tutorial) hub->tutorial->InitTutorial();
    // Deactivating its own object does not end this method; the lines after it still run.
    gameObject().SetActive(false);
    if (AdManager* ads = AdManager::instance()) ads->HideMREC();
    Show(boardView, false);
}

// ---- PopupSetting ---------------------------------------------------------------------------------------------

QualityLevel PopupSetting::Quality(int level)
{
    // The values are the far clip distance, the LOD bias and whether gameItems is shown. Any level
    // other than 0 and 1 gets the highest set, so a stored 7 gives 300, 3 and true.
    switch (level)
    {
    case 0:
        return {120, 1, false};
    case 1:
        return {200, 2, true};
    default:
        return {300, 3, true};
    }
}

void PopupSetting::OnEnable()
{
    // The scale found on opening is kept instead of assuming 1, so a popup opened during slow
    // motion returns to that slow motion.
    savedTimeScale = engine::Time::timeScale();
    addons::time::SlowMotion::SetTimeScale(kPausedScale);
}

void PopupSetting::OnDisable()
{
    addons::time::SlowMotion::SetTimeScale(savedTimeScale);
}

// The popup must be active when the scene loads: only then does this run, apply the stored quality
// and hide the popup. OnEnable has already changed the time scale by this point, and the hiding at
// the end restores it through OnDisable.
void PopupSetting::Start()
{
    settingLevel = engine::PlayerPrefs::GetInt("quality", 0);
    vibrate = engine::PlayerPrefs::GetInt("vibrate", 1) == 1;
    ApplyQuality();
    // Picks the toggle by the same rule as Quality: 0 and 1 map to themselves, and any other
    // value, such as -1 or 7, to toggle 2.
    const std::size_t shownLevel = settingLevel == 0 || settingLevel == 1 ? static_cast<std::size_t>(settingLevel) : 2;
    for (std::size_t i = 0; i < qualityToggles.size(); ++i)
        if (engine::Toggle* t = qualityToggles[i].Get()) t->SetIsOnWithoutNotify(i == shownLevel);
    if (engine::Toggle* t = vibrationToggle.Get()) t->SetIsOnWithoutNotify(vibrate);
    gameObject().SetActive(false);
}

void PopupSetting::ApplyQuality() const
{
    const QualityLevel q = Quality(settingLevel);
    engine::Camera* camera = nullptr;
    if (const GameManager* hub = GameManager::Instance(); hub != nullptr) camera = hub->mainCamera.Get();
    // Covers scenes that have no hub, or a hub without a main camera.
    if (camera == nullptr) camera = engine::Camera::main();
    if (camera != nullptr) camera->SetFarClipPlane(q.farClip);
    engine::QualitySettings::SetLodBias(q.lodBias);
    Show(gameItems, q.items);
}

void PopupSetting::OnQualityToggle(bool on, int level)
{
    // The toggles are set silently at start; a change arrives only from the player.
    if (!on || level == settingLevel) return;
    // The new level is stored at once but takes visible effect only in OnResumeClick, which checks
    // this flag.
    isChangeQuality = true;
    settingLevel = level;
    engine::PlayerPrefs::SetInt("quality", level);
}

void PopupSetting::OnVibrationChange(bool on)
{
    vibrate = on;
    engine::PlayerPrefs::SetInt("vibrate", on ? 1 : 0);
}

void PopupSetting::OnResumeClick()
{
    // Hiding the popup also brings the time scale back, through OnDisable.
    gameObject().SetActive(false);
    if (isChangeQuality) ApplyQuality();
}

void PopupSetting::OnMenuClick()
{
    gameObject().SetActive(false);
    // The same value OnDisable restores, set here explicitly so that the menu scene does not load
    // at the paused scale.
    addons::time::SlowMotion::SetTimeScale(savedTimeScale);
    // The ad is held back until the stored FirstTut flag is 1.
    if (engine::PlayerPrefs::GetInt("FirstTut", 0) == 1) ShowInterstitial("menu");
    LoadThroughCanvas("scene_menu");
}

// ---- SoundCheck -----------------------------------------------------------------------------------------------

// At load, even when the popup holding the button hides itself before the button's first frame.
void SoundCheck::Awake()
{
    sound = engine::PlayerPrefs::GetInt("sound", 1) == 1;
    // A stored "off" silences the game from the start, not only after the first click.
    if (!sound) engine::AudioListener::SetVolume(0);
    // Sets the icons now; the hub gets the flag only if it already exists, which is why Start
    // calls this again.
    Show();
}

void SoundCheck::Start()
{
    Show(); // the hub may have been created after the button
}

void SoundCheck::OnClick()
{
    sound = !sound;
    engine::AudioListener::SetVolume(sound ? kOnVolume : 0);
    engine::PlayerPrefs::SetInt("sound", sound ? 1 : 0);
    Show();
}

// Keeps the two icons opposite and copies the state to the hub. The leading :: is needed because a
// plain Show inside the class means this method, not the helper at the top.
void SoundCheck::Show()
{
    ::Show(on, sound);
    ::Show(off, !sound);
    if (GameManager* hub = GameManager::Instance()) hub->soundOn = sound;
}

// ---- Small pieces ---------------------------------------------------------------------------------------------

void GotoUrl::GoTuUrl(const std::string& url)
{
    engine::Application::OpenURL(url); // refuses anything but http and https
}

void RandomModel::Start()
{
    if (models.empty()) return;
    // The upper bound is exclusive: with 3 models the pick is 0, 1 or 2, and exactly that one
    // stays shown.
    const int pick = engine::Random::Range(0, static_cast<int>(models.size()));
    for (std::size_t i = 0; i < models.size(); ++i)
        ::Show(models[i], static_cast<int>(i) == pick);
}

void StartGame::Awake()
{
    // A later copy destroys itself, so the first one survives scene loads and its startTime keeps
    // running.
    if (instance_)
    {
        engine::Destroy(gameObject());
        return;
    }
    instance_ = this;
    engine::DontDestroyOnLoad(gameObject());
}

void StartGame::Update()
{
    startTime += engine::Time::deltaTime();
}

void TestJoystick::Update()
{
    // A hidden object gets no more updates, so Escape only hides it; something else has to show it
    // again.
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) gameObject().SetActive(false);
}

ZK_REFLECT(Splash, engine::Behaviour)
    .field("title", &Splash::title)
    .field("taptoStart", &Splash::taptoStart)
    .method("OnPlayClick", &Splash::OnPlayClick);
ZK_REFLECT(MenuView, engine::Behaviour)
    .field("infoView", &MenuView::infoView)
    .field("boardView", &MenuView::boardView)
    .field("title", &MenuView::title)
    .field("btStart", &MenuView::btStart)
    .field("tutorialCamera", &MenuView::tutorialCamera)
    .method("OnMenuClick", &MenuView::OnMenuClick);
// Values set in the scene for vibrate and settingLevel do not last, as Start overwrites both from
// PlayerPrefs.
ZK_REFLECT(PopupSetting, engine::Behaviour)
    .field("vibrate", &PopupSetting::vibrate)
    .field("gameItems", &PopupSetting::gameItems)
    .field("settingLevel", &PopupSetting::settingLevel)
    .field("savedTimeScale", &PopupSetting::savedTimeScale)
    .field("isChangeQuality", &PopupSetting::isChangeQuality)
    .field("qualityToggles", &PopupSetting::qualityToggles)
    .field("vibrationToggle", &PopupSetting::vibrationToggle)
    .method("OnValueChangeLow", &PopupSetting::OnValueChangeLow)
    .method("OnValueChangeMedium", &PopupSetting::OnValueChangeMedium)
    .method("OnValueChangeHigh", &PopupSetting::OnValueChangeHigh)
    .method("OnVibrationChange", &PopupSetting::OnVibrationChange)
    .method("OnMenuClick", &PopupSetting::OnMenuClick)
    .method("OnResumeClick", &PopupSetting::OnResumeClick)
    .method("OnGraphicChange", &PopupSetting::OnGraphicChange);
// The same holds for sound, which Awake reads from PlayerPrefs.
ZK_REFLECT(SoundCheck, engine::Behaviour)
    .field("on", &SoundCheck::on)
    .field("off", &SoundCheck::off)
    .field("sound", &SoundCheck::sound)
    .method("OnClick", &SoundCheck::OnClick);
ZK_REFLECT(GotoUrl, engine::Behaviour).method("GoTuUrl", &GotoUrl::GoTuUrl);
ZK_REFLECT(RandomModel, engine::Behaviour).field("models", &RandomModel::models);
ZK_REFLECT(StartGame, engine::Behaviour).field("startTime", &StartGame::startTime);
ZK_REFLECT(TestJoystick, engine::Behaviour);
ZK_REFLECT(TestCamera, engine::Behaviour);
