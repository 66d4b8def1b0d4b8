/*
 * Loads scenes by name or build index, holding at most one pending request per engine. The
 * SceneManager functions have SceneLoader prepare a request, which checks the name and parses the
 * file immediately, and then queue it. The loader's frame-end hook activates it: old scenes are
 * unloaded, the new one is created and built, and the loaded event fires. LoadSceneNow does this
 * at once when neither a frame nor another activation is running. Scene names and build indices
 * are cached per data directory.
 */
#include "engine/assets/SceneManager.h"

#include "engine/assets/DataLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <optional>

namespace engine
{
namespace
{

namespace fs = std::filesystem;

// From 0, two steps give 0.45 and 0.9, so an async load can activate at the second frame end.
// Doubling a float is exact, so the second step meets kHeldProgress without rounding trouble.
constexpr float kLoadStep = 0.45f;    // progress per frame while loading
constexpr float kHeldProgress = 0.9f; // where a load waits for activation

std::string SceneFile(std::string_view name)
{
    return "scenes/" + std::string(name) + ".json";
}

// A load that already passed its checks. It carries the parsed data, so later changes to the file
// do not affect a waiting load.
struct LoadRequest
{
    std::string name;
    int buildIndex = -1;
    nlohmann::json data;
    std::string fileLabel;
    AsyncOperation op; // none for LoadScene
};

// The engine's scene loads: pending request, frame-end activation, build settings and the loaded event.
class SceneLoader final : public EngineService
{
public:
    // Made after frames began, it cannot tell whether a frame is running until one ends, so it assumes so.
    explicit SceneLoader(Engine& engine) : engine_(engine), inFrame_(engine.time().frameCount > 0)
    {
        // MustDefer relies on inFrame_, so this hook asks for the smallest order value: a load
        // requested from another frame-begin hook should already find the flag set.
        beginHook_ = engine.AddStageHook(
            FrameStage::FrameBegin, [this] { OnFrameBegin(); }, std::numeric_limits<int>::min());
        endHook_ = engine.AddStageHook(FrameStage::FrameEnd, [this] { OnFrameEnd(); });
    }
    // The hooks capture this, so they must be gone before the loader is.
    ~SceneLoader() override
    {
        engine_.RemoveStageHook(beginHook_);
        engine_.RemoveStageHook(endHook_);
    }

    Event<Scene&> sceneLoaded;

    // The list is read once and again only when the data directory changes, so files added later
    // to the same directory are not noticed. The reference is to the cache, whose contents a
    // re-read replaces.
    const std::vector<std::string>& Names()
    {
        const fs::path directory = DataLoader::dataDirectory();
        if (!namesRead_ || namesDirectory_ != directory) ReadBuildSettings(directory);
        return names_;
    }
    const std::string& FirstName()
    {
        // Called for its side effect: it fills firstScene_ together with the names.
        Names();
        return firstScene_;
    }

    // Checks the name and parses the file; none (reported) when either fails.
    std::optional<LoadRequest> Prepare(std::string_view name)
    {
        const auto& names = Names();
        const auto it = std::find(names.begin(), names.end(), name);
        if (it == names.end())
        {
            Log::Errorf("SceneManager: no scene named \"{}\" ({} does not exist)", name,
                        DataLoader::PathOf(SceneFile(name)).string());
            return std::nullopt;
        }
        auto data = DataLoader::ReadJson(SceneFile(name));
        // Failure comes before anything is queued, so a load that was already pending stays in
        // place.
        if (!data) return std::nullopt;
        return LoadRequest{std::string(name),
                           static_cast<int>(it - names.begin()),
                           std::move(*data),
                           DataLoader::PathOf(SceneFile(name)).string(),
                           {}};
    }
    std::optional<LoadRequest> Prepare(int buildIndex)
    {
        const auto& names = Names();
        if (buildIndex < 0 || buildIndex >= static_cast<int>(names.size()))
        {
            Log::Errorf("SceneManager: no scene at build index {} ({} scenes)", buildIndex, names.size());
            return std::nullopt;
        }
        // The name is passed as a view into the cached list. It stays valid because the nested
        // Names() call finds the same directory and does not refill the list.
        return Prepare(names[static_cast<size_t>(buildIndex)]);
    }

    // The newest request replaces a pending one; a pending async load is cancelled.
    void Request(LoadRequest request)
    {
        // A request from LoadScene has no operation, so it is replaced without a cancel.
        if (pending_ && pending_->op) pending_->op.Cancel();
        pending_ = std::move(request);
    }

