/*
 * Checks the popup and button tweens by the values they set at the call and those they reach
 * afterwards. The time scale is set to 0 to tell the two clocks apart: entrances go on in real
 * time, while exits stand still until game time runs again. Neither exit deactivates its object,
 * so hiding it is left to the caller.
 */
#include "game/Intro/Scripts/AnimationCommon.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Motion.h"
#include "engine/ui/CanvasGroup.h"
#include "game/Intro/Scripts/CommonHelper.h"
#include "tests/testkit/TestWorld.h"

namespace
{

using _0::KelmiLib::Scripts::Common::AnimationCommon;
using _0::WexloLib::Scripts::Common::CommonHelper;
using engine::Vector3;

class AnimationCommonTest : public zk::testkit::TestWorld
{
protected:
    engine::CanvasGroup& Popup(const char* name) { return Make(name).AddComponent<engine::CanvasGroup>(); }
};

// Entrances run in real time, so they finish behind a stopped game; the fade-out waits for game time.
TEST_F(AnimationCommonTest, EntrancesFinishAtTimeScaleZeroAndTheFadeOutWaits)
{
    engine::CanvasGroup& fadeIn = Popup("Fade in");
    engine::CanvasGroup& fadeOut = Popup("Fade out");
    engine::Transform& scaleIn = Make("Scale in").transform();
    engine::Time::SetTimeScale(0);

    AnimationCommon::FadeInPopup(fadeIn, 0.5f);
    // The starting values are set within the call, so no frame shows the popup at full strength
    // before it fades in.
    EXPECT_FLOAT_EQ(fadeIn.alpha(), 0);
    EXPECT_EQ(fadeIn.transform().localScale(), Vector3(1.05f, 1.05f, 1.05f));
    AnimationCommon::ScaleInPopup(scaleIn);
    EXPECT_EQ(scaleIn.localScale(), Vector3(0.5f, 0.5f, 0.5f));
    // An odd scale on purpose: the fade-out sets it back to 1 at the call and then shrinks from
    // there.
    fadeOut.transform().SetLocalScale(Vector3(3, 3, 3));
    AnimationCommon::FadeOutPopup(fadeOut, 0.5f);
    EXPECT_EQ(fadeOut.transform().localScale(), Vector3(1, 1, 1));

    // Longer than both 0.5 s fades, yet with the time scale at 0 the fade-out has not moved.
    StepSeconds(0.6);
    EXPECT_FLOAT_EQ(fadeIn.alpha(), 1);
    EXPECT_EQ(fadeIn.transform().localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(scaleIn.localScale(), Vector3(1, 1, 1));
    EXPECT_FLOAT_EQ(fadeOut.alpha(), 1);

    engine::Time::SetTimeScale(1);
    StepSeconds(0.6);
    EXPECT_FLOAT_EQ(fadeOut.alpha(), 0);
    EXPECT_EQ(fadeOut.transform().localScale(), Vector3(0.9f, 0.9f, 0.9f));
    EXPECT_TRUE(fadeOut.gameObject().activeSelf());
}

TEST_F(AnimationCommonTest, ButtonTweensActOnComponentsOnly)
{
    engine::SceneObject& button = Make("Button");
    button.SetActive(false);
    button.transform().SetLocalScale(Vector3(2, 2, 2));
    // A scene object is not a component, so it is treated like null: the tween returned is
    // inactive, and neither the active state nor the scale changes.
    EXPECT_FALSE(CommonHelper::ShowButtonTween(&button).isActive());
    EXPECT_FALSE(CommonHelper::ShowButtonTween(nullptr).isActive());
    EXPECT_FALSE(button.activeSelf());
    EXPECT_EQ(button.transform().localScale(), Vector3(2, 2, 2));

    engine::Time::SetTimeScale(0);
    // Given a component, the call activates its object and sets the scale to 0 at once; the growth
    // to 1 ends within 0.25 s of real time.
    EXPECT_TRUE(CommonHelper::ShowButtonTween(&button.transform()).isActive());
    EXPECT_TRUE(button.activeSelf());
    EXPECT_EQ(button.transform().localScale(), Vector3(0, 0, 0));
    StepSeconds(0.25);
    EXPECT_EQ(button.transform().localScale(), Vector3(1, 1, 1));

    // Hiding runs in game time, so the first wait changes nothing and only the one after the time
    // scale is restored brings the scale to 0.
    CommonHelper::HideButtonTween(&button.transform());
    StepSeconds(0.25);
    EXPECT_EQ(button.transform().localScale(), Vector3(1, 1, 1));
    engine::Time::SetTimeScale(1);
    StepSeconds(0.25);
    EXPECT_EQ(button.transform().localScale(), Vector3(0, 0, 0));
    EXPECT_TRUE(button.activeSelf());
}

} // namespace
