/*
 * Checks the reachability query of InternetManager and its wait for a connection. The tests switch
 * the engine's reachability by hand, and the waiting test steps frames so that pending waits can
 * notice the change.
 */
#include "game/TarnLib/Common/InternetManager.h"

#include "engine/media/Application.h"
#include "tests/testkit/TestWorld.h"

namespace
{

using engine::Application;
using engine::NetworkReachability;
using Tarn_Library::Common::InternetManager;

// An empty behaviour, needed only as the host that WaitInternet() takes.
class Host : public engine::Behaviour
{
};

class InternetManagerTest : public zk::testkit::TestWorld
{
protected:
    // Reachability is set through a static call and would outlast the test, so a connected state
    // is put back for whatever runs next.
    ~InternetManagerTest() override
    {
        Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    }
};

TEST_F(InternetManagerTest, AnyReachabilityCounts)
{
    Application::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_TRUE(InternetManager::IsInternetAvailable());
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    EXPECT_FALSE(InternetManager::IsInternetAvailable());
}

TEST_F(InternetManagerTest, WaitersContinueOnceTheNetworkIsBack)
{
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    Host& host = Make("Host").AddComponent<Host>();
    int calls = 0;
    InternetManager::WaitInternet(host, [&] { ++calls; });
    // A second wait on the same host must neither replace nor swallow the first.
    InternetManager::WaitInternet(host, [&] { ++calls; });
    StepFrames(5);
    EXPECT_EQ(calls, 0);
    Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    StepFrames(1);
    EXPECT_EQ(calls, 2);
    // Further frames with the network up must not call a finished waiter again.
    StepFrames(3);
    EXPECT_EQ(calls, 2);
}

} // namespace
