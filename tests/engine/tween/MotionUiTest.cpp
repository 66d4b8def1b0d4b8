/*
 * Runs tweens on UI components through frames of 0.1 s and checks the values part way and at the
 * end. Each test builds its object through the fixture, starts its tweens and then steps the
 * world, so the expected numbers follow from elapsed time over duration. A Motion tween whose
 * number is checked exactly half way is given a linear ease first.
 */
#include "engine/core/Time.h"
#include "engine/tween/GameTween.h"
#include "engine/tween/Motion.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/testkit/TestWorld.h"

namespace tween_test
{
namespace
{

using namespace engine;

constexpr float kEps = 1e-4f;

class TweenUiTest : public zk::testkit::TestWorld
{
protected:
    SceneObject& Widget(const std::string& name)
    {
        SceneObject& o = Make(name);
        o.AddComponent<RectTransform>();
        return o;
    }
};

TEST_F(TweenUiTest, ImageFadeKeepsItsTintAndFillMoves)
{
    Image& image = Widget("Image").AddComponent<Image>();
    image.SetColor(Color(0.2f, 0.4f, 0.6f, 0));
    image.SetFillAmount(0);
    Motion::DoFade(image, 1, 0.2f);
    // After one 0.1 s frame of 0.2 s the fill is half of 0.5, so 0.25.
    Motion::DoFillAmount(image, 0.5f, 0.2f).SetEase(Ease::Linear);
    StepFrames(1, 0.1);
    EXPECT_NEAR(image.fillAmount(), 0.25f, kEps);
    StepFrames(1, 0.1);
    EXPECT_EQ(image.color(), Color(0.2f, 0.4f, 0.6f, 1));
    EXPECT_NEAR(image.fillAmount(), 0.5f, kEps);
}

TEST_F(TweenUiTest, PopupFadeInCompletesWhileTheGameIsStopped)
{
    // The popup entrance: alpha 0 -> 1 and scale 1.05 -> 1 together, in real time.
    SceneObject& popup = Widget("Popup");
    CanvasGroup& group = popup.AddComponent<CanvasGroup>();
    group.SetAlpha(0);
    popup.transform().SetLocalScale(Vector3(1.05f, 1.05f, 1.05f));
    // SetUpdate(true) makes the tween follow unscaled time; without it the zero time scale below
    // would hold alpha at 0.
    Motion::DoFade(group, 1, 0.3f).SetUpdate(true);
    Motion::DoScale(popup.transform(), 1.0f, 0.3f).SetUpdate(true);
    Time::SetTimeScale(0);
    // Four frames make 0.4 s, past the 0.3 s duration, so both values must stop exactly at their
    // targets.
    StepFrames(4, 0.1);
    EXPECT_FLOAT_EQ(group.alpha(), 1);
    EXPECT_FLOAT_EQ(popup.transform().localScale().x, 1);
}

TEST_F(TweenUiTest, RectSizeAnchorsAndTyping)
{
    SceneObject& o = Widget("Banner");
    RectTransform& rect = *o.GetComponent<RectTransform>();
    rect.SetSizeDelta(Vector2(300, 250));
    Text& label = o.AddComponent<Text>();
    Motion::DoSizeDeltaY(rect, 50, 0.2f).SetEase(Ease::Linear);
    Motion::DoAnchorPosY(rect, 100, 0.2f).SetEase(Ease::Linear);
    // Tags take no typing time: "Go!" has three visible characters, one for each 0.1 s. The
    // partial text still closes its bold tag.
    Motion::DoText(label, "<b>Go</b>!", 0.3f);
    StepFrames(1, 0.1);
    EXPECT_EQ(rect.sizeDelta(), Vector2(300, 150));
    EXPECT_NEAR(rect.anchoredPosition().y, 50, kEps);
    EXPECT_EQ(label.text(), "<b>G</b>");
    StepFrames(2, 0.1);
    EXPECT_EQ(label.text(), "<b>Go</b>!");
}

TEST_F(TweenUiTest, GameplayColourTweenEndsWithItsImage)
{
    SceneObject& o = Widget("LevelUp");
    Image& image = o.AddComponent<Image>();
    int completed = 0;
    const GameTweenHandle fade = GameTween::ColorTo(image, Color::clear(), 1).SetOnComplete([&] { ++completed; });
    StepFrames(5, 0.1);
    EXPECT_NEAR(image.color().a, 0.5f, kEps);
    Destroy(o);
    // Ten frames outlast the 0.5 s that remained, so a fade that survived its image would have
    // counted a completion here.
    StepFrames(10, 0.1);
    EXPECT_FALSE(fade.isActive());
    EXPECT_EQ(completed, 0);
}

} // namespace
} // namespace tween_test
