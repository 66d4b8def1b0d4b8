/*
 * Checks when a scene change takes effect and in what order the old scene ends and the new one
 * begins. The fixture writes a boot list and small scene files, and probes, scene events and
 * completion handlers add lines to one shared journal, so the order of its lines is the order of
 * the engine's steps. Tests usually call StartInFirst, request a load, step frames and compare the
 * journal. A load is requested at once but switches at a frame end, which is why nearly every
 * check depends on the number of frames stepped.
 */
#include "engine/assets/SceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Routine.h"
#include "tests/engine/assets/AssetTestTypes.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace assets_test
{
namespace
{

using engine::AsyncOperation;
using engine::SceneManager;
using Lines = std::vector<std::string>;

// Takes the operation by value, so the coroutine keeps its own handle across the wait. The bool is
// a plain pointer and must outlive the routine.
engine::Routine MarkWhenDone(AsyncOperation op, bool* done)
{
    co_await engine::WaitFor(op);
    *done = true;
}

// Waits a frame first, so that the load is called from inside a running frame and not from the
// test body. It then records which scene is active straight after the call.
engine::Routine LoadNowNextFrame(std::string* activeAfterCall)
{
    co_await engine::NextFrame();
    SceneManager::LoadSceneNow("Second");
    *activeAfterCall = SceneManager::activeSceneName();
}

class SceneManagerLoad : public AssetsWorld
{
protected:
    SceneManagerLoad()
    {
        // "firstScene" names the second entry of the list, so the scene to start with and build
        // index 0 differ and cannot be confused.
        Write("boot.json", R"({"firstScene":"First","scenes":["Second","First"]})");
        // A refers to B, which comes later in the file. The reference also shows up in the journal
        // as "OnDestroy A peer=B", proving that B still exists while A is being destroyed.
        Write("scenes/First.json", R"({"objects":[
            {"name":"A","components":[{"type":"AssetProbe","fields":{"peer":{"ref":"B","component":"AssetProbe"}}}]},
            {"name":"B","components":[{"type":"AssetProbe"}]}]})");
        Write("scenes/Second.json", R"({"objects":[{"name":"S","components":[{"type":"AssetProbe"}]}]})");
        Write("scenes/Third.json", R"({"objects":[{"name":"T","components":[{"type":"AssetProbe"}]}]})");
        // Cut off in the middle. The file still counts as a scene and takes a build index, but
        // loading it must fail.
        Write("scenes/Broken.json", R"({"objects":[)");
        SceneManager::sceneLoaded().Add([](engine::Scene& s) { Journal().push_back("sceneLoaded " + s.name()); });
    }

    // Loads "First" with a persistent probe "Kept", runs its Starts and clears the journal.
    AssetProbe& StartInFirst()
    {
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot be
        // used in a function that returns a reference.
        EXPECT_TRUE(SceneManager::LoadFirstScene());
        engine::SceneObject& kept = Make("Kept");
        auto& probe = kept.AddComponent<AssetProbe>();
        engine::DontDestroyOnLoad(kept);
        // Lets the pending Start calls run now, so that they do not turn up among the lines a test
        // compares.
        StepFrames(1);
        Journal().clear();
        log().Clear();
        return probe;
    }
};

TEST_F(SceneManagerLoad, BuildOrderFollowsTheBootListThenTheOtherFilesAlphabetically)
{
    EXPECT_EQ(SceneManager::sceneNames(), (Lines{"Second", "First", "Broken", "Third"}));
    EXPECT_EQ(SceneManager::GetBuildIndex("First"), 1);
    EXPECT_EQ(SceneManager::GetBuildIndex("Nope"), -1);
    EXPECT_EQ(SceneManager::firstSceneName(), "First");

    // Ghost has no file and takes no index, so Third moves up to 0. Without "firstScene", the
    // first listed scene that exists becomes the starting one.
    Write("boot.json", R"({"scenes":["Ghost","Third"]})");
    Restart();
    EXPECT_EQ(SceneManager::sceneNames(), (Lines{"Third", "Broken", "First", "Second"}));
    EXPECT_EQ(SceneManager::firstSceneName(), "Third");
    ASSERT_EQ(log().Errors().size(), 1u);
    EXPECT_NE(log().Errors()[0].find(R"(scenes: "Ghost" has no file)"), std::string::npos);

    std::filesystem::remove(dir() / "boot.json");
    Restart();
    EXPECT_EQ(SceneManager::sceneNames(), (Lines{"Broken", "First", "Second", "Third"}));
}

