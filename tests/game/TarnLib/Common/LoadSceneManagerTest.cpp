/*
 * Checks scene changes through LoadSceneManager, from the request to the moment the new scene is
 * revealed. The fixture points the data loader at a temporary directory with two small scenes,
 * copied loader files and a few test templates. A recording transition and the listeners added by
 * Listen() write into one shared trace, so tests can compare the order of transition calls and
 * events. Loads advance only as frames are stepped, and tests using the real transition step whole
 * seconds to cover its hold and fade. IsLoading() is checked along the way.
 */
#include "game/TarnLib/Common/LoadSceneManager.h"

#include "engine/assets/Catalogue.h"
#include "engine/assets/DataLoader.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/TarnLib/Common/AnimLoadSceneDemo.h"
#include "game/TarnLib/Common/DDOL.h"
#include "tests/testkit/TempDir.h"
#include "tests/testkit/TestWorld.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using engine::SceneObject;
using Tarn_Library::Common::AnimLoadSceneBase;
using Tarn_Library::Common::AnimLoadSceneDemo;
using Tarn_Library::Common::DDOL;
using Tarn_Library::Common::LoadSceneManager;
using Tarn_Library::Common::LoadType;

// Global because the loader creates the transition from a template, which leaves the test no
// chance to hand it a target. The fixture empties it before each test.
std::vector<std::string> trace;

// A transition that writes what the loader asks of it into the trace and completes its end at once.
class RecordingTransition : public AnimLoadSceneBase
{
public:
    void StartLoad(const std::string& sceneName) override { trace.push_back("StartLoad(" + sceneName + ")"); }
    void UpdateLoad(float progress) override { trace.push_back("UpdateLoad(" + engine::ToText(progress) + ")"); }
    void EndLoad(const std::string& sceneName, std::function<void()> onComplete) override
    {
        trace.push_back("EndLoad(" + sceneName + ")");
        // Completing here, with no delay, makes OnSceneReady follow EndLoad directly in the trace.
        onComplete();
    }
};
// Registers the class under its name, which the Recording templates use as their component type.
ZK_REFLECT(RecordingTransition, AnimLoadSceneBase);

// Two tiny scenes and the loader's real templates and settings in a private data directory.
class LoadSceneManagerTest : public zk::testkit::TestWorld
{
protected:
    LoadSceneManagerTest() : source(engine::DataLoader::dataDirectory())
    {
        trace.clear();
        for (const char* dir : {"scenes", "templates", "assets"})
            fs::create_directories(root / dir);
        Write("scenes/Alpha.json", R"({"objects": [{"name": "Alpha root"}]})");
        Write("scenes/Beta.json", R"({"objects": [{"name": "Beta root"}]})");
        Copy("templates/Load scene canvas.json");
        Copy("templates/Load scene anim demo.json");
        Copy("assets/Load scene settings.json");
        Copy("assets/Motiq manager.json");
        Write("templates/Recording.json",
              R"({"objects": [{"name": "Recording", "components": [{"type": "RecordingTransition"}]}]})");
        // A second template with the same transition class, for the test that keeps one transition
        // per class.
        Write("templates/Recording again.json",
              R"({"objects": [{"name": "Recording again", "components": [{"type": "RecordingTransition"}]}]})");
        // Has no transition component, so a copy of it is of no use to the loader.
        Write("templates/Broken transition.json", R"({"objects": [{"name": "Broken transition"}]})");
        // Redirected only once the files exist, and before Alpha is loaded, since that scene is
        // read from the new directory.
        engine::DataLoader::SetDataDirectory(root);
        LoadScene("Alpha");
    }
    // The destructor body runs before the members are destroyed, so the data loader no longer
    // points at root when the temporary directory goes.
    ~LoadSceneManagerTest() override { engine::DataLoader::SetDataDirectory(source); }

    void Write(const std::string& relative, const std::string& text) { std::ofstream(root / relative) << text; }
    void Copy(const std::string& relative) { fs::copy_file(source / relative, root / relative); }
    // The path is the file name without its folder and extension: "Recording" finds
    // templates/Recording.json.
    static SceneObject* Template(const char* path) { return engine::Catalogue::LoadObject<SceneObject>(path); }

    // The loader's events, into the trace, for as long as the host lives.
    void Listen()
    {
        const DDOL& host = *DDOL::Instance();
        LoadSceneManager::BeforeExitScene.Add(host, [] { trace.push_back("BeforeExitScene"); });
        LoadSceneManager::OnLoadingScene.Add(host, [] { trace.push_back("OnLoadingScene"); });
        LoadSceneManager::OnLoadSceneDone.Add(host, [](const std::string& s)
                                              { trace.push_back("OnLoadSceneDone(" + s + ")"); });
        LoadSceneManager::OnSceneReady.Add(host,
                                           [](const std::string& s) { trace.push_back("OnSceneReady(" + s + ")"); });
    }
    static int Count(const std::string& entry)
    {
        return static_cast<int>(std::count(trace.begin(), trace.end(), entry));
    }

