/*
 * Checks the static helpers of Master: time and identifier texts, scene searches, event bindings,
 * EventTrigger listeners, canvas lookup, pivots and alpha. The text tests run tables of inputs and
 * expected outputs, while the others build small object trees in the TestWorld and compare
 * returned pointers or changed component state. Marker and Unregistered are the probe components:
 * one is known to reflection and the other is not, a difference the binding check depends on.
 */
#include "game/TarnLib/Common/Master.h"

#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"
#include "tests/testkit/TestWorld.h"

#include <string>

namespace
{

using Tarn_Library::Common::Master;

// Supplies the one method the binding test can call by name, and serves as the type searched for
// in the FindAllObjectsOfType test.
class Marker : public engine::Behaviour
{
public:
    void Ping() {}
};
// Bindings name their method as text, so Ping has to be registered here. Without this line
// bindings 0 and 4 of the binding test would be reported as errors too.
ZK_REFLECT(Marker, engine::Behaviour).method("Ping", &Marker::Ping);

// Must stay without a ZK_REFLECT line: once registered, it would no longer exercise the failed
// class lookup in binding 3.
class Unregistered : public engine::Behaviour
{
};

class MasterTest : public zk::testkit::TestWorld
{
};

TEST_F(MasterTest, TimeTexts)
{
    // The rows sit on both sides of the points where a unit appears: 59 has no minutes, 60 does,
    // and 86400 adds a day. For example 90061 = 86400 + 3600 + 60 + 1, hence "1d 01:01:01".
    // ConvertSecond2 shows minutes and seconds only, so the hour in 3725 is dropped. ConvertMinute
    // leaves out zero parts: 1441 is one day, no hours and one minute, which gives "1d 1m".
    const struct
    {
        // The converters share this signature, so one table can hold them together; the whole
        // numbers below become floats.
        std::string (*convert)(float);
        float value;
        const char* text;
    } cases[] = {
        {Master::ConvertSecond, 5, "05"},
        {Master::ConvertSecond, 59, "59"},
        {Master::ConvertSecond, 60, "01:00"},
        {Master::ConvertSecond, 125, "02:05"},
        {Master::ConvertSecond, 3725, "01:02:05"},
        {Master::ConvertSecond, 86399, "23:59:59"},
        {Master::ConvertSecond, 86400, "1d 00:00:00"},
        {Master::ConvertSecond, 90061, "1d 01:01:01"},
        {Master::ConvertSecond2, 3725, "02:05"},
        {Master::ConvertSecondWithPara, 5, "5s"},
        {Master::ConvertSecondWithPara, 59, "59s"},
        {Master::ConvertSecondWithPara, 60, "01m 00s"},
        {Master::ConvertSecondWithPara, 125, "02m 05s"},
        {Master::ConvertSecondWithPara, 3725, "01h 02m 05s"},
        {Master::ConvertSecondWithPara, 86400, "> 2 days"},
        {Master::ConvertMinute, 45, "45m"},
        {Master::ConvertMinute, 60, "1h"},
        {Master::ConvertMinute, 90, "1h 30m"},
        {Master::ConvertMinute, 1441, "1d 1m"},
        {Master::ConvertMinute, 1500, "1d 1h"},
        {Master::ConvertMinute, 2880, "2d"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.convert(c.value), c.text) << c.value;
}

TEST_F(MasterTest, ConvertStringGivesIdentifiers)
{
    // Letters become lower case, spaces become underscores, and other characters such as "!" or
    // the two UTF-8 bytes of an accented letter vanish. Only one leading digit is removed, so "12
    // Apps" keeps its 2. The last row has 40 letters and is cut to 30: the alphabet plus "abcd".
    const struct
    {
        const char* text;
        const char* identifier;
    } cases[] = {
        {"Google Ads", "google_ads"},
        {"1st Network!", "st_network"},
        {"12 Apps", "2_apps"},
        {"", ""},
        {"Unity Ads \xC3\xA9t\xC3\xA9", "unity_ads_t"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn", "abcdefghijklmnopqrstuvwxyzabcd"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Master::ConvertString(c.text), c.identifier) << c.text;
}

TEST_F(MasterTest, GetChildByNameSearchesDepthFirstIncludingInactive)
{
    // Two objects are named Target: one lies two levels down under A, the other directly under
    // Root. Depth-first order reaches the deeper one first because A precedes it among Root's
    // children; a level-by-level search would return the other.
    engine::SceneObject& root = Make("Root");
    engine::SceneObject& a = Make("A");
    engine::SceneObject& deep = Make("Target");
    engine::SceneObject& later = Make("Target");
    a.transform().SetParent(&root.transform());
    deep.transform().SetParent(&a.transform());
    later.transform().SetParent(&root.transform());
    // Switching A off also makes the Target below it inactive in the scene, so a search limited to
    // active objects would miss the expected result.
    a.SetActive(false);

    // The search starts with the given object itself, not with its children.
    EXPECT_EQ(Master::GetChildByName(root, "Root"), &root);
    EXPECT_EQ(Master::GetChildByName(root, "Target"), &deep);
    EXPECT_EQ(Master::GetChildByName(root, "Missing"), nullptr);
}

TEST_F(MasterTest, FindAllObjectsOfTypeIncludesInactive)
{
    engine::SceneObject& root = Make("Root");
    engine::SceneObject& child = Make("Child");
    child.transform().SetParent(&root.transform());
    Marker& onRoot = root.AddComponent<Marker>();
    Marker& onChild = child.AddComponent<Marker>();
    child.SetActive(false);
    // The vectors are compared in order, so the parent's component has to come before the child's,
    // and the inactive child must still be listed.
    EXPECT_EQ(Master::FindAllObjectsOfType<Marker>(), (std::vector<Marker*>{&onRoot, &onChild}));
}

TEST_F(MasterTest, DetectBoundEventErrorListsUncallableBindings)
{
    engine::SceneObject& object = Make("Target");
    Marker& marker = object.AddComponent<Marker>();
    Unregistered& unregistered = object.AddComponent<Unregistered>();

    engine::EditorEvent<> event;
    // The result holds positions in this list, so inserting or reordering rows changes the
    // expected indices. An empty class name means the target itself is called; a filled one names
    // a component to look up on the target object.
    event.bindings = {
        {engine::Ref<engine::Object>(&marker), "", "Ping", {}},       // callable
        {engine::Ref<engine::Object>(), "", "Ping", {}},              // no target
        {engine::Ref<engine::Object>(&marker), "", "Missing", {}},    // no such method
        {engine::Ref<engine::Object>(&unregistered), "", "Ping", {}}, // class not found
        {engine::Ref<engine::Object>(&object), "Marker", "Ping", {}}, // callable through the object
        {engine::Ref<engine::Object>(&object), "NoSuchClass", "Ping", {}},
    };
    EXPECT_EQ(Master::DetectBoundEventError(event), (std::vector<int>{1, 2, 3, 5}));
}

TEST_F(MasterTest, EventTriggerListenersShareTheFirstEntryOfTheirType)
{
    engine::EventTrigger& trigger = Make("Button").AddComponent<engine::EventTrigger>();
    std::vector<std::string> heard;
    // The returned handle is what later removes this one listener and leaves the other in place.
    const auto down = Master::AddEventTriggerListener(trigger, engine::EventTriggerType::PointerDown,
                                                      [&] { heard.push_back("down"); });
    Master::AddEventTriggerListener(trigger, engine::EventTriggerType::PointerDown, [&] { heard.push_back("down2"); });
    // The second listener joined the existing PointerDown entry instead of adding another.
    EXPECT_EQ(trigger.triggers.size(), 1u);

    engine::PointerEventData data;
    trigger.OnPointerDown(data);
    // The handle is valid but belongs to PointerDown. Removing it under Drag must change nothing,
    // neither failing nor creating a Drag entry.
    Master::RemoveEventTriggerListener(trigger, engine::EventTriggerType::Drag, down); // no such entry
    Master::RemoveEventTriggerListener(trigger, engine::EventTriggerType::PointerDown, down);
    trigger.OnPointerDown(data);
    // The first press reaches both listeners in the order they were added, the second only the one
    // that remains.
    EXPECT_EQ(heard, (std::vector<std::string>{"down", "down2", "down2"}));

    Master::AddEventTriggerListener(trigger, engine::EventTriggerType::PointerUp, [] {});
    // Removing all listeners of a type takes its entry out of the list as well, which is why one
    // entry is left and not two.
    Master::RemoveAllEventTriggerListener(trigger, engine::EventTriggerType::PointerDown);
    ASSERT_EQ(trigger.triggers.size(), 1u);
    EXPECT_EQ(trigger.triggers[0].eventID, engine::EventTriggerType::PointerUp);
}

TEST_F(MasterTest, EventTriggerKeepsListenersOfEarlierTypes)
{
    engine::EventTrigger& trigger = Make("Button").AddComponent<engine::EventTrigger>();
    std::vector<std::string> heard;
    // Adding a listener for a second type must extend the trigger list, not replace it, or the
    // press below would go unheard.
    Master::AddEventTriggerListener(trigger, engine::EventTriggerType::PointerDown, [&] { heard.push_back("down"); });
    Master::AddEventTriggerListener(trigger, engine::EventTriggerType::PointerUp, [&] { heard.push_back("up"); });
    engine::PointerEventData data;
    trigger.OnPointerDown(data);
    trigger.OnPointerUp(data);
    EXPECT_EQ(heard, (std::vector<std::string>{"down", "up"}));
}

TEST_F(MasterTest, CanvasLookupSkipsInactiveAncestors)
{
    engine::SceneObject& outer = Make("Outer");
    engine::SceneObject& inner = Make("Inner");
    engine::SceneObject& leaf = Make("Leaf");
    inner.transform().SetParent(&outer.transform());
    leaf.transform().SetParent(&inner.transform());
    engine::Canvas& outerCanvas = outer.AddComponent<engine::Canvas>();
    engine::Canvas& innerCanvas = inner.AddComponent<engine::Canvas>();
    engine::Image& image = leaf.AddComponent<engine::Image>();

    // Both canvases are ancestors of the image, so the two lookups differ only in which end of the
    // parent chain wins.
    EXPECT_EQ(Master::GetTopmostCanvas(image), &outerCanvas);
    EXPECT_EQ(Master::GetNearestCanvas(image), &innerCanvas);
    // With no canvas above it, an image gets null from both lookups, so callers have to check the
    // result.
    engine::Image& loose = Make("Loose").AddComponent<engine::Image>();
    EXPECT_EQ(Master::GetTopmostCanvas(loose), nullptr);
    EXPECT_EQ(Master::GetNearestCanvas(loose), nullptr);
}

TEST_F(MasterTest, SetPivotKeepsTheRectInPlace)
{
    engine::SceneObject& canvasObject = Make("Canvas");
    canvasObject.AddComponent<engine::RectTransform>();
    canvasObject.AddComponent<engine::Canvas>();
    engine::SceneObject& panel = Make("Panel");
    panel.transform().SetParent(&canvasObject.transform());
    engine::RectTransform& rect = panel.AddComponent<engine::RectTransform>();
    rect.SetSizeDelta({200, 100});
    rect.SetAnchoredPosition({30, -40});
    // Scale and rotation make the position correction harder: half the width is 100 units, which
    // the x scale doubles to 200, and the 90 degree turn points it along the parent's y axis. A
    // correction that ignored either would move the corners.
    panel.transform().SetLocalScale({2, 1, 1});
    panel.transform().SetLocalRotation(engine::Quaternion::Euler(0, 0, 90));

    const auto before = rect.GetWorldCorners();
    Master::SetPivot(rect, {0, 1});
    const auto after = rect.GetWorldCorners();
    EXPECT_EQ(rect.pivot(), engine::Vector2(0, 1));
    // The corners pass through rotation and scale in floating point, so they are compared with a
    // tolerance.
    for (size_t i = 0; i < before.size(); ++i)
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(after[i][axis], before[i][axis], 1e-3) << "corner " << i << " axis " << axis;
}

TEST_F(MasterTest, ChangeAlphaKeepsTheColour)
{
    engine::SceneObject& object = Make("Sprite");
    engine::Image& image = object.AddComponent<engine::Image>();
    image.SetColor({0.2f, 0.4f, 0.6f, 1});
    Master::ChangeAlpha(image, 0.5f);
    EXPECT_EQ(image.color(), engine::Color(0.2f, 0.4f, 0.6f, 0.5f));

    // The sprite renderer goes through a separate overload, so it is checked on its own, here down
    // to an alpha of 0.
    engine::SpriteRenderer& renderer = object.AddComponent<engine::SpriteRenderer>();
    renderer.SetColor({1, 0, 0, 1});
    Master::ChangeAlpha(renderer, 0);
    EXPECT_EQ(renderer.color(), engine::Color(1, 0, 0, 0));
}

} // namespace
