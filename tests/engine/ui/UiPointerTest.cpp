/*
 * Drives taps, drags and mouse presses through the fixture's input and checks which object
 * receives them, in which frame and in which order. Buttons count clicks into local integers, an
 * event trigger log records event names with frame numbers, and small behaviours supply drag and
 * press handlers. Scripted finger steps are consumed one per frame, so a queued down, move and up
 * take three frames, and the expected frame numbers can be read off the script. Most points are
 * given relative to the screen centre, which is (540, 960).
 */
#include "engine/media/Camera.h"
#include "engine/media/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

#include <string>
#include <vector>

namespace
{

using engine::Button;
using engine::Image;
using engine::SceneObject;
using engine::Vector2;

class UiPointer : public zk::testkit::UiFixture
{
protected:
    // A 200 x 100 button at `centre` (from the canvas centre) that counts its clicks.
    Button& MakeButton(std::string name, SceneObject& parent, Vector2 centre = {0, 0}, int* clicks = nullptr)
    {
        SceneObject& o = MakeRect(std::move(name), parent, centre, {200, 100});
        // The image is the surface the pointer hits; with it disabled, a tap passes through the
        // button.
        o.AddComponent<Image>();
        auto& button = o.AddComponent<Button>();
        // The listener keeps the raw pointer, so the counter has to outlive every click the button
        // can still receive.
        if (clicks) button.onClick.AddListener([clicks] { ++*clicks; });
        return button;
    }
};

// Around the centre the bottom button covers x -100..100 and the top one -50..150, so +20 falls in
// both and -80 in the bottom one alone. The second tap proves that the bottom button does work and
// was merely covered during the first.
TEST_F(UiPointer, TapReachesTheTopmostButtonOnly)
{
    struct Case
    {
        const char* name;
        bool topOnLaterCanvas; // else: both on one canvas, the top one later in the hierarchy
        // Used only by the two-canvas cases; on a shared canvas the order of the siblings decides.
        int bottomOrder, topOrder;
    };
    const Case cases[] = {
        {"later sibling is on top", false, 0, 0},
        {"higher sorting order wins over creation order", true, 0, 5},
        {"equal order: the canvas enabled later", true, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        int bottom = 0, top = 0;
        if (!c.topOnLaterCanvas)
        {
            auto& canvas = MakeCanvas();
            MakeButton("Bottom", canvas, {0, 0}, &bottom);
            MakeButton("Top", canvas, {50, 0}, &top);
        }
        else
        {
            // The top canvas is created first: only its order puts it on top.
            auto& upper = MakeCanvas("Upper", c.topOrder);
            auto& lower = MakeCanvas("Lower", c.bottomOrder);
            if (c.topOrder == c.bottomOrder)
            {
                // Re-enable the upper canvas so it is the later one.
                upper.SetActive(false);
                upper.SetActive(true);
            }
            MakeButton("Bottom", lower, {0, 0}, &bottom);
            MakeButton("Top", upper, {50, 0}, &top);
        }
        TapScreen(kCentre + Vector2(20, 0)); // under both
        EXPECT_EQ(top, 1);
        EXPECT_EQ(bottom, 0);
        TapScreen(kCentre + Vector2(-80, 0)); // under the bottom one only
        EXPECT_EQ(top, 1);
        EXPECT_EQ(bottom, 1);
    }
}

// Two buttons of equal size lie on top of each other, the top one inside a group object. Each row
// changes the group, its parent or the top button, and a single tap at the centre tells three
// results apart: the top button took it, it was swallowed, or it fell through to the bottom one.
TEST_F(UiPointer, CanvasGroupsAndFlagsDecideWhoTakesTheClick)
{
    enum class Expect
    {
        Top,
        Bottom,
        // The hit stays on the top button but makes no click: losing interaction does not open the
        // way to what lies beneath.
        Nobody
    };
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the setup lambdas capture nothing and get
        // what they need as arguments.
        void (*setUp)(SceneObject& group, Button& top);
        Expect expect;
    };
    const Case cases[] = {
        {"plain", [](SceneObject&, Button&) {}, Expect::Top},
        {"non-interactable group blocks the click",
         [](SceneObject& g, Button&) { g.AddComponent<engine::CanvasGroup>().SetInteractable(false); }, Expect::Nobody},
        {"outer non-interactable group reaches nested buttons",
         [](SceneObject& g, Button&)
         {
             // The parent of the group object is the canvas, so this flag sits two levels above
             // the button and has to reach it past the inner group, which sets no flag of its own.
             g.ParentObject()->AddComponent<engine::CanvasGroup>().SetInteractable(false);
             g.AddComponent<engine::CanvasGroup>();
         },
         Expect::Nobody},
        {"a group ignoring its parents restores interaction",
         [](SceneObject& g, Button&)
         {
             g.ParentObject()->AddComponent<engine::CanvasGroup>().SetInteractable(false);
             // The group on the canvas still forbids interaction; ignoring parents stops its flag
             // here, so the button clicks again.
             g.AddComponent<engine::CanvasGroup>().SetIgnoreParentGroups(true);
         },
         Expect::Top},
        {"group not blocking raycasts lets the pointer through",
         [](SceneObject& g, Button&) { g.AddComponent<engine::CanvasGroup>().SetBlocksRaycasts(false); },
         Expect::Bottom},
        {"disabled group has no effect",
         [](SceneObject& g, Button&)
         {
             // The flag is set before the component is disabled, so a group that still counted
             // would show up as a missing click.
             auto& group = g.AddComponent<engine::CanvasGroup>();
             group.SetInteractable(false);
             group.SetEnabled(false);
         },
         Expect::Top},
        {"non-interactable button swallows the click", [](SceneObject&, Button& b) { b.SetInteractable(false); },
         Expect::Nobody},
        {"inactive button is not hit", [](SceneObject&, Button& b) { b.gameObject().SetActive(false); },
         Expect::Bottom},
        {"graphic that is no raycast target is not hit",
         [](SceneObject&, Button& b) { b.GetComponent<Image>()->SetRaycastTarget(false); }, Expect::Bottom},
        {"disabled graphic is not hit", [](SceneObject&, Button& b) { b.GetComponent<Image>()->SetEnabled(false); },
         Expect::Bottom},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        int bottom = 0, top = 0;
        auto& canvas = MakeCanvas();
        MakeButton("Bottom", canvas, {0, 0}, &bottom);
        // The group object has no graphic, so its 400 x 400 area takes no hits itself. Being made
        // after the bottom button, it puts its child on top.
        auto& group = MakeRect("Group", canvas, {0, 0}, {400, 400});
        Button& topButton = MakeButton("Top", group, {0, 0}, &top);
        c.setUp(group, topButton);
        TapScreen(kCentre);
        // Both counters are checked in each row, so a click delivered to both buttons fails as
        // well.
        EXPECT_EQ(top, c.expect == Expect::Top ? 1 : 0);
        EXPECT_EQ(bottom, c.expect == Expect::Bottom ? 1 : 0);
    }
}

// Records the frames of an object's pointer events, bound through an event trigger as scene data would.
struct PointerLog
{
    std::vector<std::pair<std::string, int>> events;
    // The listeners hold this log and the engine by address, so the log must stay where it is
    // while events can still arrive. The frame count is read at the moment of the call, which lets
    // one comparison check order and timing together.
    void Bind(engine::EventTrigger& trigger, engine::Engine& engine)
    {
        using T = engine::EventTriggerType;
        // Only the first entry spells out std::pair: it fixes the element type, and the braced
        // entries after it are converted to that type.
        for (auto [type, name] : {std::pair{T::PointerEnter, "enter"},
                                  {T::PointerDown, "down"},
                                  {T::PointerUp, "up"},
                                  {T::PointerClick, "click"},
                                  {T::PointerExit, "exit"},
                                  {T::BeginDrag, "beginDrag"},
                                  {T::Drag, "drag"},
                                  {T::EndDrag, "endDrag"}})
            trigger.Add(type).AddListener([this, &engine, name = std::string(name)]
                                          { events.emplace_back(name, engine.time().frameCount); });
    }
};

// The touch is queued before the first step, so the press lands in frame 1; the release is queued
// after five steps and lands in frame 6. Holding adds no events in between. A lifted finger also
// leaves the object, so exit closes the list.
TEST_F(UiPointer, HeldButtonGetsDownOnceThenUpAndClickOnRelease)
{
    auto& canvas = MakeCanvas();
    Button& button = MakeButton("Hold", canvas);
    PointerLog log;
    log.Bind(button.gameObject().AddComponent<engine::EventTrigger>(), engine());

    input().scripted().TouchDown(0, kCentre);
    std::vector<bool> pressed;
    for (int i = 0; i < 5; ++i)
    {
        StepFrames(1);
        // Sampled after each frame, since the event log would not show a pressed state lost during
        // the hold.
        pressed.push_back(button.IsPressed());
    }
    input().scripted().TouchUp(0);
    StepFrames(1);
    EXPECT_FALSE(button.IsPressed());
    EXPECT_EQ(pressed, std::vector<bool>(5, true));
    const std::vector<std::pair<std::string, int>> expected = {
        {"enter", 1}, {"down", 1}, {"up", 6}, {"click", 6}, {"exit", 6}};
    EXPECT_EQ(log.events, expected);
}

// Frame 1 presses A, frame 2 slides 300 px up onto B and frame 3 releases there. A still gets the
// up event because the press belongs to it, but no click; B gets no click because it was not the
// object pressed.
TEST_F(UiPointer, ReleaseAwayFromThePressedObjectIsNoClick)
{
    int clicks = 0, otherClicks = 0;
    auto& canvas = MakeCanvas();
    Button& button = MakeButton("A", canvas, {0, 0}, &clicks);
    MakeButton("B", canvas, {0, 300}, &otherClicks);
    PointerLog log;
    log.Bind(button.gameObject().AddComponent<engine::EventTrigger>(), engine());

    input().scripted().TouchDown(0, kCentre);
    input().scripted().TouchMove(0, kCentre + Vector2(0, 300));
    input().scripted().TouchUp(0);
    StepFrames(3);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(otherClicks, 0);
    // An event trigger takes drags too: sliding off starts one, and the release over B is no click for A.
    const std::vector<std::pair<std::string, int>> expected = {
        {"enter", 1}, {"down", 1}, {"exit", 2}, {"beginDrag", 2}, {"drag", 2}, {"up", 3}, {"endDrag", 3}};
    // Frame 3 has no exit, as the pointer already left A in frame 2.
    EXPECT_EQ(log.events, expected);
}

// Drags its rect by the pointer's movement divided by the canvas scale factor.
class DragMover : public engine::Behaviour, public engine::IDragHandler
{
public:
    // Pointer deltas are in pixels and anchored positions in canvas units, hence the division: 36
    // px at scale 2 are 18 units. Without it the rect would run ahead of the finger. The object
    // must have a RectTransform under a canvas.
    void OnDrag(engine::PointerEventData& e) override
    {
        auto* rt = GetComponent<engine::RectTransform>();
        const float scale = rt->canvas()->scaleFactor();
        rt->SetAnchoredPosition(rt->anchoredPosition() + Vector2(e.delta / scale));
    }
};

// The pressed object also handles the drag, so the press survives and the release still clicks.
// When a parent handles the drag instead, as in the next test, the press is cancelled.
TEST_F(UiPointer, DraggingTheButtonItselfMovesItAndStillClicksBeforeTheDragEnds)
{
    auto& canvas = MakeCanvas();
    canvas.GetComponent<engine::Canvas>()->SetScaleFactor(2);
    int clicks = 0;
    Button& button = MakeButton("Knob", canvas, {0, 0}, &clicks);
    button.gameObject().AddComponent<DragMover>();
    PointerLog log;
    log.Bind(button.gameObject().AddComponent<engine::EventTrigger>(), engine());

    auto& finger = input().scripted();
    finger.TouchDown(0, kCentre);
    finger.TouchMove(0, kCentre + Vector2(4, 0));  // inside the threshold: no drag yet
    finger.TouchMove(0, kCentre + Vector2(40, 0)); // begins the drag, moves by 36 px
    // The delta counts from the previous point, so this step adds (20, 20) to the 36 px of the
    // step before.
    finger.TouchMove(0, kCentre + Vector2(60, 20));
    finger.TouchUp(0);
    StepFrames(5);

    const auto* rt = button.GetComponent<engine::RectTransform>();
    // 56 px right and 20 px up on screen are 28 and 10 canvas units at scale 2 (the first 4 px started no drag).
    EXPECT_NEAR(rt->anchoredPosition().x, 28, 0.01f);
    EXPECT_NEAR(rt->anchoredPosition().y, 10, 0.01f);
    // Released over itself: the click comes, before the end of the drag (a drag-aware click handler still sees
    // the drag in progress).
    EXPECT_EQ(clicks, 1);
    const std::vector<std::pair<std::string, int>> expected = {{"enter", 1}, {"down", 1},    {"beginDrag", 3},
                                                               {"drag", 3},  {"drag", 4},    {"up", 5},
                                                               {"click", 5}, {"endDrag", 5}, {"exit", 5}};
    EXPECT_EQ(log.events, expected);
}

// The button handles no drags, so its parent takes the drag and the button loses its press. The
// finger moves 30 px, which is inside the button's half height of 50, so the missing click comes
// from the drag and not from leaving the button.
TEST_F(UiPointer, DragOfADraggableParentCancelsTheButtonPress)
{
    auto& canvas = MakeCanvas();
    auto& panel = MakeRect("Panel", canvas, {0, 0}, {800, 800});
    // The panel has no graphic of its own; it gets the drag through the hit on its child.
    panel.AddComponent<DragMover>();
    int clicks = 0;
    Button& button = MakeButton("Item", panel, {0, 0}, &clicks);

    auto& finger = input().scripted();
    finger.TouchDown(0, kCentre);
    StepFrames(1);
    EXPECT_TRUE(button.IsPressed());
    finger.TouchMove(0, kCentre + Vector2(0, 30));
    finger.TouchUp(0);
    // Move and release are both queued, but this step handles the move alone, so the button is
    // seen released while the finger is still down.
    StepFrames(1);
    EXPECT_FALSE(button.IsPressed()); // the drag took the pointer: up at once
    StepFrames(1);
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(panel.GetComponent<engine::RectTransform>()->anchoredPosition().y, 30, 0.01f);
}

// With a threshold the mask lets the left tap through to the bottom button. A threshold of 0
// switches the alpha test off, and a sprite created without alpha data is hit everywhere.
TEST_F(UiPointer, AlphaThresholdLetsTransparentPixelsThrough)
{
    // 2 x 1 mask: left pixel transparent, right opaque.
    engine::Sprite* mask = engine::Sprite::Create("half", {2, 1}, {0.5f, 0.5f}, {0, 255}, 2, 1);
    engine::Sprite* plain = engine::Sprite::Create("plain", {2, 1});
    struct Case
    {
        engine::Sprite* sprite;
        float threshold;
        // Clicks the top button should get from the left tap and from the right tap, 0 or 1 each.
        int leftTop, rightTop;
    };
    const Case cases[] = {{mask, 0.1f, 0, 1}, {mask, 0, 1, 1}, {plain, 0.1f, 1, 1}};
    for (const Case& c : cases)
    {
        auto& canvas = MakeCanvas("Canvas" + std::to_string(&c - cases));
        int bottom = 0, top = 0;
        MakeButton("Bottom", canvas, {0, 0}, &bottom);
        Button& upper = MakeButton("Top", canvas, {0, 0}, &top);
        auto* image = upper.GetComponent<Image>();
        image->SetSprite(c.sprite);
        image->SetAlphaHitTestMinimumThreshold(c.threshold);
        TapScreen(kCentre + Vector2(-50, 0));
        EXPECT_EQ(top, c.leftTop);
        EXPECT_EQ(bottom, 1 - c.leftTop);
        TapScreen(kCentre + Vector2(50, 0));
        // The counter runs on from the left tap, so the sum is expected: 0 + 1 in the first row, 1
        // + 1 in the other two.
        EXPECT_EQ(top, c.leftTop + c.rightTop);
        // The rows share one world. Turning the canvas off keeps its buttons out of the next row's
        // taps, which matters because their listeners point at counters that end with this
        // iteration.
        canvas.SetActive(false);
    }
}

// Keeps the press camera and the press point in the pressed rect's own space.
class PressProbe : public engine::Behaviour, public engine::IPointerDownHandler
{
public:
    // Null until the first press; a later press overwrites it together with the local point.
    const engine::Camera* camera = nullptr;
    Vector2 local;
    void OnPointerDown(engine::PointerEventData& e) override
    {
        camera = e.pressEventCamera.Get();
        // The camera that came with the event is handed on, so the point is converted through the
        // same view in which it was pressed.
        engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*GetComponent<engine::RectTransform>(),
                                                                         e.position, camera, local);
    }
};