    // Read in the initializer list, before the redirect, so it still names the directory that
    // Copy() reads from and the destructor restores.
    fs::path source;
    zk::testkit::TempDir root{"zk_loader_"};
};

TEST_F(LoadSceneManagerTest, AnimatedLoadCallsTheTransitionAndRaisesTheEventsInOrder)
{
    // The first Instance() call builds the loader, so it must come after the fixture has prepared
    // the templates and settings.
    LoadSceneManager& loader = *LoadSceneManager::Instance();
    Listen();
    AnimLoadSceneBase* used = loader.LoadScene(
        "Beta", Template("Recording"), [] { trace.push_back("onDone"); }, LoadType::LoadSceneAnim);
    ASSERT_NE(dynamic_cast<RecordingTransition*>(used), nullptr);
    // The flag is already up when LoadScene() returns, before a frame has run.
    EXPECT_TRUE(LoadSceneManager::IsLoading());
    StepFrames(4);

    // Asked between frames, the background load takes its first step at the end of the next frame.
    EXPECT_EQ(trace,
              (std::vector<std::string>{"StartLoad(Beta)", "BeforeExitScene", "UpdateLoad(0)", "UpdateLoad(0)",
                                        "UpdateLoad(0.45)", "UpdateLoad(0.9)", "OnLoadingScene",
                                        "OnLoadSceneDone(Beta)", "onDone", "EndLoad(Beta)", "OnSceneReady(Beta)"}));
    EXPECT_FALSE(LoadSceneManager::IsLoading());
    EXPECT_EQ(loader.LastScene, "Alpha");
    EXPECT_EQ(LoadSceneManager::CurrentScene(), "Beta");
    // The transition hangs under the persistent loader, so it outlives the scene that is being
    // replaced.
    EXPECT_EQ(used->transform().parent(), &loader.transform());
}

// The real transition started by the demo's L key: spawn under the persistent loader, cover, load, hold 1 s,
// fade 0.5 s, reveal.
TEST_F(LoadSceneManagerTest, DemoTransitionRunsEndToEnd)
{
    ASSERT_TRUE(BuildFromJson(R"({"objects": [{"name": "Demo", "components": [
        {"type": "LoadSceneDemo", "fields": {"sceneName": "Beta"}}]}]})"));
    LoadSceneManager& loader = *LoadSceneManager::Instance();
    EXPECT_EQ(loader.transform().parent(), &DDOL::Instance()->transform());
    EXPECT_EQ(loader.gameObject().scene(), &engine().persistentScene());
    EXPECT_EQ(loader.GetComponent<engine::Canvas>()->sortingOrder(), 100);
    // The default transition is created together with the loader but stays inactive and out of
    // listAnim, which holds only transitions made from templates passed to LoadScene().
    auto* demo = dynamic_cast<AnimLoadSceneDemo*>(loader.animDefault.Get());
    ASSERT_NE(demo, nullptr);
    EXPECT_FALSE(demo->gameObject().activeSelf());
    EXPECT_TRUE(loader.listAnim.empty());
    Listen();

    // Negative means that the event has not been raised yet.
    double doneAt = -1, readyAt = -1;
    LoadSceneManager::OnLoadSceneDone.Add(loader, [&](const std::string&) { doneAt = clock().Now(); });
    LoadSceneManager::OnSceneReady.Add(loader, [&](const std::string&) { readyAt = clock().Now(); });
    engine::Input::system()->scripted().KeyPress(engine::KeyCode::L);
    StepFrames(1);
    EXPECT_TRUE(LoadSceneManager::IsLoading());
    EXPECT_TRUE(demo->gameObject().activeSelf());
    EXPECT_EQ(demo->sceneText->text(), "Beta");
    // The panel is fully opaque within the first frame, so the old scene is covered before it is
    // replaced.
    EXPECT_FLOAT_EQ(demo->panelCanvas->alpha(), 1);

    StepFrames(4);
    ASSERT_GT(doneAt, 0);
    EXPECT_EQ(LoadSceneManager::CurrentScene(), "Beta");
    // The new scene is active, yet the load counts as running until the transition has finished
    // its hold and fade.
    EXPECT_TRUE(LoadSceneManager::IsLoading());
    EXPECT_FLOAT_EQ(demo->panelCanvas->alpha(), 1);
    // 1.25 s lies past the 1 s hold and inside the 0.5 s fade, so the panel is partly transparent
    // and the scene not yet announced as ready.
    StepSeconds(1.25);
    EXPECT_TRUE(demo->gameObject().activeSelf());
    EXPECT_LT(demo->panelCanvas->alpha(), 1);
    EXPECT_LT(readyAt, 0);
    // Brings the total to 1.6 s, just past the 1.5 s that hold and fade take together.
    StepSeconds(0.35);

    EXPECT_GE(readyAt - doneAt, 1.5 - 1e-6);
    // Hold and fade each end on a frame boundary, so the measured time may exceed 1.5 s by a few
    // frames.
    EXPECT_LT(readyAt - doneAt, 1.5 + 4 * kFrame);
    EXPECT_EQ(Count("OnSceneReady(Beta)"), 1);
    EXPECT_EQ(Count("OnLoadingScene"), 1);
    EXPECT_FALSE(LoadSceneManager::IsLoading());
    EXPECT_FALSE(demo->gameObject().activeSelf());
    EXPECT_EQ(loader.LastScene, "Alpha");
    EXPECT_TRUE(log().Errors().empty());
}

