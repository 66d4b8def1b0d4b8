#pragma once
// The persistent scene loader. It loads a scene directly or behind a transition, frees unused assets before every
// load, and announces the stages of a load through static events. It lives on a copy of the template
// "Load scene canvas" under the persistent host and reads "Load scene settings".
//
//   LoadSceneManager::Instance()->LoadScene("scene_night", nullptr, {}, LoadType::LoadSceneAnim);
//
// Events: BeforeExitScene just before the current scene is left; OnLoadingScene once an animated load is past
// half of its progress; OnLoadSceneDone(name) on every scene load of the app, whoever started it; OnSceneReady(name)
// once an animated load's transition has finished hiding. A transition that cannot be had (a template without a
// transition, settings without a default one) is logged and the scene is loaded plainly.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "game/TarnLib/Common/AnimLoadSceneBase.h"
#include "game/TarnLib/Common/LoadSceneSettings.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Tarn_Library::Common
{

enum class LoadType
{
    Default = 0,       // plain load
    LoadSceneAnim = 1, // load behind a transition
};

class LoadSceneManager : public engine::Behaviour
{
public:
    static constexpr const char* TemplateName = "Load scene canvas";

    // The loader, built on first use under DDOL. Without its template it is logged and built as a bare canvas.
    static LoadSceneManager* Instance();
    // Does nothing: reaching it through Instance() builds the loader.
    void Preload() {}

    // Default: leaves the scene and loads `sceneName` at the end of this frame; onDone is not used; returns none.
    // LoadSceneAnim: plays the transition of animPrefab's class (the default one when animPrefab is none) around a
    // background load, calls onDone once the scene is in, and returns the transition. A load already running is
    // not stopped: a second call starts a second load.
    AnimLoadSceneBase* LoadScene(const std::string& sceneName, const engine::SceneObject* animPrefab = nullptr,
                                 std::function<void()> onDone = {}, LoadType loadSceneType = LoadType::Default);
    // Name of the active scene.
    static std::string CurrentScene();
    // Destroys every transition spawned on demand; the default one stays.
    void RemoveAllAnimObj();

    // A load started here is in progress.
    static bool IsLoading() { return isLoading; }
    // Mode of the last load started.
    static LoadType CurrentLoadType() { return currentLoadType; }

    engine::Ref<LoadSceneSettings> setting;
    // Name of the scene that was active when the last animated load began.
    std::string LastScene;
    engine::Ref<AnimLoadSceneBase> animDefault;
    // At most one transition per class, spawned on demand.
    std::vector<engine::Ref<AnimLoadSceneBase>> listAnim;

    static inline engine::Event<const std::string&> OnLoadSceneDone;
    static inline engine::Event<const std::string&> OnSceneReady;
    static inline engine::Event<> BeforeExitScene;
    static inline engine::Event<> OnLoadingScene;

private:
    // Building steps 2-5, on the loader just made.
    void Build();
    // Spawns the transition of a template under the loader, inactive; none (logged) when it carries none.
    AnimLoadSceneBase* SpawnAnim(const engine::SceneObject& animTemplate);
    // The transition of the template's exact class, spawned on first use.
    AnimLoadSceneBase* GetAnim(const engine::SceneObject& animTemplate);
    void ApplySortingOrder();
    void PlainLoad(const std::string& sceneName);
    engine::Routine LoadRoutine(engine::Ref<AnimLoadSceneBase> anim, std::string sceneName,
                                std::function<void()> onDone, uint64_t load);
    // The completion handed to EndLoad: clears IsLoading unless a newer load runs, then raises OnSceneReady.
    static std::function<void()> Finish(std::string sceneName, uint64_t load);

    static inline engine::Ref<LoadSceneManager> _instance;
    static inline bool isLoading = false;
    static inline LoadType currentLoadType = LoadType::Default;
    // Serial of the newest load, and the transition it shows (none for a plain load).
    static inline uint64_t newestLoad = 0;
    static inline uint64_t scenesLoaded = 0; // scene-loaded notices seen
    static inline engine::Ref<AnimLoadSceneBase> newestTransition;
};

} // namespace Tarn_Library::Common
