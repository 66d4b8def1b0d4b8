/*
 * Follows a toggle's new value to the things it controls: objects shown or hidden, labels and
 * images recoloured, texts swapped, and a click sound played. The first tests build a switch from
 * scene data, where ToggleService holds one event list for on and one for off that call Show and
 * Hide on the other components. ToggleHelper does the same job through virtual methods, and
 * ToggleText is driven directly. Most tests start from Toggle::SetIsOn, so the subscription to the
 * toggle is covered too.
 */
#include "game/Intro/Scripts/ToggleService.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/Intro/Audio/AudioManager.h"
#include "game/Intro/Audio/AudioPlayer.h"
#include "game/Intro/Scripts/ToggleActive.h"
#include "game/Intro/Scripts/ToggleColor.h"
#include "game/Intro/Scripts/ToggleHelper.h"
#include "game/Intro/Scripts/ToggleText.h"
#include "tests/testkit/TestWorld.h"

namespace
{

using engine::Color;
using namespace _0::KelmiLib::Scripts::Common::ToggleBase;

// A sound switch wired in data: on shows the extra panel and paints the label and icon green, off hides and
// paints them grey.
constexpr const char* kSwitch = R"({"objects": [
  {"name": "Switch", "components": [
     {"type": "RectTransform"},
     {"type": "Toggle"},
     {"type": "ToggleActive", "fields": {"gameObjects": [{"ref": "Extra"}]}},
     {"type": "ToggleColor", "fields": {
        "texts": [{"ref": "Label", "component": "TextLabel"}], "images": [{"ref": "Icon", "component": "Image"}],
        "colorOn": "#00FF00", "colorOff": "#808080"}},
     {"type": "ToggleService", "fields": {
        "toggle": {"ref": "Switch", "component": "Toggle"},
        "isOn": [{"target": {"ref": "Switch"}, "component": "ToggleActive", "method": "Show"},
                 {"target": {"ref": "Switch"}, "component": "ToggleColor", "method": "Show"}],
        "isOff": [{"target": {"ref": "Switch"}, "component": "ToggleActive", "method": "Hide"},
                  {"target": {"ref": "Switch"}, "component": "ToggleColor", "method": "Hide"}]}}]},
  {"name": "Extra", "active": false},
  {"name": "Label", "components": [{"type": "RectTransform"}, {"type": "TextLabel"}]},
  {"name": "Icon", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]})";

class ToggleServiceTest : public zk::testkit::TestWorld
{
protected:
    // Counts the slots of the "sound" type whose clip is "click"; each comparison adds 0 or 1. The
    // audio player is reached through a singleton and needs no object in the scene data.
    static int Clicks()
    {
        int clicks = 0;
        for (const auto& slot : AudioPlayer::Ins()->Setting()->GetAudioType("sound")->listCurrentAud)
            clicks += slot->NameClip() == "click";
        return clicks;
    }
};

TEST_F(ToggleServiceTest, TurningOnShowsAndClicksTurningOffHidesSilently)
{
    ASSERT_TRUE(BuildFromJson(kSwitch));
    engine::Toggle& toggle = *engine::FindFirst<engine::Toggle>();
    ToggleService& service = *engine::FindFirst<ToggleService>();
    // The service must have subscribed to its toggle by the end of the build, or the SetIsOn calls
    // below would reach nobody.
    EXPECT_TRUE(service.isInitialized);
    // Read from the wired reference, so this also shows that the name "Extra" was resolved
    // although that object starts inactive.
    engine::SceneObject* extra = engine::FindFirst<ToggleActive>()->gameObjects.front().Get();

    toggle.SetIsOn(true);
    EXPECT_TRUE(extra->activeSelf());
    EXPECT_EQ(engine::FindFirst<engine::TextLabel>()->color(), Color(0, 1, 0, 1));
    EXPECT_EQ(engine::FindFirst<engine::Image>()->color(), Color(0, 1, 0, 1));
    EXPECT_EQ(Clicks(), 1);

    toggle.SetIsOn(false);
    EXPECT_FALSE(extra->activeSelf());
    // 0x80 is 128, so the grey is 128 / 255, about 0.502; the tolerance allows for rounding in the
    // conversion.
    EXPECT_NEAR(engine::FindFirst<engine::Image>()->color().r, 128.0f / 255, 1e-4f);
    // Running the off side again by hand must change nothing, and the click count stays at the 1
    // left by turning on.
    service.IsOffItem();
    EXPECT_FALSE(extra->activeSelf());
    EXPECT_EQ(Clicks(), 1);
    EXPECT_TRUE(log().Errors().empty());
}