    // True where a load cannot run at once: inside a frame (before its end) or during another activation.
    bool MustDefer() const { return inFrame_ || activating_; }

    // Needs a pending request. It is moved out and the slot cleared before activation, so a load
    // requested while the scene is being built lands in an empty slot and is not lost.
    void ActivatePending()
    {
        LoadRequest request = std::move(*pending_);
        pending_.reset();
        Activate(request);
    }

    // The caller and the list hold handles to the same operation. It completes by frame count
    // alone, at the start of a later frame.
    AsyncOperation QueueUnloadUnused()
    {
        AsyncOperation op = AsyncOperation::Start();
        unloadOps_.push_back({op, engine_.time().frameCount});
        return op;
    }

private:
    void OnFrameBegin()
    {
        inFrame_ = true;
        // Due operations are collected first and completed after the erase, so code that reacts to
        // a completion can queue another unload without changing the list under iteration.
        std::vector<PendingUnload> due;
        std::erase_if(unloadOps_,
                      [&](const PendingUnload& u)
                      {
                          // An operation queued at frame count 5 stays while the count is 5 and
                          // completes once this hook sees 6.
                          if (u.frame >= engine_.time().frameCount) return false;
                          due.push_back(u);
                          return true;
                      });
        for (auto& u : due)
            u.op.Complete();
    }

    void OnFrameEnd()
    {
        // Cleared even when nothing is pending, since it also tells LoadSceneNow that it may run
        // directly between frames.
        inFrame_ = false;
        if (!pending_) return;
        AsyncOperation op = pending_->op;
        // Plain loads have no operation and skip the progress steps, activating at the first frame
        // end after the request.
        if (op)
        {
            op.SetProgress(std::min(kHeldProgress, op.progress() + kLoadStep));
            // While activation is not allowed the request stays pending at 0.9 and is checked
            // again at each frame end.
            if (op.progress() < kHeldProgress || !op.allowSceneActivation()) return;
        }
        ActivatePending();
    }

    void Activate(LoadRequest& request)
    {
        // Makes MustDefer true, so LoadSceneNow called during the build or from a sceneLoaded
        // listener only queues its scene instead of nesting a second activation in this one.
        activating_ = true;
        for (Scene* old : engine_.loadedScenes())
            engine_.UnloadScene(*old);
        Scene& scene = engine_.CreateScene(request.name, request.buildIndex);
        // Made active before the build, so code that uses the active scene meanwhile, such as
        // Instantiate without a parent, puts its objects in the new scene.
        engine_.SetActiveScene(scene);
        DataLoader::BuildScene(request.data, request.fileLabel, scene);
        sceneLoaded.Invoke(scene);
        activating_ = false;
        // Completed after the flag is lowered, when the scene is built and its listeners have run.
        request.op.Complete();
    }