// The camera stands away from the origin and is turned, so world coordinates no longer match
// pixels. Hit testing and conversion give the expected numbers only if they go through that
// camera.
TEST_F(UiPointer, CameraCanvasMapsScreenPointsThroughItsCamera)
{
    auto& eye = Make("Camera");
    eye.transform().SetPosition({0, 5, -10});
    eye.transform().SetEulerAngles({10, 30, 0});
    auto& camera = eye.AddComponent<engine::Camera>();
    auto& world = MakeCanvas("World", 10);
    auto& canvas = *world.GetComponent<engine::Canvas>();
    canvas.SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
    canvas.SetWorldCamera(&camera);
    canvas.SetPlaneDistance(50);
    int clicks = 0;
    Button& button = MakeButton("Far", world, {200, -300}, &clicks);
    auto& probe = button.gameObject().AddComponent<PressProbe>();

    // The canvas fills the view: canvas units land on screen as on an overlay canvas.
    const auto* rt = button.GetComponent<engine::RectTransform>();
    const auto corners = rt->GetWorldCorners();
    // The button's centre is taken as the mean of two opposite corners and should land at 540 +
    // 200 = 740 and 960 - 300 = 660.
    const Vector2 centre = engine::RectTransformUtility::WorldToScreenPoint(&camera, (corners[0] + corners[2]) * 0.5f);
    EXPECT_NEAR(centre.x, 740, 0.05f);
    EXPECT_NEAR(centre.y, 660, 0.05f);

    // This is 50 right of and 20 above the button's centre, inside its half size of 100 x 50, so
    // the probe has to report (50, 20).
    TapScreen({790, 680});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(probe.camera, &camera);
    EXPECT_NEAR(probe.local.x, 50, 0.05f);
    EXPECT_NEAR(probe.local.y, 20, 0.05f);
    // The screen centre is outside the button, which covers 640..840 x 610..710, so the count
    // stays.
    TapScreen(kCentre);
    EXPECT_EQ(clicks, 1);

    // An overlay canvas is above camera canvases whatever their orders.
    int overlayClicks = 0;
    // Same place and size as the far button, with order -5 against 10: sorting by order alone
    // would give the tap to the camera canvas.
    MakeButton("Overlay", MakeCanvas("Overlay", -5), {200, -300}, &overlayClicks);
    TapScreen({740, 660});
    EXPECT_EQ(overlayClicks, 1);
    EXPECT_EQ(clicks, 1);
}

