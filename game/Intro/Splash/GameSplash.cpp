/*
 * Drives the splash from its first frame to the scene change with coroutines. Start launches Bar
 * and NativeAd side by side; Bar fakes progress for a fixed time, waits for the MREC up to a
 * limit, then either ends at once or filters the step panels and enters the first. From there the
 * panels pass control on by calling NextStep until the list runs out. Every ending meets in
 * CompleteAllStep, whose flag lets EndSequence start once. The remote fetch handler stands apart:
 * it belongs to the engine, not to the splash object.
 */
#include "game/Intro/Splash/GameSplash.h"

#include "engine/assets/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Intro/Scripts/Ads/CallAdsManager.h"
#include "game/Intro/Scripts/CommonHelper.h"
#include "game/Intro/Splash/SplashTracking.h"
#include "game/TarnLib/Common/MotiqManager.h"
#include "game/TarnLib/NET/AdmobMediation.h"
#include "game/TarnLib/NET/AdsManager.h"
#include "game/TarnLib/NET/FirebaseEvent.h"
#include "game/TarnLib/NET/NativeCustom/NativeUIManager.h"
#include "game/TarnLib/NET/RemoteConfig.h"

#include <cmath>
#include <fmt/format.h>
#include <map>

namespace _0::WexloLib::Scripts::Splash
{

using Ads::CallAdsManager;
using Tarn_Library::NET::AdsManager;
using Tarn_Library::NET::RemoteConfig;

namespace
{
constexpr float StepMin = 0.005f, StepMax = 0.02f;
constexpr float StartDelay = 0.2f; // s, fill tween and the wait before the first step
constexpr float EndDelay = 2.5f;   // real s between "end_intro" and the scene load

// The remote handler of one run (one engine): added by the run's first splash, removed when the engine goes, so a
// later run in the same process (or the next test) starts without it.
class RemoteHandler final : public engine::EngineService
{
public:
    explicit RemoteHandler(engine::Engine&)
        : token_(RemoteConfig::OnFetchComplete.Add([] { GameSplash::OnRemoteFetched(); }))
    {
    }
    ~RemoteHandler() override { RemoteConfig::OnFetchComplete.Remove(token_); }

private:
    engine::EventToken token_;
};
} // namespace

std::vector<std::string> GameSplash::DefaultLoadingTexts()
{
    return {"Checking network connection...",    "Loading user profile data...",
            "Initializing game assets...",       "Fetching remote configurations...",
            "Initializing Firebase services...", "Loading ads configuration...",
            "Preparing game environment...",     "Syncing player data...",
            "Setting up audio manager...",       "Loading game resources...",
            "Initializing leaderboard...",       "Establishing server connection...",
            "Loading in-game tutorials...",      "Setting up user preferences...",
            "Finalizing game setup..."};
}

int GameSplash::IncrementData(std::string_view key, int value)
{
    // An existing counter ignores `value`: a stored 4 becomes 5, while a first call with 1 stores
    // 1.
    if (engine::PlayerPrefs::HasKey(key))
    {
        const int next = engine::PlayerPrefs::GetInt(key) + 1;
        engine::PlayerPrefs::SetInt(key, next);
        engine::PlayerPrefs::Save();
        return next;
    }
    engine::PlayerPrefs::SetInt(key, value);
    return value;
}

void GameSplash::OnRemoteFetched()
{
    const int count = IncrementData("current_game", 1);
    Tarn_Library::NET::FirebaseEvent::SetUserProperty("current_game", std::to_string(count));
    SplashTracking::FirstLoadingStart();
}

std::string GameSplash::HomeShowDuration(double seconds)
{
    // In the default rounding mode 0.0625 s is 62.5 ms and gives "62", while 0.1875 s is 187.5 ms
    // and gives "188".
    return std::to_string(static_cast<long long>(std::nearbyint(seconds * 1000.0)));
}

void GameSplash::SetLabel(const engine::Ref<engine::Text>& label, std::string text)
{
    if (engine::Text* target = label.Get()) target->SetText(std::move(text));
}

void GameSplash::Start()
{
    loadDuration = 10;
    // Added once a run and bound to no object: a raise after this scene has gone still counts.
    engine::Engine::Current().Service<RemoteHandler>();
    StartRoutine(Bar());
    StartRoutine(NativeAd());
    loadingStartTime = engine::Time::realtimeSinceStartupAsDouble();
}

void GameSplash::Update()
{
    time += engine::Time::deltaTime();
}

void GameSplash::StepProgress(float target)
{
    const float step = engine::Random::Range(StepMin, StepMax);
    targetProgress = target;
    const float gap = targetProgress - currentProgress;
    // Snaps to the target once the gap fits in one step, which prevents swinging around it. During
    // the 10 s bar at 60 frames a second the target moves about 0.0017 a frame, below the smallest
    // step of 0.005, so progress follows it exactly; the step matters after a long frame or a jump
    // of the target.
    currentProgress = std::abs(gap) <= step ? targetProgress : currentProgress + (gap > 0 ? step : -step);
    if (engine::Image* bar = loadingBar.Get())
    {
        const float fill = bar->fillAmount();
        // The drawn bar trails the progress by covering a share of the gap per call: at fill 0.40,
        // progress 0.50 and speed 0.02 it becomes 0.402, and the label cuts that to 40%.
        bar->SetFillAmount(engine::Mathf::Clamp01(fill + (currentProgress - fill) * smoothSpeed));
        SetLabel(currentProgressTxt, fmt::format("{}%", static_cast<int>(bar->fillAmount() * 100)));
    }
}

engine::Routine GameSplash::Bar()
{
    // 2. Bar phase.
    if (engine::Image* bar = loadingBar.Get()) bar->SetFillAmount(0);
    SetLabel(currentProgressTxt, "0%");
    currentMessageIndex = 0;
    currentTime = currentProgress = targetProgress = 0;
    const int messages = static_cast<int>(loadingTxt.size());
    while (currentTime < loadDuration)
    {
        StepProgress(engine::Mathf::Clamp01(currentTime / loadDuration));
        // At most one message a frame. With 15 texts the first change comes at progress 1/15,
        // about 0.67 s into the 10 s, and shows text 1; the last condition stops at text 14, so
        // the index stays in range.
        if (messages > 0 && currentProgress >= static_cast<float>(currentMessageIndex + 1) / messages &&
            currentMessageIndex < messages - 1)
        {
            ++currentMessageIndex;
            SetLabel(loadingText, loadingTxt[currentMessageIndex]);
        }
        currentTime += engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    // 3. Network phase.
    SetLabel(loadingText, "Waiting for network...");
    // Read once here, so a configuration arriving during the wait does not change the limit; zero
    // or less skips the wait.
    const float timeout = SplashRemoteConfig::CustomConfig.timeOut;
    float waited = 0;
    while (!AdsManager::IsMrecReady() && waited < timeout)
    {
        StepProgress(1);
        waited += engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    // 4. End of loading.
    SetLabel(loadingText, "Starting game....");
    if (engine::Image* bar = loadingBar.Get())
        Tarn_Library::Common::MotiqManager::Ins().TweenFillImageTime(*bar, 1, StartDelay, false);
    SetLabel(currentProgressTxt, "100%");
    SplashTracking::FirstLoadingEnd(std::to_string(static_cast<int>(time)));
    FinishNALoading();
    loadIntro = SplashRemoteConfig::CustomConfigValue.loadIntro;
    if (!loadIntro)
    {
        CompleteAllStep();
        co_return;
    }
    RebuildSteps();
    // Gives the fill tween, which runs for the same 0.2 s, time to finish before the first panel
    // opens.
    co_await engine::WaitSeconds(StartDelay);
    if (engine::Text* percent = currentProgressTxt.Get()) Common::CommonHelper::HideObject(&percent->gameObject());
    currentStep = 0;
    if (steps.empty())
    {
        CompleteAllStep();
        co_return;
    }
    currentStepPanel = steps[0];
    StartStep();
}

void GameSplash::RebuildSteps()
{
    std::map<SplashType, engine::Ref<BaseStepSplash>> byType;
    // The first panel of a type wins, since emplace leaves an existing entry alone; empty
    // references are dropped. The map holds its own references, so the list can be cleared and
    // refilled.
    for (const engine::Ref<BaseStepSplash>& panel : steps)
        if (BaseStepSplash* p = panel.Get()) byType.emplace(p->splashType, panel);
    steps.clear();
    // Order comes from the configuration, not the scene: panels A, B with entries B, C, A give B,
    // A. A type listed twice is entered twice.
    for (const SplashConfig& config : SplashRemoteConfig::CustomConfigValue.splashConfigs)
        if (const auto it = byType.find(config.type); it != byType.end()) steps.push_back(it->second);
}

void GameSplash::StartStep()
{
    if (BaseStepSplash* panel = currentStepPanel.Get()) panel->Enter();
}

void GameSplash::NextStep()
{
    if (endStarted_) return;
    ++currentStep;
    if (currentStep >= static_cast<int>(steps.size()))
    {
        CompleteAllStep();
        return;
    }
    currentStepPanel = steps[static_cast<std::size_t>(currentStep)];
    StartStep();
}

void GameSplash::CompleteAllStep()
{
    if (endStarted_) return;
    // Raised before the routine starts, so a late NextStep or a second ending cannot load the
    // scene twice.
    endStarted_ = true;
    StartRoutine(EndSequence());
}

engine::Routine GameSplash::EndSequence()
{
    // 6.
    if (engine::SceneObject* loading = loadingObj.Get()) Common::CommonHelper::ShowObject(loading);
    // Null when no step ran. Otherwise this also covers a last step that advanced without hiding
    // its own panel.
    if (BaseStepSplash* panel = currentStepPanel.Get()) Common::CommonHelper::HideObject(&panel->gameObject());
    if (engine::SceneObject* marker = bannerPos.Get()) marker->SetActive(false);
    CallAdsManager::DestroyMRECApplovin();
    CallAdsManager::ShowInter("end_intro", {});
    // Real time, so a stopped or slowed game clock cannot hold back the scene load.
    co_await engine::WaitRealSeconds(EndDelay);
    AdsManager::InitInterstitialManually();
    AdsManager::InitRewardManually();
    AdsManager::InitAppOpenManually();
    AdsManager::ShowBanner();
    // Measured from Start to here, so the EndDelay wait is part of the value.
    SplashTracking::FirstHomeShow(HomeShowDuration(engine::Time::realtimeSinceStartupAsDouble() - loadingStartTime));
    engine::SceneManager::LoadScene(sceneName);
}

engine::Routine GameSplash::NativeAd()
{
    // 10.
    co_await engine::WaitUntil([] { return Tarn_Library::NET::AdmobMediation::IsInitComplete(); });
    if (naLoading.Get() == nullptr) co_return;
    naLoading->Request("loading");
    // A slot destroyed during the wait also ends it, otherwise the routine would wait for ever;
    // the check below tells the two cases apart.
    co_await engine::WaitUntil(
        [this]
        {
            const auto* slot = naLoading.Get();
            return slot == nullptr || slot->Loaded();
        });
    if (naLoading.Get() != nullptr) Show();
}

void GameSplash::Show()
{
    bool shown = false;
    if (auto* slot = naLoading.Get()) shown = slot->Show();
    engine::Log::Infof("Show NA success: {}", shown ? "True" : "False");
}

void GameSplash::FinishNALoading()
{
    if (auto* slot = naLoading.Get()) slot->FinishNative(true, {});
}

engine::Routine GameSplash::WaitForMrecReady(float timeout)
{
    float waited = 0;
    while (!AdsManager::IsMrecReady() && waited < timeout)
    {
        waited += engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    // Asked again because the loop ends for either reason; only a missing MREC is logged, and the
    // routine ends normally in both cases.
    if (!AdsManager::IsMrecReady()) engine::Log::Warning("MREC not ready after timeout. Proceeding anyway.");
}

ZK_REFLECT(GameSplash, SingletonMono<GameSplash>)
    .fullName("_0.WexloLib.Scripts.Splash.GameSplash")
    .field("sceneName", &GameSplash::sceneName)
    .field("loadingTxt", &GameSplash::loadingTxt)
    .field("steps", &GameSplash::steps)
    .field("loadingObj", &GameSplash::loadingObj)
    .field("loadingBar", &GameSplash::loadingBar)
    .field("loadingText", &GameSplash::loadingText)
    .field("currentProgressTxt", &GameSplash::currentProgressTxt)
    .field("bannerPos", &GameSplash::bannerPos)
    .field("naLoading", &GameSplash::naLoading)
    .field("smoothSpeed", &GameSplash::smoothSpeed);

} // namespace _0::WexloLib::Scripts::Splash
