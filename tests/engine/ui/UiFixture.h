#pragma once
// Builds small UI trees in code for the UI, input and script tests.

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/media/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEventSystem.h"
#include "tests/testkit/TestWorld.h"

#include <string>

namespace zk::testkit
{

class UiFixture : public TestWorld
{
protected:
    engine::InputSystem& input() { return engine().Service<engine::InputSystem>(); }
    engine::UiEventSystem& ui() { return engine().Service<engine::UiEventSystem>(); }

    // A fresh engine on a 1080 x 1920 portrait screen.
    UiFixture() { engine::Screen::SetResolution(1080, 1920); }
    void Restart()
    {
        TestWorld::Restart();
        engine::Screen::SetResolution(1080, 1920);
    }

    // A root overlay canvas.
    engine::SceneObject& MakeCanvas(std::string name = "Canvas", int sortingOrder = 0)
    {
        engine::SceneObject& o = Make(std::move(name));
        o.AddComponent<engine::RectTransform>();
        o.AddComponent<engine::Canvas>().SetSortingOrder(sortingOrder);
        return o;
    }

    // A child rect anchored at the parent's centre, `size` big, its centre at `centre` from the parent's centre.
    engine::SceneObject& MakeRect(std::string name, engine::SceneObject& parent, engine::Vector2 centre = {0, 0},
                                  engine::Vector2 size = {100, 100})
    {
        engine::SceneObject& o = Make(std::move(name));
        o.transform().SetParent(&parent.transform(), false);
        auto& rt = o.AddComponent<engine::RectTransform>();
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(centre);
        return o;
    }

    // A finger tap at a screen point: down in the next frame, up in the one after.
    void TapScreen(engine::Vector2 point, int finger = 0)
    {
        input().scripted().Tap(finger, point);
        StepFrames(2);
    }

    // The screen centre of the default 1080 x 1920 screen.
    static constexpr engine::Vector2 kCentre{540, 960};
};

} // namespace zk::testkit
