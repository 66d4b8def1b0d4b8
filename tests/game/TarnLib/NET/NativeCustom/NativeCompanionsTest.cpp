/*
 * Checks two helpers that stand beside the native ads: the shared camera registration, and the
 * overlay that loads, draws and then removes its ad by itself.
 */
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/media/Camera.h"
#include "game/TarnLib/NET/NativeCustom/NativeCamera.h"
#include "game/TarnLib/NET/NativeCustom/NativeOverlayManager.h"
#include "tests/game/TarnLib/NET/Adapters/MediationWorld.h"

namespace
{

using mediation_test::MediationWorld;
using Tarn_Library::NET::NativeCustom::NativeCamera;
using Tarn_Library::NET::NativeCustom::NativeOverlayManager;

using NativeCompanionsTest = MediationWorld;

// The first camera keeps the registration when a second one appears.
TEST_F(NativeCompanionsTest, TheFirstNativeCameraRegistersAndAnyDestroyedOneClearsIt)
{
    engine::SceneObject& first = Make("First");
    first.AddComponent<engine::Camera>();
    first.AddComponent<NativeCamera>();
    engine::SceneObject& second = Make("Second");
    second.AddComponent<engine::Camera>();
    second.AddComponent<NativeCamera>();
    EXPECT_TRUE(NativeCamera::IsCamReady());
    EXPECT_EQ(NativeCamera::Cam(), first.GetComponent<engine::Camera>());
    // The second camera was never the registered one, yet destroying it empties the shared
    // registration although the first still exists.
    engine::Destroy(&second);
    StepFrames(1);
    EXPECT_FALSE(NativeCamera::IsCamReady());
    EXPECT_EQ(NativeCamera::Cam(), nullptr);
}

TEST_F(NativeCompanionsTest, TheOverlayLoadsOnTheTestUnitRendersAndIsDestroyedFiveSecondsLater)
{
    BuildFacade();
    auto& overlay = Make("Overlay").AddComponent<NativeOverlayManager>();
    EXPECT_EQ(overlay._unitId, sdk::admob::TestAdUnits::NativeOverlay);
    overlay.RenderAd(); // nothing loaded: nothing drawn
    EXPECT_FALSE(overlay.isRender);
    overlay.RequestNative();
    ASSERT_TRUE(StepUntil([&] { return overlay.NativeOverlayAd() != nullptr; }, 3));
    EXPECT_EQ(log().Count("Loading native overlay ad."), 1);
    EXPECT_EQ(log().Count("Native Overlay ad loaded with response : "), 1);
    overlay.RenderAd();
    EXPECT_TRUE(overlay.isRender);
    const auto render = Trace().Sdk("admob").Calls().Name("NativeOverlayAd.RenderTemplate");
    // A count of one also proves that the earlier RenderAd, made before the load, drew nothing.
    ASSERT_EQ(render.Count(), 1u);
    EXPECT_EQ(render[0].data["template"], "small");
    // Time runs from the successful RenderAd: at 4.9 s the ad is still held, and at 5.1 s it is
    // gone and the render flag is down again.
    StepSeconds(4.9);
    EXPECT_NE(overlay.NativeOverlayAd(), nullptr);
    StepSeconds(0.2);
    EXPECT_EQ(overlay.NativeOverlayAd(), nullptr);
    EXPECT_FALSE(overlay.isRender);
    EXPECT_EQ(log().Count("Destroying native overlay ad."), 1);
}

} // namespace