TEST_F(LoadSceneManagerTest, PlainLoadIgnoresOnDoneAndReappliesTheSortingOrder)
{
    LoadSceneManager& loader = *LoadSceneManager::Instance();
    Listen();
    bool done = false;
    // The default load type uses neither the template nor the callback, so there is no transition
    // to return.
    EXPECT_EQ(loader.LoadScene(
                  "Beta", Template("Recording"), [&] { done = true; }, LoadType::Default),
              nullptr);
    EXPECT_TRUE(LoadSceneManager::IsLoading());
    // Changed while the load is running, so the 50 found on the canvas later must have been
    // applied after the request.
    loader.setting->orderInLayer = 50;
    StepFrames(3);

    // A plain load raises only these two events; OnLoadingScene and OnSceneReady belong to
    // animated loads.
    EXPECT_EQ(trace, (std::vector<std::string>{"BeforeExitScene", "OnLoadSceneDone(Beta)"}));
    EXPECT_FALSE(done);
    EXPECT_FALSE(LoadSceneManager::IsLoading());
    // LastScene is not recorded by a plain load, unlike the animated one.
    EXPECT_EQ(loader.LastScene, "");
    EXPECT_EQ(loader.GetComponent<engine::Canvas>()->sortingOrder(), 50);
    EXPECT_TRUE(loader.listAnim.empty());

    engine::SceneManager::LoadScene("Alpha"); // not through the loader: still announced
    StepFrames(1);
    EXPECT_EQ(trace.back(), "OnLoadSceneDone(Alpha)");
}

// A template without a transition is logged, its copy removed, nothing cached, and the scene still loads.
TEST_F(LoadSceneManagerTest, MissingTransitionFallsBackToAPlainLoad)
{
    LoadSceneManager& loader = *LoadSceneManager::Instance();
    Listen();
    EXPECT_EQ(loader.LoadScene("Beta", Template("Broken transition"), {}, LoadType::LoadSceneAnim), nullptr);
    StepFrames(2);
    EXPECT_EQ(log().Count("Cannot spawn anim Broken transition"), 1);
    EXPECT_EQ(LoadSceneManager::CurrentScene(), "Beta");
    EXPECT_FALSE(LoadSceneManager::IsLoading());
    EXPECT_TRUE(loader.listAnim.empty());
    EXPECT_EQ(loader.transform().childCount(), 1); // the default transition only
    EXPECT_EQ(trace, (std::vector<std::string>{"BeforeExitScene", "OnLoadSceneDone(Beta)"}));

    // Nothing was cached for the broken template, so asking again tries to spawn it again and logs
    // a second time.
    EXPECT_EQ(loader.LoadScene("Alpha", Template("Broken transition"), {}, LoadType::LoadSceneAnim), nullptr);
    loader.animDefault.Reset(); // settings without a default transition
    // With neither a template nor a default, the loader falls back to a plain load without a spawn
    // message, which is why the count below stays at 2.
    EXPECT_EQ(loader.LoadScene("Alpha", nullptr, {}, LoadType::LoadSceneAnim), nullptr);
    StepFrames(2);
    EXPECT_EQ(log().Count("Cannot spawn anim Broken transition"), 2);
    EXPECT_EQ(LoadSceneManager::CurrentScene(), "Alpha");
    EXPECT_FALSE(LoadSceneManager::IsLoading());
}

