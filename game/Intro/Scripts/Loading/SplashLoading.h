#pragma once
// Three small start-up components: a splash without remote configuration, ads or steps (a creeping bar, then the
// next scene), a scene loader that covers the screen while it loads and reveals a scene as it starts, and a
// fade-through panel. Main thread only.

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/Intro/Scripts/SingletonMono.h"

#include <functional>
#include <string>
#include <vector>

namespace engine
{
class CanvasGroup;
class Image;
class SceneObject;
class Text;
} // namespace engine

namespace _0::WexloLib::Scripts::Loading
{

class BasicSplash : public engine::Behaviour
{
public:
    std::string sceneName;
    std::vector<std::string> loadingTxt;
    engine::Ref<engine::Image> loadingBar;
    engine::Ref<engine::Text> loadingText;
    engine::Ref<engine::Text> currentProgressTxt;
    float loadDuration = 12; // s
    float currentTime = 0;
    float currentProgress = 0, targetProgress = 0;
    int currentMessageIndex = 0;
    float stopTimer = 0; // s of stall left
    float smoothSpeed = 0.02f;

    BasicSplash();
    // After 3 s of real time, loads sceneName as the only scene.
    virtual void CompleteLoad();

    void Start() override;

private:
    engine::Routine Bar();
    engine::Routine LoadAfterDelay();
    // Writes "Loading" with 0 to 3 dots for 5 s; nothing starts it.
    engine::Routine LoadingDots();
};

class LoadingScene : public SingletonMono<LoadingScene>
{
public:
    std::string menu, gameplay;
    engine::Ref<engine::SceneObject> content;
    engine::Ref<engine::Image> fade;
    bool ignoreStart = false;
    std::string sceneName;

    // Covers the screen and loads `name`; a second call replaces a running load.
    void LoadScene(const std::string& name);
    void LoadMenu() { LoadScene(menu); }
    void LoadGame() { LoadScene(gameplay); }

    void Start() override;

protected:
    void Init() override;

private:
    void Cover();
    engine::Routine Reveal();
    engine::Routine Load(std::string name);
    engine::RoutineHandle loading_;
    bool revealPending_ = false;
};

class FadeUI : public engine::Behaviour
{
public:
    engine::Ref<engine::CanvasGroup> cvg;
    float fadeDuration = 0.15f; // s

    void Fade(std::function<void()> onFadeComplete);
};

} // namespace _0::WexloLib::Scripts::Loading