TEST_F(ToggleServiceTest, WithoutTheClickSoundTheEventsStillRun)
{
    // Cleared before the switch is built and turned on, so the service meets a missing clip when
    // it wants to play; the panel must still open and no slot may be taken.
    AudioManager::Instance()->clickAud.Reset();
    ASSERT_TRUE(BuildFromJson(kSwitch));
    engine::FindFirst<engine::Toggle>()->SetIsOn(true);
    EXPECT_TRUE(engine::FindFirst<ToggleActive>()->gameObjects.front()->activeSelf());
    EXPECT_EQ(AudioPlayer::Ins()->Setting()->GetAudioType("sound")->listCurrentAud.size(), 0u);
}

// Toggles handled in code.
class CountingToggle : public _0::KelmiLib::Scripts::Common::ToggleHelper
{
public:
    int on = 0, off = 0;
    void IsOnItem() override { ++on; }

protected:
    void IsOffItem() override { ++off; }
};
// Without this registration the scene data below could not name CountingToggle as a component
// type.
ZK_REFLECT(CountingToggle, _0::KelmiLib::Scripts::Common::ToggleHelper);

TEST_F(ToggleServiceTest, AHelperToggleCallsItsItemsByTheNewValue)
{
    ASSERT_TRUE(BuildFromJson(R"({"objects": [{"name": "Quality", "components": [
        {"type": "RectTransform"}, {"type": "Toggle"},
        {"type": "CountingToggle", "fields": {"toggle": {"ref": "Quality", "component": "Toggle"}}}]}]})"));
    engine::Toggle& toggle = *engine::FindFirst<engine::Toggle>();
    CountingToggle& helper = *engine::FindFirst<CountingToggle>();
    toggle.SetIsOn(true);
    toggle.SetIsOn(false);
    // Sets the value it already has, which raises no change. The toggle starts off, so on, off,
    // off, on gives two calls for on and one for off.
    toggle.SetIsOn(false);
    toggle.SetIsOn(true);
    EXPECT_EQ(helper.on, 2);
    EXPECT_EQ(helper.off, 1);
    EXPECT_EQ(helper.Toggle(), &toggle);
}

TEST_F(ToggleServiceTest, ToggleTextSwapsEveryEntry)
{
    // Builds a label on its own object, with the RectTransform added before the text component.
    const auto label = [this](const char* name) -> engine::TextLabel&
    {
        engine::SceneObject& object = Make(name);
        object.AddComponent<engine::RectTransform>();
        return object.AddComponent<engine::TextLabel>();
    };
    engine::TextLabel& first = label("First");
    engine::TextLabel& second = label("Second");
    ToggleText swap;
    // The third entry has no label: Show and Hide have to pass over it and still handle the
    // others.
    swap.toggles = {{&first, "ON", "OFF"}, {&second, "Sound on", "Sound off"}, {nullptr, "x", "y"}};
    swap.Show();
    EXPECT_EQ(first.text(), "ON");
    EXPECT_EQ(second.text(), "Sound on");
    swap.Hide();
    EXPECT_EQ(first.text(), "OFF");
    EXPECT_EQ(second.text(), "Sound off");
    // An entry can also be switched alone, without going through the list that owns it.
    swap.toggles[1].Show();
    EXPECT_EQ(second.text(), "Sound on");
}

} // namespace