TEST_F(LoadSceneManagerTest, OneTransitionPerClassAndRemovalKeepsTheDefault)
{
    LoadSceneManager& loader = *LoadSceneManager::Instance();
    AnimLoadSceneBase* first = loader.LoadScene("Beta", Template("Recording"), {}, LoadType::LoadSceneAnim);
    StepFrames(4);
    AnimLoadSceneBase* second = loader.LoadScene("Alpha", Template("Recording again"), {}, LoadType::LoadSceneAnim);
    StepFrames(4);
    // The transition is reused by class, not by template: the second request names another
    // template but gets the first object, as the name checked below confirms.
    EXPECT_EQ(first, second);
    ASSERT_EQ(loader.listAnim.size(), 1u);
    EXPECT_EQ(first->gameObject().name(), "Recording(Clone)");

    loader.RemoveAllAnimObj();
    StepFrames(1);
    EXPECT_TRUE(loader.listAnim.empty());
    // The remaining child is the default transition, which removal must spare because a request
    // without a template depends on it.
    EXPECT_EQ(loader.transform().childCount(), 1);
    EXPECT_EQ(loader.LoadScene("Beta", nullptr, {}, LoadType::LoadSceneAnim), loader.animDefault.Get());
    // The default transition holds and fades for 1.5 s, so a few frames would not be enough to end
    // this load.
    StepSeconds(2);
    EXPECT_EQ(LoadSceneManager::CurrentScene(), "Beta");
    EXPECT_FALSE(LoadSceneManager::IsLoading());
}

// A second load during the first starts too; the engine activates only the newer scene, which owns IsLoading, and
// the first load still ends with its onDone and OnSceneReady.
TEST_F(LoadSceneManagerTest, SecondLoadDuringALoadStartsASecondLoad)
{
    LoadSceneManager& loader = *LoadSceneManager::Instance();
    Listen();
    loader.LoadScene(
        "Beta", Template("Recording"), [] { trace.push_back("onDone(Beta)"); }, LoadType::LoadSceneAnim);
    StepFrames(1);
    loader.LoadScene(
        "Alpha", nullptr, [] { trace.push_back("onDone(Alpha)"); }, LoadType::LoadSceneAnim);
    StepFrames(4);
    // The second load uses the default transition, which is still covering the screen, so the
    // first load must not clear the flag.
    EXPECT_TRUE(LoadSceneManager::IsLoading());
    StepSeconds(2);

    EXPECT_EQ(LoadSceneManager::CurrentScene(), "Alpha");
    EXPECT_FALSE(LoadSceneManager::IsLoading());
    EXPECT_EQ(Count("BeforeExitScene"), 2);
    EXPECT_EQ(Count("EndLoad(Beta)"), 1); // its transition is hidden
    EXPECT_EQ(Count("onDone(Beta)"), 1);
    EXPECT_EQ(Count("OnSceneReady(Beta)"), 1);
    EXPECT_EQ(Count("onDone(Alpha)"), 1);
    EXPECT_EQ(Count("OnSceneReady(Alpha)"), 1);
    EXPECT_EQ(Count("OnLoadSceneDone(Alpha)"), 1);
    // Beta is never activated, so its scene event is missing although its own callback and
    // OnSceneReady both came.
    EXPECT_EQ(Count("OnLoadSceneDone(Beta)"), 0);
}

TEST_F(LoadSceneManagerTest, WithoutItsTemplateTheLoaderIsABareCanvas)
{
    // Removed before the first Instance() call, since that call is what looks for the template.
    fs::remove(root / "templates/Load scene canvas.json");
    LoadSceneManager* loader = LoadSceneManager::Instance();
    ASSERT_NE(loader, nullptr);
    EXPECT_TRUE(log().Contains("the template \"Load scene canvas\" is missing"));
    EXPECT_EQ(loader->transform().parent(), &DDOL::Instance()->transform());
    EXPECT_EQ(loader->GetComponent<engine::Canvas>()->sortingOrder(), 100);
    // The substitute is kept as the single instance, so a second call does not build another.
    EXPECT_EQ(LoadSceneManager::Instance(), loader);
    loader->LoadScene("Beta");
    StepFrames(1);
    EXPECT_EQ(LoadSceneManager::CurrentScene(), "Beta");
    EXPECT_FALSE(LoadSceneManager::IsLoading());
}

TEST_F(LoadSceneManagerTest, UnknownSceneIsLoggedAndEndsTheLoad)
{
    LoadSceneManager& loader = *LoadSceneManager::Instance();
    loader.LoadScene("Nowhere");
    // A plain load of an unknown scene fails inside the call, so the flag is down without a frame
    // being stepped.
    EXPECT_FALSE(LoadSceneManager::IsLoading());
    loader.LoadScene("Nowhere", nullptr, {}, LoadType::LoadSceneAnim);
    // The animated request has already shown its transition, so it needs time to run out before
    // the flag and the cover are checked.
    StepSeconds(2);
    EXPECT_FALSE(LoadSceneManager::IsLoading());
    EXPECT_FALSE(loader.animDefault->gameObject().activeSelf());
    // One message for each request, plain and animated.
    EXPECT_EQ(log().Count("no scene named \"Nowhere\""), 2);
    EXPECT_EQ(LoadSceneManager::CurrentScene(), "Alpha");
}

} // namespace