// The raycast reports the label, because it is drawn over the button. The label handles no clicks,
// so the click climbs to its parent, the button.
TEST_F(UiPointer, ClickOnALabelReachesTheButtonAbove)
{
    int clicks = 0;
    auto& canvas = MakeCanvas();
    Button& button = MakeButton("Play", canvas, {0, 0}, &clicks);
    MakeRect("Label", button.gameObject(), {0, 0}, {150, 50}).AddComponent<engine::Text>().SetText("Play");
    EXPECT_EQ(ui().Raycast(kCentre)->name(), "Label");
    TapScreen(kCentre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiPointer, NamedObjectTapSkipsHitTestingButNotInteractable)
{
    int clicks = 0, coverClicks = 0;
    auto& canvas = MakeCanvas();
    Button& button = MakeButton("Play", canvas, {0, 0}, &clicks);
    MakeButton("Cover", canvas, {0, 0}, &coverClicks);
    // The cover lies exactly over the button and would win a tap on the screen; naming the object
    // goes past it.
    ui().TapObject(button.gameObject());
    StepFrames(1);
    EXPECT_EQ(clicks, 0); // down in this frame, up in the next
    StepFrames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(coverClicks, 0);

    button.SetInteractable(false);
    ui().TapObject(button.gameObject());
    StepFrames(2);
    EXPECT_EQ(clicks, 1);
}

// Press and release each get a frame of their own: the button has to be seen down before the
// release can make a click.
TEST_F(UiPointer, MouseButtonActsAsAPointer)
{
    int clicks = 0;
    auto& canvas = MakeCanvas();
    MakeButton("Play", canvas, {0, 0}, &clicks);
    auto& live = input().live();
    live.SetMousePosition(kCentre);
    live.SetMouseButton(0, true);
    StepFrames(1);
    EXPECT_TRUE(ui().IsPointerOverGameObject());
    live.SetMouseButton(0, false);
    StepFrames(1);
    EXPECT_EQ(clicks, 1);
}

} // namespace
