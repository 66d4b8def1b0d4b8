/*
 * Builds one loader on demand and runs scene loads through it, either plainly or as a coroutine
 * that drives a transition through BeforeLoad, StartLoad, UpdateLoad and EndLoad. Every request
 * takes a serial number, and animated loads compare theirs with the newest before clearing the
 * shared loading flag. The engine's scene-loaded notice ends plain loads and advances a counter
 * that replaced loads wait on.
 */
#include "game/TarnLib/Common/LoadSceneManager.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/TarnLib/Common/DDOL.h"
#include "game/TarnLib/Common/LoadSource.h"

#include <typeinfo>

namespace Tarn_Library::Common
{

namespace
{

// The loader's object when its template is missing: a bare canvas under the host.
LoadSceneManager& BuildBareLoader(engine::Transform& host)
{
    engine::SceneObject& object = engine::SceneObject::Create(LoadSceneManager::TemplateName);
    object.transform().SetParent(&host, false);
    object.AddComponent<engine::RectTransform>();
    object.AddComponent<engine::Canvas>();
    return object.AddComponent<LoadSceneManager>();
}

} // namespace

LoadSceneManager* LoadSceneManager::Instance()
{
    if (LoadSceneManager* loader = _instance.Get()) return loader;
    // 1.
    engine::Transform& host = DDOL::Instance()->transform();
    LoadSceneManager* loader = nullptr;
    if (const engine::SceneObject* canvasTemplate = LoadSource::LoadObject<engine::SceneObject>(TemplateName))
    {
        engine::SceneObject& copy = engine::Instantiate(*canvasTemplate, &host);
        loader = copy.GetComponent<LoadSceneManager>();
        if (!loader)
        {
            engine::Log::Errorf("LoadSceneManager: the template \"{}\" has no LoadSceneManager", TemplateName);
            engine::Destroy(copy);
        }
    }
    else
        engine::Log::Errorf("LoadSceneManager: the template \"{}\" is missing; a bare loader canvas is used",
                            TemplateName);
    if (!loader) loader = &BuildBareLoader(host);
    // Stored before Build runs, so a transition that asks for Instance() during its set-up gets
    // this loader instead of starting a second build.
    _instance = loader;
    // 2-5.
    loader->Build();
    return loader;
}

void LoadSceneManager::Build()
{
    // These fields are static and would otherwise carry over the values of an earlier loader.
    isLoading = false;
    currentLoadType = LoadType::Default;
    newestLoad = 0;
    newestTransition.Reset();
    // 2.
    setting = LoadSource::LoadObject<LoadSceneSettings>(LoadSceneSettings::AssetName);
    // The build goes on without settings: the canvas keeps its own order and there is no default
    // transition, so an animated load without a prefab falls back to a plain one.
    if (!setting)
        engine::Log::Errorf("LoadSceneManager: the settings asset \"{}\" is missing", LoadSceneSettings::AssetName);
    // 3.
    ApplySortingOrder();
    // 4.
    if (setting && setting->LoadSceneAnimDefault()) animDefault = SpawnAnim(*setting->LoadSceneAnimDefault());
    // 5.
    engine::SceneManager::sceneLoaded().Add(*this,
                                            [this](engine::Scene& scene)
                                            {
                                                ++scenesLoaded;
                                                // A plain load has no routine to end it, so this
                                                // notice clears the flag. An animated load stays
                                                // marked as loading until its transition has
                                                // finished hiding.
                                                if (currentLoadType == LoadType::Default) isLoading = false;
                                                ApplySortingOrder();
                                                OnLoadSceneDone.Invoke(scene.name());
                                            });
}

void LoadSceneManager::ApplySortingOrder()
{
    engine::Canvas* canvas = GetComponent<engine::Canvas>();
    if (!canvas || !setting) return;
    canvas->SetSortingOrder(setting->OrderInLayer());
}

AnimLoadSceneBase* LoadSceneManager::SpawnAnim(const engine::SceneObject& animTemplate)
{
    engine::SceneObject& copy = engine::Instantiate(animTemplate, &transform());
    AnimLoadSceneBase* anim = copy.GetComponent<AnimLoadSceneBase>();
    if (!anim)
    {
        engine::Log::Errorf("Cannot spawn anim {0}", animTemplate.name());
        engine::Destroy(copy);
        return nullptr;
    }
    anim->SetupDefault();
    return anim;
}

// The comparison uses the dynamic class, so a derived transition does not match its base. Two
// templates with the same transition class share one copy, the one spawned from whichever was
// asked for first.
AnimLoadSceneBase* LoadSceneManager::GetAnim(const engine::SceneObject& animTemplate)
{
    // Entries whose transition is gone are dropped first, so the list does not grow with dead
    // references.
    std::erase_if(listAnim, [](const engine::Ref<AnimLoadSceneBase>& anim) { return !anim; });
    if (const AnimLoadSceneBase* wanted = animTemplate.GetComponent<AnimLoadSceneBase>())
        for (const auto& anim : listAnim)
            if (anim && typeid(*anim.Get()) == typeid(*wanted)) return anim.Get();
    AnimLoadSceneBase* spawned = SpawnAnim(animTemplate);
    if (spawned) listAnim.emplace_back(spawned);
    return spawned;
}

AnimLoadSceneBase* LoadSceneManager::LoadScene(const std::string& sceneName, const engine::SceneObject* animPrefab,
                                               std::function<void()> onDone, LoadType loadSceneType)
{
    // 1.
    currentLoadType = loadSceneType;
    isLoading = true;
    // The serial tells overlapping loads apart. If load 2 starts while load 1 runs, load 1 later
    // compares 1 with 2 and leaves the loading flag set for load 2.
    const uint64_t load = ++newestLoad;
    // Cleared before the mode is known, so during a plain load an older animated load sees that
    // its transition is not in use and hides it.
    newestTransition.Reset();
    // 2.
    engine::SceneManager::UnloadUnusedAssets();
    engine::SceneManager::CollectGarbage();
    // 3.
    if (loadSceneType == LoadType::Default)
    {
        PlainLoad(sceneName);
        return nullptr;
    }
    // 4.
    AnimLoadSceneBase* anim = animPrefab ? GetAnim(*animPrefab) : animDefault.Get();
    if (!anim)
    {
        engine::Log::Warningf("LoadSceneManager: no transition for \"{}\"; it is loaded without one", sceneName);
        // The mode must fall back too, because the scene-loaded handler clears the loading flag
        // only for Default.
        currentLoadType = LoadType::Default;
        PlainLoad(sceneName);
        return nullptr;
    }
    newestTransition = anim;
    // The transition may run the callback later, when the loader or the transition no longer
    // exists. The closure therefore holds references and tests the loader before starting the
    // routine.
    engine::Ref<LoadSceneManager> self(this);
    engine::Ref<AnimLoadSceneBase> transition(anim);
    anim->BeforeLoad(sceneName,
                     [self, transition, sceneName, onDone = std::move(onDone), load]
                     {
                         if (self) self->StartRoutine(self->LoadRoutine(transition, sceneName, onDone, load));
                     });
    return anim;
}

void LoadSceneManager::PlainLoad(const std::string& sceneName)
{
    BeforeExitScene.Invoke();
    // A failed request gets no scene to announce, so the flag is cleared here rather than in the
    // scene-loaded handler.
    if (!engine::SceneManager::LoadScene(sceneName)) isLoading = false; // the scene manager logged why
}

// The parameters are taken by value because the coroutine outlives the call that starts it;
// reference parameters could dangle after the first suspension.
engine::Routine LoadSceneManager::LoadRoutine(engine::Ref<AnimLoadSceneBase> anim, std::string sceneName,
                                              std::function<void()> onDone, uint64_t load)
{
    // 1.
    if (anim) anim->StartLoad(sceneName);
    // 2.
    const std::string leaving = CurrentScene();
    BeforeExitScene.Invoke();
    engine::AsyncOperation op = engine::SceneManager::LoadSceneAsync(sceneName);
    // The name was read before the exit event and the load request, so it is that of the scene
    // being left even if one of them changes the active scene.
    LastScene = leaving;
    if (!op)
    {
        // The scene manager logged why; hide the transition and end the load without announcing a scene.
        if (anim)
            anim->EndLoad(sceneName,
                          [load]
                          {
                              if (load == newestLoad) isLoading = false;
                          });
        else if (load == newestLoad)
            isLoading = false;
        co_return;
    }
    // 3. Activation waits until the half-way point has been seen, so OnLoadingScene comes before the new scene.
    op.SetAllowSceneActivation(false);
    bool halfway = false;
    while (!op.isDone())
    {
        if (anim) anim->UpdateLoad(op.progress());
        // The flag makes the event fire once per load. The comparison is strict, so a progress of
        // exactly 0.5 keeps waiting.
        if (!halfway && op.progress() > 0.5f)
        {
            halfway = true;
            OnLoadingScene.Invoke();
            op.SetAllowSceneActivation(true);
        }
        co_await engine::NextFrame();
    }
    // A newer load replaced this one before it activated. The engine activates only the newest scene; this load
    // still ends once that scene is in: its onDone runs and its transition ends with OnSceneReady. The newer load
    // owns IsLoading, and the transition when they share it.
    if (op.isCancelled())
    {
        // The wait compares against a snapshot, so the next scene-loaded notice ends it: with 3
        // seen so far, the routine goes on at 4.
        const uint64_t seen = scenesLoaded;
        while (scenesLoaded == seen)
            co_await engine::NextFrame();
        if (onDone) onDone();
        // If the newer load shows the same transition, ending it here would hide it in the middle
        // of that load. The completion is then called directly, so OnSceneReady is still raised
        // for this scene.
        if (anim && newestTransition != anim)
            anim->EndLoad(sceneName, Finish(sceneName, load));
        else
            Finish(sceneName, load)();
        co_return;
    }
    // 4.
    if (onDone) onDone();
    // onDone has already run at this point, so the caller's set-up comes before the transition
    // starts to hide.
    if (anim)
        anim->EndLoad(sceneName, Finish(sceneName, load));
    else
        Finish(sceneName, load)();
}

// The closure owns its copies of the name and serial and holds no loader pointer, so it can run
// after the loader is gone.
std::function<void()> LoadSceneManager::Finish(std::string sceneName, uint64_t load)
{
    return [sceneName = std::move(sceneName), load]
    {
        // The flag is cleared before the event, so a handler that starts another load does not
        // have its new flag wiped afterwards.
        if (load == newestLoad) isLoading = false;
        OnSceneReady.Invoke(sceneName);
    };
}

std::string LoadSceneManager::CurrentScene()
{
    return engine::SceneManager::activeSceneName();
}

// The default transition is spared because Build spawns it directly and never puts it in listAnim.
void LoadSceneManager::RemoveAllAnimObj()
{
    for (const auto& anim : listAnim)
        if (anim) engine::Destroy(anim->gameObject());
    listAnim.clear();
}

ZK_REFLECT(LoadSceneManager, engine::Behaviour)
    .fullName("Tarn_Library.Common.LoadSceneManager")
    .method("Preload", &LoadSceneManager::Preload)
    .method("RemoveAllAnimObj", &LoadSceneManager::RemoveAllAnimObj);

} // namespace Tarn_Library::Common
