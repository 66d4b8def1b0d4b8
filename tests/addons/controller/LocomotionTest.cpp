#include "tests/addons/controller/ControllerWorld.h"

namespace addons::controller::test
{
namespace
{

using engine::KeyCode;
using engine::Vector3;
using Locomotion = ControllerWorld;

TEST_F(Locomotion, StandsOnTheGround)
{
    Floor();
    TpController& cc = Hero({0, 0.5f, 0});
    Steps(60);
    EXPECT_TRUE(cc.isGrounded);
    EXPECT_LE(cc.groundDistance, 0.1f);
    EXPECT_NEAR(cc.transform().position().y, 0, 0.1f);
    Axis("Vertical", 1);
    Seconds(2);
    EXPECT_NEAR(Speed(cc), 4, 0.1f);
    EXPECT_GT(cc.transform().position().z, 6);
    EXPECT_NEAR(cc.transform().up().y, 1, 1e-4f);
}

} // namespace
} // namespace addons::controller::test
