/*
 * Covers waiting time in three ways: a splash whose bar follows a timer and not real loading, a
 * cover that hides asynchronous scene loads, and a canvas fade that runs an action at its opaque
 * midpoint. The work runs in routines and tween sequences, so the public calls return before it is
 * done. For the cover, Init must come before Start, because Init sets the flag that makes Start
 * begin the reveal.
 */
#include "game/Intro/Scripts/Loading/SplashLoading.h"

#include "engine/assets/SceneManager.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Motion.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Intro/Audio/AudioManager.h"
#include "game/Intro/Splash/GameSplash.h"
#include "game/TarnLib/Common/Master.h"

#include <fmt/format.h>

namespace _0::WexloLib::Scripts::Loading
{

namespace
{
// A missing label is skipped, so callers need no null test of their own.
void SetText(const engine::Ref<engine::Text>& label, std::string text)
{
    if (engine::Text* t = label.Get()) t->SetText(std::move(text));
}
} // namespace

// ---- BasicSplash -----------------------------------------------------------------------------------------------

BasicSplash::BasicSplash() : loadingTxt(Splash::GameSplash::DefaultLoadingTexts()) {}

void BasicSplash::Start()
{
    StartRoutine(Bar());
}

engine::Routine BasicSplash::Bar()
{
    // 1.
    engine::Image* bar = loadingBar.Get();
    if (bar != nullptr) bar->SetFillAmount(0);
    SetText(currentProgressTxt, "0%");
    const int messages = static_cast<int>(loadingTxt.size());
    // 2.
    while (currentTime < loadDuration)
    {
        const float dt = engine::Time::deltaTime();
        // Progress moves only on randomly picked frames with no stall running; other frames count
        // the stall down. The timer may fall below zero, which also means no stall.
        if (engine::Random::Range(0, 4) == 3 && stopTimer <= 0)
        {
            const float step = engine::Random::Range(0.001f, 0.01f);
            // MoveTowards does not overshoot, so progress cannot pass targetProgress, the share of
            // loadDuration that had elapsed by the previous frame.
            currentProgress = engine::Mathf::MoveTowards(currentProgress, targetProgress, step);
            // About one step in ten starts a stall of 0.35 to 0.85 s, which makes the bar look
            // uneven.
            if (engine::Random::Range(0.0f, 1.0f) > 0.9f) stopTimer = engine::Random::Range(0.35f, 0.85f);
        }
        else
        {
            stopTimer -= dt;
        }
        if ((bar = loadingBar.Get()) != nullptr)
        {
            const float fill = bar->fillAmount();
            // Closes a fixed share of the gap per frame. If smoothSpeed were 0.1, a fill of 0.2
            // with progress at 0.4 would move to 0.22. The label below is taken from this smoothed
            // fill, cut to a whole percent, so bar and text agree.
            bar->SetFillAmount(engine::Mathf::Clamp01(fill + (currentProgress - fill) * smoothSpeed));
            SetText(currentProgressTxt, fmt::format("{}%", static_cast<int>(bar->fillAmount() * 100)));
        }
        // With 4 messages the index goes from 0 to 1 at progress 0.25 and from 1 to 2 at 0.5. It
        // moves at most one message per frame, and the bound test keeps the last one on screen.
        if (messages > 0 && currentMessageIndex + 1 < messages &&
            currentProgress >= static_cast<float>(currentMessageIndex + 1) / messages)
        {
            ++currentMessageIndex;
            SetText(loadingText, loadingTxt[static_cast<std::size_t>(currentMessageIndex)]);
        }
        currentTime += dt;
        targetProgress = engine::Mathf::Clamp01(currentTime / loadDuration);
        co_await engine::NextFrame();
    }
    // 3.
    SetText(loadingText, "Starting game");
    // The loop ends on time, not on progress, so the bar may still be short of full. This tween
    // closes the gap, and the wait below matches its 0.2 s.
    if ((bar = loadingBar.Get()) != nullptr) engine::Motion::DoFillAmount(*bar, 1, 0.2f);
    SetText(currentProgressTxt, "100%");
    co_await engine::WaitSeconds(0.2f);
    CompleteLoad();
}

void BasicSplash::CompleteLoad()
{
    StartRoutine(LoadAfterDelay());
}

engine::Routine BasicSplash::LoadAfterDelay()
{
    co_await engine::WaitRealSeconds(3);
    // sceneName is read after the delay, so a change made during those 3 s still counts.
    engine::SceneManager::LoadScene(sceneName);
}

engine::Routine BasicSplash::LoadingDots()
{
    for (float elapsed = 0; elapsed < 5; elapsed += 0.5f)
    {
        const int dots = static_cast<int>(elapsed / 0.5f) % 4;
        SetText(loadingText, "Loading" + std::string(static_cast<std::size_t>(dots), '.'));
        co_await engine::WaitSeconds(0.5f);
    }
}

// ---- LoadingScene ----------------------------------------------------------------------------------------------

void LoadingScene::Cover()
{
    if (engine::SceneObject* cover = content.Get()) cover->SetActive(true);
    if (engine::Image* f = fade.Get())
    {
        // Alpha is cleared before the image is activated, so it cannot show at its old opacity.
        Tarn_Library::Common::Master::ChangeAlpha(*f, 0);
        f->gameObject().SetActive(true);
    }
}

void LoadingScene::Init()
{
    // Leaving here also leaves revealPending_ unset, so Start runs no reveal.
    if (ignoreStart) return;
    Cover();
    revealPending_ = true;
}

// Routines start once the behaviour is enabled: the reveal begins on the first frame.
void LoadingScene::Start()
{
    if (revealPending_) StartRoutine(Reveal());
    revealPending_ = false;
}

engine::Routine LoadingScene::Reveal()
{
    co_await engine::WaitSeconds(1);
    if (engine::Image* f = fade.Get())
    {
        // The image rises to full alpha first, and only then are cover and image switched off
        // together. The loop watches isActive, so it also ends if the tween is stopped early.
        engine::MotionTween tween = engine::Motion::DoFade(*f, 1, 0.3f).SetUpdate(true);
        while (tween.isActive())
            co_await engine::NextFrame();
    }
    if (engine::SceneObject* cover = content.Get()) cover->SetActive(false);
    if (engine::Image* f = fade.Get()) f->gameObject().SetActive(false);
}

void LoadingScene::LoadScene(const std::string& name)
{
    sceneName = name;
    Cover();
    StopRoutine(loading_);
    loading_ = StartRoutine(Load(name));
}

// The name is taken by value so that the coroutine owns a copy; a reference could dangle once
// LoadScene's caller has moved on.
engine::Routine LoadingScene::Load(std::string name)
{
    engine::AsyncOperation operation = engine::SceneManager::LoadSceneAsync(name);
    // The music rule runs as the scene activates, not after this loop: this object goes with the scene the load
    // replaces. A newer load cancels this one, whose rule then never runs.
    if (name != menu)
        operation.completed().Add(
            []
            {
                // The callback captures nothing and looks the audio manager up when it runs, so it
                // does not depend on this component still existing.
                if (AudioManager* audio = AudioManager::Instance(); audio != nullptr && audio->BGMMenu)
                    audio->StopBGMMenu();
            });
    while (!operation.isDone())
        co_await engine::NextFrame();
}

// ---- FadeUI -----------------------------------------------------------------------------------------------------

void FadeUI::Fade(std::function<void()> onFadeComplete)
{
    gameObject().SetActive(true);
    engine::CanvasGroup* group = cvg.Get();
    // Without a canvas group the call ends here, with the object already active and onFadeComplete
    // not called.
    if (group == nullptr) return;
    // The last callback may run after the object is destroyed, so it holds a Ref and tests it.
    // With fadeDuration at 0.5, onFadeComplete runs at 0.5 s and the object goes inactive at 1 s.
    engine::Ref<engine::SceneObject> self = &gameObject();
    engine::Motion::Sequence()
        .Append(engine::Motion::DoFade(*group, 1, fadeDuration))
        .AppendCallback(
            [done = std::move(onFadeComplete)]
            {
                if (done) done();
            })
        .Append(engine::Motion::DoFade(*group, 0, fadeDuration))
        .AppendCallback(
            [self]
            {
                if (engine::SceneObject* s = self.Get()) s->SetActive(false);
            });
}

// Only settings and scene references are registered; running state such as currentTime and
// stopTimer is left out.
ZK_REFLECT(BasicSplash, engine::Behaviour)
    .fullName("_0.WexloLib.Scripts.Loading.BasicSplash")
    .field("sceneName", &BasicSplash::sceneName)
    .field("loadingTxt", &BasicSplash::loadingTxt)
    .field("loadingBar", &BasicSplash::loadingBar)
    .field("loadingText", &BasicSplash::loadingText)
    .field("currentProgressTxt", &BasicSplash::currentProgressTxt)
    .field("loadDuration", &BasicSplash::loadDuration);
ZK_REFLECT(LoadingScene, SingletonMono<LoadingScene>)
    .fullName("_0.WexloLib.Scripts.Loading.LoadingScene")
    .field("menu", &LoadingScene::menu)
    .field("gameplay", &LoadingScene::gameplay)
    .field("content", &LoadingScene::content)
    .field("fade", &LoadingScene::fade)
    .field("ignoreStart", &LoadingScene::ignoreStart)
    .method("LoadScene", &LoadingScene::LoadScene)
    .method("LoadMenu", &LoadingScene::LoadMenu)
    .method("LoadGame", &LoadingScene::LoadGame);
ZK_REFLECT(FadeUI, engine::Behaviour)
    .fullName("_0.WexloLib.Scripts.Loading.FadeUI")
    .field("cvg", &FadeUI::cvg)
    .field("fadeDuration", &FadeUI::fadeDuration)
    .method("Fade", &FadeUI::Fade);

} // namespace _0::WexloLib::Scripts::Loading
