// The missile demo scene: the welcome panel gives way to the buttons, every form flies from the turret, the tank
// spawner adds three tanks, and nothing logs an error.
#include "engine/assets/DataLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "game/gameplay/missiles/DemoScripts.h"
#include "game/gameplay/missiles/HitPoint.h"
#include "tests/testkit/TestWorld.h"

#include <filesystem>

namespace
{

// Points the loader at the source tree's data while a test lives and then restores the earlier
// directory, which is static and shared with other tests.
class MissileDemo : public zk::testkit::TestWorld
{
protected:
    MissileDemo()
    {
        previous_ = engine::DataLoader::dataDirectory();
        engine::DataLoader::SetDataDirectory(std::filesystem::path(ZK_SOURCE_DIR) / "data");
    }
    ~MissileDemo() override { engine::DataLoader::SetDataDirectory(previous_); }

private:
    std::filesystem::path previous_;
};

TEST_F(MissileDemo, EveryFormFliesFromTheTurretAndTheSpawnerAddsThreeTanks)
{
    ASSERT_TRUE(LoadScene("MissileDemo"));
    StepSeconds(0.5);
    auto* welcome = engine::FindFirst<Wellcome>();
    ASSERT_NE(welcome, nullptr);
    EXPECT_TRUE(welcome->panel->activeSelf());
    EXPECT_FALSE(welcome->MissileButtons->activeSelf());
    welcome->StartButton();
    EXPECT_TRUE(welcome->MissileButtons->activeSelf());

    auto* turret = engine::FindFirst<Torret>();
    ASSERT_NE(turret, nullptr);
    // The slots come from the turret's own list, so a form added to the scene is flown too. Both
    // shoot calls are made for each slot.
    for (int slot = 0; slot < static_cast<int>(turret->missileType.size()); ++slot)
    {
        turret->ShootTorret(slot);
        turret->ShootUpTorret(slot);
        StepSeconds(1.5);
    }
    // The scene may hold tanks already, so only the difference is checked.
    const size_t tanks = engine().FindAll<TankEnemy>().size();
    engine::FindFirst<GameController>()->SpawnEnemyTank();
    StepFrames(1);
    EXPECT_EQ(engine().FindAll<TankEnemy>().size(), tanks + 3);
    // This gives the missiles time to reach something, since at least one hit must be in the log.
    StepSeconds(6);
    EXPECT_TRUE(log().Errors().empty()) << ::testing::PrintToString(log().Errors());
    EXPECT_GT(log().Count("[trace] hit "), 0);
}

} // namespace
