/*
 * Loads one scene at a time behind a fade. StartLoading resets the bar and clock and starts the
 * Load routine; Update advances the clock, and Load holds the finished scene back until the clock
 * has passed the minimum time. Both fades report through OnBlackSceneActive, and index tells it
 * whether to show the loading view or hide it.
 */
#include "game/gameplay/CanvasLoading.h"

#include "engine/animation/Animator.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/AdsScripts/AdManager.h"
#include "game/AdsScripts/AppOpenManager.h"
#include "game/AdsScripts/Constant.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float LoadDelay = 1.5f;  // s of game time before the load starts
constexpr float FirstMinTime = 10; // s, the first load's minimum
constexpr const char* FirstScene = "scene_night";
} // namespace

void CanvasLoading::Start()
{
    ins = this;
    // The canvas has to outlive the scene change it drives.
    engine::DontDestroyOnLoad(gameObject());
    sceneLoadedToken_ = engine::SceneManager::sceneLoaded().Add(*this,
                                                                [this](engine::Scene& scene)
                                                                {
                                                                    // Other scenes' events are ignored. Setting index
                                                                    // here means the fade started next hides the view,
                                                                    // even if the first fade never reported.
                                                                    if (scene.name() != sceneName) return;
                                                                    index = 1;
                                                                    if (engine::Animator* a = blackView.Get())
                                                                        a->Play(BlackState, 0, 0);
                                                                });
    listening_ = true;
    openAds = true;
    StartLoading(FirstScene, FirstMinTime);
}

void CanvasLoading::OnDisable()
{
    // Its routine ends with it; a later start must not wait for a load nothing drives.
    busy_ = false;
}

void CanvasLoading::OnDestroy()
{
    // If Start never ran there is no subscription to take back.
    if (listening_) engine::SceneManager::sceneLoaded().Remove(sceneLoadedToken_);
    listening_ = false;
}

void CanvasLoading::SetBar(float value)
{
    if (engine::Slider* bar = loadingProcess.Get()) bar->SetValue(value);
    if (engine::Text* t = textPercent.Get())
        t->SetText(std::to_string(static_cast<int>(std::floor(value * 100))) + "%");
}

void CanvasLoading::StartLoading(const std::string& name, float minTime)
{
    // A second request is dropped, not queued; the caller has to ask again.
    if (busy_)
    {
        engine::Log::Warningf("CanvasLoading: {} is still loading; {} ignored", sceneName, name);
        return;
    }
    busy_ = true;
    // 1.
    timeCount = 0;
    minLoadingTime = minTime;
    loading = true;
    SetBar(0);
    sceneName = name;
    index = 0;
    // 2.
    if (engine::Animator* a = blackView.Get()) a->Play(BlackState, 0, 0);
    // 3.
    load_ = StartRoutine(Load());
}

engine::Routine CanvasLoading::Load()
{
    // The clock is already running during this delay, so of a 10 s minimum 8.5 s remain when the
    // load begins.
    co_await engine::WaitSeconds(LoadDelay);
    engine::AsyncOperation operation = engine::SceneManager::LoadSceneAsync(sceneName);
    if (!operation)
    {
        // The load could not start; busy_ is released so that a later request is accepted.
        EndLoad();
        co_return;
    }
    // Without this the new scene would replace the old one as soon as it was ready, before the
    // minimum time.
    operation.SetAllowSceneActivation(false);
    bool activated = false;
    while (!operation.isDone())
    {
        if (operation.progress() >= 0.9f && timeCount > minLoadingTime)
        {
            if (!activated)
            {
                // The loop keeps running until the operation is done, so the flag makes this step
                // happen once. busy_ is released here already, which lets a new request in before
                // the operation ends.
                operation.SetAllowSceneActivation(true);
                Constant::LogFirstLoadingEnd();
                activated = true;
                busy_ = false;
            }
        }
        else
        {
            // The bar follows the slower of load and clock: progress 0.9 at 6 of 10 s shows 0.6,
            // progress 0.5 at 8 s shows 0.5. A minimum of 0 counts as elapsed, which avoids a
            // division by zero.
            SetBar(std::min({0.99f, operation.progress(), minLoadingTime > 0 ? timeCount / minLoadingTime : 1.0f}));
        }
        co_await engine::NextFrame();
    }
    EndLoad();
}

void CanvasLoading::EndLoad()
{
    busy_ = false;
    // Only the first load may be cut short by an app-open ad.
    openAds = false;
}

void CanvasLoading::Update()
{
    if (!loading) return;
    // 1.
    if (openAds && AppOpenManager::IsReady())
    {
        // The ad ends the wait: the clock jumps to the minimum, and the frame time added below
        // takes it past, as both tests need strictly more.
        timeCount = minLoadingTime;
        openAds = false;
        Constant::OpenAppShowReady();
        if (AdManager* ads = AdManager::instance()) ads->ShowOpenAds();
        Constant::LogFirstAppOpenShow();
    }
    // 2.
    timeCount += engine::Time::deltaTime();
    // Only the clock stops here; timeCount keeps its value, so Load still finds the minimum
    // passed.
    if (timeCount > minLoadingTime) loading = false;
}

void CanvasLoading::ShowView(bool shown)
{
    if (engine::SceneObject* view = loadingView.Get()) view->SetActive(shown);
    if (engine::Slider* bar = loadingProcess.Get()) bar->gameObject().SetActive(shown);
}

void CanvasLoading::OnBlackSceneActive()
{
    if (index == 0)
    {
        // The first fade shows the view and moves the phase on, so the next report hides it.
        index = 1;
        ShowView(true);
        return;
    }
    ShowView(false);
}

void BlackView::OnBlackAcitve()
{
    if (CanvasLoading* c = controller.Get()) c->OnBlackSceneActive();
}

ZK_REFLECT(CanvasLoading, engine::Behaviour)
    .field("loadingProcess", &CanvasLoading::loadingProcess)
    .field("textPercent", &CanvasLoading::textPercent)
    .field("loadingView", &CanvasLoading::loadingView)
    .field("blackView", &CanvasLoading::blackView)
    .method("OnBlackSceneActive", &CanvasLoading::OnBlackSceneActive);
ZK_REFLECT(BlackView, engine::Behaviour)
    .field("controller", &BlackView::controller)
    .method("OnBlackAcitve", &BlackView::OnBlackAcitve);