    void ReadBuildSettings(const fs::path& directory)
    {
        namesRead_ = true;
        namesDirectory_ = directory;
        names_.clear();
        firstScene_.clear();

        std::vector<std::string> files;
        // The error code keeps a missing scenes directory from throwing; the loop just ends with
        // no files.
        std::error_code ec;
        for (fs::directory_iterator it(directory / "scenes", ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file(ec) && it->path().extension() == ".json")
                files.push_back(it->path().stem().string());
        // Directory iteration has no fixed order; sorting keeps the build indices the same from
        // run to run.
        std::sort(files.begin(), files.end());

        if (const auto boot = DataLoader::ReadJson("boot.json", true))
        {
            const std::string label = DataLoader::PathOf("boot.json").string();
            if (!boot->is_object())
                Log::Errorf("{}: expected a JSON object at the top", label);
            else
            {
                if (auto it = boot->find("firstScene"); it != boot->end())
                {
                    if (it->is_string())
                        firstScene_ = it->get<std::string>();
                    else
                        Log::Errorf("{}: firstScene: expected a text, got {}", label, it->type_name());
                }
                // Listed scenes take the first build indices in list order. Entries without a file
                // are reported and left out, and a repeated name keeps its first position.
                if (auto it = boot->find("scenes"); it != boot->end())
                {
                    if (!it->is_array())
                        Log::Errorf("{}: scenes: expected a list, got {}", label, it->type_name());
                    else
                        for (const auto& entry : *it)
                        {
                            if (!entry.is_string())
                                Log::Errorf("{}: scenes: expected scene names, got {}", label, entry.type_name());
                            else if (std::find(files.begin(), files.end(), entry.get<std::string>()) == files.end())
                                Log::Errorf("{}: scenes: \"{}\" has no file {}", label, entry.get<std::string>(),
                                            DataLoader::PathOf(SceneFile(entry.get<std::string>())).string());
                            else if (std::find(names_.begin(), names_.end(), entry.get<std::string>()) == names_.end())
                                names_.push_back(entry.get<std::string>());
                        }
                }
            }
        }
        // Files not listed follow in sorted order: with files A, B, C and the list ["C"], the
        // indices are C 0, A 1, B 2.
        for (const auto& f : files)
            if (std::find(names_.begin(), names_.end(), f) == names_.end()) names_.push_back(f);
        // An unknown first scene is reported but kept, so LoadFirstScene fails on it. The first
        // build index is the fallback only when no name was given.
        if (!firstScene_.empty() && std::find(names_.begin(), names_.end(), firstScene_) == names_.end())
            Log::Errorf("{}: firstScene: \"{}\" has no file {}", DataLoader::PathOf("boot.json").string(), firstScene_,
                        DataLoader::PathOf(SceneFile(firstScene_)).string());
        if (firstScene_.empty() && !names_.empty()) firstScene_ = names_.front();
    }

    struct PendingUnload
    {
        // Shares its state with the handle the caller got from QueueUnloadUnused.
        AsyncOperation op;
        int frame;
    };

    Engine& engine_;
    int beginHook_ = 0;
    int endHook_ = 0;
    bool inFrame_;
    bool activating_ = false;
    std::optional<LoadRequest> pending_;
    std::vector<PendingUnload> unloadOps_;

    bool namesRead_ = false;
    fs::path namesDirectory_;
    std::vector<std::string> names_;
    std::string firstScene_;
};

SceneLoader& Loader()
{
    return Engine::Current().Service<SceneLoader>();
}

// A failed preparation gives an empty operation, which tests false. The handle is copied out
// before the request is moved into the loader.
AsyncOperation RequestAsync(std::optional<LoadRequest> request)
{
    if (!request) return {};
    request->op = AsyncOperation::Start();
    AsyncOperation op = request->op;
    Loader().Request(std::move(*request));
    return op;
}

} // namespace

// Returns a copy, so the caller's list survives a later re-read of the cache.
std::vector<std::string> SceneManager::sceneNames()
{
    return Loader().Names();
}

int SceneManager::GetBuildIndex(std::string_view name)
{
    const auto& names = Loader().Names();
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

std::string SceneManager::firstSceneName()
{
    return Loader().FirstName();
}

// True means the load is queued, not done: the current scene stays until the end of the frame.
bool SceneManager::LoadScene(std::string_view name)
{
    auto request = Loader().Prepare(name);
    if (!request) return false;
    Loader().Request(std::move(*request));
    return true;
}

bool SceneManager::LoadScene(int buildIndex)
{
    auto request = Loader().Prepare(buildIndex);
    if (!request) return false;
    Loader().Request(std::move(*request));
    return true;
}

AsyncOperation SceneManager::LoadSceneAsync(std::string_view name)
{
    return RequestAsync(Loader().Prepare(name));
}

AsyncOperation SceneManager::LoadSceneAsync(int buildIndex)
{
    return RequestAsync(Loader().Prepare(buildIndex));
}

// Also returns true when the load had to be deferred, so the caller cannot take true as proof that
// the new scene is already active.
bool SceneManager::LoadSceneNow(std::string_view name)
{
    SceneLoader& loader = Loader();
    auto request = loader.Prepare(name);
    if (!request) return false;
    loader.Request(std::move(*request));
    if (!loader.MustDefer()) loader.ActivatePending();
    return true;
}

bool SceneManager::LoadFirstScene()
{
    const std::string first = firstSceneName();
    if (first.empty())
    {
        Log::Errorf("SceneManager: no first scene ({} has no scenes)", DataLoader::dataDirectory().string());
        return false;
    }
    return LoadSceneNow(first);
}

Scene& SceneManager::GetActiveScene()
{
    return Engine::Current().activeScene();
}

std::string SceneManager::activeSceneName()
{
    return Engine::Current().activeScene().name();
}

// The event belongs to the current engine's loader, so listeners have to be added again for
// another engine.
Event<Scene&>& SceneManager::sceneLoaded()
{
    return Loader().sceneLoaded;
}

AsyncOperation SceneManager::UnloadUnusedAssets()
{
    return Loader().QueueUnloadUnused();
}

} // namespace engine
