/*
 * Checks a persistent host object that turns the engine's pause, update and quit notices into
 * events for other code. The listener helper writes pause events into one list, so the tests can
 * compare their exact order, and the pause helper steps the frame that delivers the notice. The
 * first notice after launch is a special case, which tests of ordinary pausing have to let pass
 * first.
 */
#include "game/TarnLib/Common/DDOL.h"

#include "engine/core/Engine.h"
#include "tests/testkit/TestWorld.h"

#include <string>
#include <vector>

namespace
{

using Tarn_Library::Common::AppState;
using Tarn_Library::Common::DDOL;

class DDOLTest : public zk::testkit::TestWorld
{
protected:
    std::vector<std::string> events;

    // Each listener appends its own name, and the general pause event also records its argument.
    // The lambdas capture the fixture, so they rely on it outliving the raises.
    void Listen(DDOL& host)
    {
        host.OnAppPause.Add(host, [this] { events.push_back("OnAppPause"); });
        host.OnAppResume.Add(host, [this] { events.push_back("OnAppResume"); });
        host.OnBackToTheGame.Add(host, [this] { events.push_back("OnBackToTheGame"); });
        host.OnApplicationPauseE.Add(
            host, [this](bool paused)
            { events.push_back(paused ? "OnApplicationPauseE(true)" : "OnApplicationPauseE(false)"); });
    }
    void Pause(bool paused)
    {
        // The request is only delivered while a frame runs, so the step is needed before events or
        // state can be checked.
        engine().RequestPause(paused);
        StepFrames(1);
    }
};

TEST_F(DDOLTest, InstanceMakesOnePersistentHost)
{
    // The first call creates the host in the persistent scene, and later calls return that same
    // object.
    DDOL* host = DDOL::Instance();
    EXPECT_EQ(DDOL::Instance(), host);
    EXPECT_EQ(host->gameObject().name(), "DDOL");
    EXPECT_EQ(host->gameObject().scene(), &engine().persistentScene());
    EXPECT_EQ(engine::FindAll<DDOL>().size(), 1u);
}

TEST_F(DDOLTest, SecondHostStaysAnOrdinarySceneObject)
{
    DDOL* host = DDOL::Instance();
    engine::SceneObject& other = Make("Other host");
    // Adding the component by hand neither replaces the instance nor moves the object to the
    // persistent scene.
    other.AddComponent<DDOL>();
    EXPECT_EQ(DDOL::Instance(), host);
    EXPECT_NE(other.scene(), &engine().persistentScene());
}

TEST_F(DDOLTest, LaunchNoticeRaisesBackToTheGame)
{
    Listen(*DDOL::Instance());
    StepFrames(1); // the engine's launch notice: OnApplicationPause(false)
    // The first un-pause has no pause before it, so it raises OnBackToTheGame instead of
    // OnAppResume and leaves the state at OpenApp. The specific event comes before the general
    // one.
    EXPECT_EQ(events, (std::vector<std::string>{"OnBackToTheGame", "OnApplicationPauseE(false)"}));
    EXPECT_EQ(DDOL::Instance()->state, AppState::OpenApp);
}

TEST_F(DDOLTest, PauseResumeTwiceRaisesInOrder)
{
    DDOL& host = *DDOL::Instance();
    // Uses up the launch notice before listening; otherwise its two events would head the list.
    StepFrames(1);
    Listen(host);
    Pause(true);
    EXPECT_EQ(host.state, AppState::PauseApp);
    Pause(false);
    EXPECT_EQ(host.state, AppState::ResumeApp);
    Pause(true);
    Pause(false);
    // Four notices give two events each, eight in all. OnBackToTheGame doesn't return on later
    // resumes.
    EXPECT_EQ(events, (std::vector<std::string>{"OnAppPause", "OnApplicationPauseE(true)", "OnAppResume",
                                                "OnApplicationPauseE(false)", "OnAppPause", "OnApplicationPauseE(true)",
                                                "OnAppResume", "OnApplicationPauseE(false)"}));
}

TEST_F(DDOLTest, RaisesEveryFrameAndOnQuit)
{
    DDOL& host = *DDOL::Instance();
    int frames = 0;
    int quits = 0;
    // The counter is a local captured by reference, so the raises have to happen within this test.
    host.OnUpdateE.Add(host, [&] { ++frames; });
    host.OnApplicationQuitE.Add(host, [&] { ++quits; });
    StepFrames(3);
    engine().Quit();
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(quits, 1);
}

} // namespace
