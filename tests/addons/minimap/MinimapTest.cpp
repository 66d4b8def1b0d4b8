/*
 * Checks which items a minimap highlights and where it draws them. Highlighted items are placed
 * when a frame is stepped, relative to the camera node and scaled, and items that have been
 * destroyed are dropped in the same way.
 */
#include "addons/minimap/Minimap.h"

#include "engine/core/Transform.h"
#include "tests/testkit/TestWorld.h"

namespace
{

using addons::minimap::MinimapItem;
using addons::minimap::MinimapRenderer;
using engine::Vector2;

class MinimapTest : public zk::testkit::TestWorld
{
protected:
    MinimapRenderer& map = Make("Minimap").AddComponent<MinimapRenderer>();
    engine::SceneObject& camera = Make("MinimapCamera");
    MinimapItem& bus = Make("Bus").AddComponent<MinimapItem>();
};

TEST_F(MinimapTest, HighlightsAddRemoveContainsAndASecondRemoveIsOneWarning)
{
    map.AddHighlight(bus);
    // Adding an item twice keeps one entry, so a single remove is enough to take it out.
    map.AddHighlight(bus);
    EXPECT_TRUE(map.ContainsHighlight(bus));
    EXPECT_EQ(map.highlights().size(), 1u);
    map.RemoveHighlight(bus);
    EXPECT_FALSE(map.ContainsHighlight(bus));
    log().Clear();
    map.RemoveHighlight(bus);
    EXPECT_EQ(log().Lines().size(), 1u);
    EXPECT_TRUE(map.highlights().empty());
}

TEST_F(MinimapTest, ItemsArePlacedAroundTheCameraNodeAndTurnWithTheirReference)
{
    map.cameraNode = camera.transform();
    map.mapScale = 0.5f;
    engine::SceneObject& hub = Make("Hub");
    hub.transform().SetEulerAngles({0, 90, 0});
    bus.rotationReference = hub.transform();
    bus.transform().SetPosition({30, 5, -10});
    bus.transform().SetEulerAngles({0, 200, 0});
    map.AddHighlight(bus);
    camera.transform().SetPosition({10, 50, 10}); // the camera moves with the hero
    StepFrames(1);
    // The offset from the camera is scaled by 0.5: x is (30 - 10) * 0.5 = 10, and map y comes from
    // world z, (-10 - 10) * 0.5 = -10. Height plays no part, and the icon takes the hub's 90
    // degrees instead of the bus's 200.
    EXPECT_NEAR(bus.mapPosition().x, 10, 1e-4f);
    EXPECT_NEAR(bus.mapPosition().y, -10, 1e-4f);
    EXPECT_NEAR(bus.iconYaw(), 90, 1e-3f);

    // The item dies with its mission: dropped from the highlights, no error.
    engine::Destroy(bus.gameObject());
    StepFrames(1);
    EXPECT_TRUE(map.highlights().empty());
    EXPECT_TRUE(log().Errors().empty());
}

} // namespace