TEST_F(SceneManagerLoad, LoadSceneSwitchesAtTheFrameEndAfterTheDestroyQueue)
{
    StartInFirst();
    engine::SceneObject& doomed = Make("Doomed");
    doomed.AddComponent<AssetProbe>();
    engine::Destroy(doomed);
    // Drops the Awake and OnEnable lines of Doomed. Its Start is still to come, since destroying
    // only queues it for the end of the frame.
    Journal().clear();

    ASSERT_TRUE(SceneManager::LoadScene("Second"));
    // The call has succeeded, yet the old scene stays active until the frame ends.
    EXPECT_EQ(SceneManager::activeSceneName(), "First");
    StepFrames(1);

    // Doomed lives through the frame; then the whole old scene is disabled and destroyed before anything of it
    // is freed (A still sees B).
    EXPECT_EQ(Journal(), (Lines{"Start Doomed", "OnDisable Doomed", "OnDestroy Doomed", "OnDisable A", "OnDisable B",
                                "OnDestroy A peer=B", "OnDestroy B", "Awake S", "OnEnable S", "sceneLoaded Second"}));
    EXPECT_EQ(SceneManager::activeSceneName(), "Second");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 0);
    EXPECT_EQ(engine().loadedScenes().size(), 1u);
    EXPECT_NE(engine().FindFirst<AssetProbe>(), nullptr); // the persistent probe stayed
    Journal().clear();
    StepFrames(1);
    // The new scene arrived at the end of the previous frame, so its Start calls belong to this
    // one.
    EXPECT_EQ(Journal(), (Lines{"Start S"}));
    EXPECT_TRUE(log().Errors().empty());
}

TEST_F(SceneManagerLoad, AsyncLoadHoldsAtNineTenthsUntilActivationIsAllowed)
{
    AssetProbe& kept = StartInFirst();
    AsyncOperation op = SceneManager::LoadSceneAsync("Second");
    ASSERT_TRUE(op);
    op.SetAllowSceneActivation(false);
    op.completed().Add([] { Journal().push_back("completed"); });
    bool resumed = false;
    // Run by the persistent probe, because the objects of First are destroyed in the switch that
    // this routine waits for.
    kept.StartRoutine(MarkWhenDone(op, &resumed));

    std::vector<float> progress{op.progress()};
    for (int i = 0; i < 5; ++i)
    {
        StepFrames(1);
        progress.push_back(op.progress());
    }
    // The first value is read before any step. Two frames bring 0.45 and then 0.9, and the
    // remaining three stay there because activation is held back.
    EXPECT_EQ(progress, (std::vector<float>{0, 0.45f, 0.9f, 0.9f, 0.9f, 0.9f}));
    EXPECT_FALSE(op.isDone());
    EXPECT_EQ(SceneManager::activeSceneName(), "First");
    EXPECT_TRUE(Journal().empty());

    op.SetAllowSceneActivation(true);
    StepFrames(1);
    EXPECT_TRUE(op.isDone());
    EXPECT_FALSE(op.isCancelled());
    EXPECT_EQ(op.progress(), 1.0f);
    EXPECT_EQ(SceneManager::activeSceneName(), "Second");
    EXPECT_EQ(Journal(), (Lines{"OnDisable A", "OnDisable B", "OnDestroy A peer=B", "OnDestroy B", "Awake S",
                                "OnEnable S", "sceneLoaded Second", "completed"}));
    // The completed handlers run within the activating frame, but a routine waiting on the
    // operation goes on only in the next one.
    EXPECT_FALSE(resumed);
    Journal().clear();
    StepFrames(1);
    EXPECT_EQ(Journal(), (Lines{"Start S"}));
    EXPECT_TRUE(resumed);
}

TEST_F(SceneManagerLoad, AllowedAsyncLoadActivatesAtTheEndOfTheSecondFrame)
{
    StartInFirst();
    AsyncOperation op = SceneManager::LoadSceneAsync(2); // "Broken" is index 2, "Third" 3
    // The broken file is detected at the call itself, which returns an empty operation. The error
    // it logs is cleared before the real load.
    EXPECT_FALSE(op);
    log().Clear();
    op = SceneManager::LoadSceneAsync(3);

    StepFrames(1);
    EXPECT_FALSE(op.isDone());
    StepFrames(1);
    EXPECT_TRUE(op.isDone());
    EXPECT_EQ(SceneManager::activeSceneName(), "Third");
}

