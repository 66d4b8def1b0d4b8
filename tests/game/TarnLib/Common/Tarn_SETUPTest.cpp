/*
 * Tests the setup component that publishes the debug, hack and AdMob test flags, and the
 * DebugToggle that removes debug objects. MakeSetup creates a configured setup, and the tests then
 * read the static flags, the console state or the survival of an object. Some expectations depend
 * on ZK_RELEASE, since a release build forces debug and hack off.
 */
#include "game/TarnLib/Common/Tarn_SETUP.h"

#include "addons/console/DebugConsole.h"
#include "engine/core/Engine.h"
#include "game/TarnLib/Common/DebugToggle.h"
#include "tests/testkit/TestWorld.h"

namespace
{

using Tarn_Library::Common::DebugToggle;
using Tarn_Library::Common::Tarn_SETUP;

class Tarn_SETUPTest : public zk::testkit::TestWorld
{
protected:
    // A Tarn_SETUP whose editor flags are set before its creation hook runs, as scene data does.
    Tarn_SETUP& MakeSetup(bool isDebug, bool isHack, bool useAdmobTestID = false)
    {
        engine::SceneObject& object = Make("Setup");
        // While the object is inactive the creation hook waits, which leaves time to fill in the
        // flags; activating it below runs the hook. With the object active, the hook would see the
        // default flags.
        object.SetActive(false);
        Tarn_SETUP& setup = object.AddComponent<Tarn_SETUP>();
        setup.isDebug = isDebug;
        setup.isHack = isHack;
        setup.useAdmobTestID = useAdmobTestID;
        object.SetActive(true);
        return setup;
    }
};

TEST_F(Tarn_SETUPTest, FlagsReadFalseWithoutALiveSetup)
{
    EXPECT_EQ(Tarn_SETUP::Ins(), nullptr);
    EXPECT_FALSE(Tarn_SETUP::UseAdmobTestID());

    Tarn_SETUP& setup = MakeSetup(true, true, true);
    // Expected in both kinds of build, so the release override does not touch this flag.
    EXPECT_TRUE(Tarn_SETUP::UseAdmobTestID());
    engine::Destroy(&setup.gameObject());
    StepFrames(1);
    // Destroying the only setup clears the instance, and the flags fall back to false instead of
    // keeping their last values.
    EXPECT_EQ(Tarn_SETUP::Ins(), nullptr);
    EXPECT_FALSE(Tarn_SETUP::IsDebug());
    EXPECT_FALSE(Tarn_SETUP::IsHack());
    EXPECT_FALSE(Tarn_SETUP::UseAdmobTestID());
}

TEST_F(Tarn_SETUPTest, ConsoleStaysOffWithoutTheDebugFlag)
{
    // The hack flag is on here, so it alone must not start the console.
    MakeSetup(false, true);
    EXPECT_FALSE(addons::console::DebugConsole::IsRunning());
}

TEST_F(Tarn_SETUPTest, LastCreatedIsInsAndBothPersist)
{
    Tarn_SETUP& first = MakeSetup(false, false);
    Tarn_SETUP& second = MakeSetup(false, false);
    // A second setup takes over as the instance but does not destroy the first; both move to the
    // persistent scene.
    EXPECT_EQ(Tarn_SETUP::Ins(), &second);
    EXPECT_EQ(first.gameObject().scene(), &engine().persistentScene());
    EXPECT_EQ(second.gameObject().scene(), &engine().persistentScene());
}

#ifndef ZK_RELEASE
TEST_F(Tarn_SETUPTest, DebugFlagStartsTheDebugConsole)
{
    MakeSetup(true, false);
    EXPECT_TRUE(Tarn_SETUP::IsDebug());
    EXPECT_TRUE(addons::console::DebugConsole::IsRunning());
}
#else
TEST_F(Tarn_SETUPTest, ReleaseBuildForcesDebugAndHackOffWithAWarning)
{
    MakeSetup(true, true);
    EXPECT_FALSE(Tarn_SETUP::IsDebug());
    EXPECT_FALSE(Tarn_SETUP::IsHack());
    EXPECT_FALSE(addons::console::DebugConsole::IsRunning());
    EXPECT_TRUE(log().Contains("ignored in a release build"));
}
#endif

// Runs its test with the hack flag off and on, and inherits MakeSetup from the fixture above.
class DebugToggleTest : public Tarn_SETUPTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(DebugToggleTest, DebugObjectsStayOnlyWithHack)
{
    const bool hack = GetParam();
    MakeSetup(false, hack);
    engine::SceneObject& debugOnly = Make("Debug panel");
    debugOnly.AddComponent<DebugToggle>();
    // The plain reference may be dead after the frame. The Ref turns empty when its object is
    // destroyed, so it can still be tested.
    engine::Ref<engine::SceneObject> ref(debugOnly);
    StepFrames(1);
#ifdef ZK_RELEASE
    // The hack flag is forced off in release, so the object goes for both parameters.
    EXPECT_FALSE(ref);
#else
    EXPECT_EQ(static_cast<bool>(ref), hack);
#endif
}

INSTANTIATE_TEST_SUITE_P(Hack, DebugToggleTest, ::testing::Bool());

TEST_F(Tarn_SETUPTest, DebugObjectWithoutSetupGoes)
{
    engine::SceneObject& debugOnly = Make("Debug panel");
    // With no setup alive the hack flag reads false, so the toggle acts as it does with hack
    // switched off.
    debugOnly.AddComponent<DebugToggle>();
    engine::Ref<engine::SceneObject> ref(debugOnly);
    StepFrames(1);
    EXPECT_FALSE(ref);
}

} // namespace
