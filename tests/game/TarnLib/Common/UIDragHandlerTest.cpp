/*
 * Checks how UIDragHandler turns pointer movement into a new anchored position, once through
 * scripted touches under a scaled canvas and once by calling the handler directly with no canvas.
 * Both tests build the same handle and differ in its parent.
 */
#include "game/TarnLib/Common/UIDragHandler.h"

#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/testkit/TestWorld.h"

namespace
{

using engine::RectTransform;
using engine::Vector2;
using Tarn_Library::Common::UIDragHandler;

class UIDragHandlerTest : public zk::testkit::TestWorld
{
protected:
    // A 100 x 100 handle at the centre of the 1920 x 1080 screen.
    UIDragHandler& Handle(engine::SceneObject* canvasObject)
    {
        engine::SceneObject& handle = Make("Handle");
        if (canvasObject) handle.transform().SetParent(&canvasObject->transform());
        handle.AddComponent<RectTransform>().SetSizeDelta(Vector2(100, 100));
        handle.AddComponent<engine::Image>();
        return handle.AddComponent<UIDragHandler>();
    }
};

TEST_F(UIDragHandlerTest, DragMovesTheRectByThePointerInCanvasUnits)
{
    engine::SceneObject& canvasObject = Make("Canvas");
    canvasObject.AddComponent<RectTransform>();
    canvasObject.AddComponent<engine::Canvas>().SetScaleFactor(2);
    UIDragHandler& handle = Handle(&canvasObject);
    StepFrames(1);

    auto& script = engine::Input::system()->scripted();
    script.TouchDown(0, Vector2(960, 540));
    script.TouchMove(0, Vector2(1060, 590));
    // The touch travels 1160 - 960 = 200 pixels across and 640 - 540 = 100 up. Divided by the
    // scale factor of 2, that is the expected (100, 50).
    script.TouchMove(0, Vector2(1160, 640));
    script.TouchUp(0);
    StepFrames(5);
    EXPECT_EQ(handle.rectTransform->anchoredPosition(), Vector2(100, 50));
}

TEST_F(UIDragHandlerTest, WithoutACanvasDragsAreIgnored)
{
    UIDragHandler& handle = Handle(nullptr);
    EXPECT_FALSE(handle.canvas);
    // The event is built by hand because this test sets up no canvas through which a scripted
    // touch could arrive.
    engine::PointerEventData drag;
    drag.delta = Vector2(40, 40);
    handle.OnDrag(drag);
    EXPECT_EQ(handle.rectTransform->anchoredPosition(), Vector2(0, 0));
}

} // namespace
