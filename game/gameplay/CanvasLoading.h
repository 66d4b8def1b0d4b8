#pragma once
// The persistent loading canvas: it loads a scene asynchronously behind a black fade, with a progress bar, a
// percent text and a minimum display time, and during its first load lets an app-open ad show as soon as one is
// ready. BlackView relays the fade animation's event. Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <string>

namespace engine
{
class Animator;
class SceneObject;
class Slider;
class Text;
} // namespace engine

class CanvasLoading : public engine::Behaviour
{
public:
    static constexpr const char* BlackState = "loadingblack";

    // The persistent loading canvas, set on its first frame; none before.
    static CanvasLoading* instance() { return ins.Get(); }

    engine::Ref<engine::Slider> loadingProcess;
    engine::Ref<engine::Text> textPercent;
    engine::Ref<engine::SceneObject> loadingView;
    engine::Ref<engine::Animator> blackView;
    bool loading = false;
    float minLoadingTime = 0; // s
    float timeCount = 0;      // s of game time since the load began
    std::string sceneName;
    int index = 0; // fade phase: 0 before the scene has loaded, 1 after
    bool openAds = false;

    // Ignored while an earlier load has not yet activated its scene.
    void StartLoading(const std::string& name, float minTime);
    // A load has started and its scene is not yet allowed to activate.
    bool isBusy() const { return busy_; }
    void OnBlackSceneActive();

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Routine Load();
    void EndLoad();
    void SetBar(float value);
    void ShowView(bool shown);

    engine::RoutineHandle load_;
    engine::EventToken sceneLoadedToken_ = 0;
    bool listening_ = false;
    bool busy_ = false;
    static inline engine::Ref<CanvasLoading> ins;
};

class BlackView : public engine::Behaviour
{
public:
    engine::Ref<CanvasLoading> controller;
    // The fade animation's event.
    void OnBlackAcitve();
};
