#pragma once
// Scenes by name over the current engine. Scene names come from data/scenes/*.json; the build order is
// boot.json's "scenes" list, then any other scene files alphabetically:
//
//   data/boot.json   {"firstScene": "Boot", "scenes": ["Boot", "scene_menu", ...]}
//
// Every load is single mode: the scenes loaded before it (not the persistent one) are torn down.
//   LoadScene       at the end of the current frame, after the destroy queue: teardown (every OnDisable/OnDestroy
//                   of a scene before any of its objects is freed), the new scene built (Awake/OnEnable in data
//                   order) and made active, sceneLoaded raised; Starts run in the next frame.
//   LoadSceneAsync  progress 0.45 at the end of the request frame, 0.9 at the end of the next, held there while
//                   allowSceneActivation is false; activated like LoadScene at the end of the first frame (from
//                   the one reaching 0.9 on) that allows it; sceneLoaded is raised, then the operation completes.
// The newest request replaces a pending one: a pending sync load is dropped, a pending async load becomes done and
// cancelled, never activates and raises no sceneLoaded. sceneLoaded is raised for every load, whoever started it.

#include "engine/assets/AsyncOperation.h"
#include "engine/core/Event.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine
{

class Scene;

class SceneManager
{
public:
    // ---- Build settings -----------------------------------------------------------------------------------
    // Scene names in build order.
    static std::vector<std::string> sceneNames();
    static int sceneCountInBuildSettings() { return static_cast<int>(sceneNames().size()); }
    // Build index of a scene name; -1 when there is no such scene.
    static int GetBuildIndex(std::string_view name);
    // boot.json's "firstScene", else the first scene in build order ("" when there is none).
    static std::string firstSceneName();

    // ---- Loading ------------------------------------------------------------------------------------------
    // Single load at the end of this frame. Unknown name or unreadable file: one error line and false.
    static bool LoadScene(std::string_view name);
    static bool LoadScene(int buildIndex);
    // Single load over the next frames. Unknown name or unreadable file: one error line and a none operation.
    static AsyncOperation LoadSceneAsync(std::string_view name);
    static AsyncOperation LoadSceneAsync(int buildIndex);
    // Single load right now, outside a frame (the app's first scene before the first Step); inside a frame it
    // waits for the frame's end like LoadScene.
    static bool LoadSceneNow(std::string_view name);
    // LoadSceneNow(firstSceneName()).
    static bool LoadFirstScene();

    // ---- State --------------------------------------------------------------------------------------------
    static Scene& GetActiveScene();
    static std::string activeSceneName();
    // Raised after a loaded scene's Awake/OnEnable, before its Starts.
    static Event<Scene&>& sceneLoaded();

    // Done in the next frame. Settings assets and templates stay until destroyed, so there is nothing to
    // collect: the call only completes the operation.
    static AsyncOperation UnloadUnusedAssets();
    // The collect the game calls after unloading: engine objects are freed by Destroy and by scene teardown, so
    // there is never anything left to collect and this does nothing.
    static void CollectGarbage() {}
};

} // namespace engine