TEST_F(SceneManagerLoad, NewLoadCancelsAPendingAsyncLoad)
{
    // Both passes start again from First, with a held load that has reached 0.9, and differ only
    // in how Third is requested.
    for (const bool asyncReplacement : {false, true})
    {
        SCOPED_TRACE(asyncReplacement);
        StartInFirst();
        AsyncOperation held = SceneManager::LoadSceneAsync("Second");
        held.SetAllowSceneActivation(false);
        held.completed().Add([] { Journal().push_back("completed"); });
        StepFrames(2);
        ASSERT_EQ(held.progress(), 0.9f);

        AsyncOperation replacement;
        if (asyncReplacement)
            replacement = SceneManager::LoadSceneAsync("Third");
        else
            ASSERT_TRUE(SceneManager::LoadScene("Third"));
        // Cancelling takes effect in the call that replaces the load, before any frame runs, and a
        // cancelled operation also counts as done.
        EXPECT_TRUE(held.isDone());
        EXPECT_TRUE(held.isCancelled());
        // Allowing activation late must not revive the cancelled load; the counts below would show
        // Second being loaded or its handler being run.
        held.SetAllowSceneActivation(true);
        StepFrames(3);

        EXPECT_EQ(SceneManager::activeSceneName(), "Third");
        // In the pass without an async replacement this is a default-constructed operation, which
        // reports done as well.
        EXPECT_TRUE(replacement.isDone());
        const Lines& j = Journal();
        EXPECT_EQ(std::count(j.begin(), j.end(), "sceneLoaded Third"), 1);
        EXPECT_EQ(std::count(j.begin(), j.end(), "sceneLoaded Second"), 0);
        EXPECT_EQ(std::count(j.begin(), j.end(), "Awake S"), 0);
        EXPECT_EQ(std::count(j.begin(), j.end(), "completed"), 0);
    }
}

TEST_F(SceneManagerLoad, UnknownOrUnreadableSceneIsOneErrorAndNoLoad)
{
    StartInFirst();
    const struct
    {
        const char* what;
        // The lambdas capture nothing and so convert to this plain function pointer, which lets
        // one table hold different kinds of call.
        bool (*load)();
        const char* error;
    } cases[] = {
        {"by name", [] { return SceneManager::LoadScene("Nope"); }, R"(SceneManager: no scene named "Nope")"},
        {"by index", [] { return SceneManager::LoadScene(9); }, "SceneManager: no scene at build index 9 (4 scenes)"},
        {"async", [] { return static_cast<bool>(SceneManager::LoadSceneAsync("Nope")); }, "no scene named"},
        {"now", [] { return SceneManager::LoadSceneNow("Nope"); }, "no scene named"},
        {"malformed", [] { return SceneManager::LoadScene("Broken"); }, "Broken.json: malformed JSON"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        log().Clear();
        EXPECT_FALSE(c.load());
        const auto errors = log().Errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    }
    // Two frames are enough for an allowed async load to activate, so a failed request that was
    // queued after all would show here.
    StepFrames(2);
    EXPECT_EQ(SceneManager::activeSceneName(), "First");
    EXPECT_TRUE(Journal().empty());
    // A refused load still reports done, so code that polls for the end does not wait forever.
    EXPECT_TRUE(SceneManager::LoadSceneAsync("Nope").isDone());
}

TEST_F(SceneManagerLoad, LoadSceneNowInsideAFrameWaitsForTheFrameEnd)
{
    AssetProbe& kept = StartInFirst();
    std::string activeAfterCall;
    kept.StartRoutine(LoadNowNextFrame(&activeAfterCall));

    StepFrames(1);
    // Despite its name, the call returned with First still active. The switch came at the end of
    // the same frame.
    EXPECT_EQ(activeAfterCall, "First");
    EXPECT_EQ(SceneManager::activeSceneName(), "Second");
}

TEST_F(SceneManagerLoad, UnloadUnusedAssetsIsDoneInTheNextFrame)
{
    AsyncOperation op = SceneManager::UnloadUnusedAssets();
    int completed = 0;
    op.completed().Add([&] { ++completed; });
    EXPECT_FALSE(op.isDone());
    StepFrames(1);
    EXPECT_TRUE(op.isDone());
    EXPECT_EQ(completed, 1);
}

} // namespace
} // namespace assets_test
