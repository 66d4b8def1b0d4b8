#pragma once
// UI hit testing and pointer dispatch, one per engine. In step 3, after input is sampled, it lays out every canvas
// and sends this frame's pointers (fingers and the left mouse button) to the topmost raycast target under each:
// enter/exit, down, up, click (see IPointerClickHandler), begin drag, drag, end drag.
// Named objects can be pressed directly (headless taps of scripts), bypassing hit testing.
//
// Topmost: higher canvas sorting order first; at equal order the canvas enabled later; inside a canvas the later
// object in depth-first hierarchy order, and the later graphic on one object. Inactive objects, disabled graphics,
// graphics with raycastTarget off and graphics under a canvas group that does not block raycasts take no hits.

#include "engine/core/Engine.h"
#include "engine/input/Touch.h"
#include "engine/ui/PointerEvents.h"

#include <deque>
#include <map>
#include <vector>

namespace engine
{

class Canvas;
class Graphic;
class Selectable;

struct RaycastResult
{
    Ref<Graphic> graphic;
    Ref<SceneObject> object;
    int sortingOrder = 0;
};

class UiEventSystem final : public EngineService
{
public:
    // The pointer id of named-object presses unless one is given.
    static constexpr int kScriptPointerId = -100;

    explicit UiEventSystem(Engine& engine);
    ~UiEventSystem() override;

    // ---- Hit testing ---------------------------------------------------------------------------------------
    // Every raycast target under a screen point, topmost first.
    std::vector<RaycastResult> RaycastAll(const Vector2& screenPoint);
    // The object of the topmost raycast target under a screen point; none when nothing takes it.
    SceneObject* Raycast(const Vector2& screenPoint);
    // Some pointer is over a raycast target now.
    bool IsPointerOverGameObject() const;

    // ---- Named objects ---------------------------------------------------------------------------------------
    // Queued for the next dispatch (step 3): the press goes to `target` (or the ancestor that handles it) at its
    // rect's centre; the release ends it there. A tap is a press in one frame and a release in the next.
    void PressObject(SceneObject& target, int pointerId = kScriptPointerId);
    void ReleaseObject(int pointerId = kScriptPointerId);
    void TapObject(SceneObject& target, int pointerId = kScriptPointerId);
    bool hasPendingCommands() const { return !commands_.empty(); }
    // The pointer is down (a finger, the mouse or a named-object press).
    bool IsPointerDown(int pointerId) const;

    // ---- Selection -------------------------------------------------------------------------------------------
    // The control that took the last press (none after a press on anything else).
    Selectable* selected() const { return selected_.Get(); }
    void SetSelected(Selectable* selectable);

    // A press becomes a drag after moving this many pixels (default 10).
    float dragThreshold() const { return dragThreshold_; }
    void SetDragThreshold(float pixels) { dragThreshold_ = pixels; }

    // ---- Used by canvases and the frame ----------------------------------------------------------------------
    void RegisterCanvas(Canvas& canvas);
    void UnregisterCanvas(Canvas& canvas);
    // Lays out the canvases and dispatches this frame's pointers and named-object presses (the stage hook).
    void Process();
    // Brings every canvas's Transforms in line with its layout.
    void UpdateLayout();

    // The running engine's event system; none without an engine.
    static UiEventSystem* Current();

private:
    struct PointerState
    {
        PointerEventData data;
        std::vector<Ref<SceneObject>> hovered;
        Ref<SceneObject> forcedTarget; // named-object presses
        bool down = false;
    };
    struct Command
    {
        bool press = true;
        int pointerId = kScriptPointerId;
        Ref<SceneObject> target;
    };

    void ProcessTouch(const Touch& touch);
    void Press(PointerState& state, SceneObject* current);
    void Release(PointerState& state, SceneObject* current);
    void Drag(PointerState& state);
    void UpdateHover(PointerState& state, SceneObject* current);
    void UpdateSelection(SceneObject* current);
    void RunCommand(const Command& command);
    void Schedule(Command command);

    Engine& engine_;
    int hookId_ = 0;
    std::vector<Ref<Canvas>> canvases_; // in order of enabling
    std::map<int, PointerState> pointers_;
    std::deque<std::vector<Command>> commands_; // front = the next dispatch
    Ref<Selectable> selected_;
    float dragThreshold_ = 10;
};

} // namespace engine
