/*
 * Turns sampled touches and queued object presses into calls on pointer handlers. Process runs as
 * an Input stage hook: it updates layout, passes each touch through ProcessTouch, which hit-tests
 * and then picks Press, Release or hover and drag, and finally runs one batch of queued commands
 * through the same Press and Release. What a pointer pressed, drags and hovers lives in its
 * PointerState, kept in pointers_ from press to release. Objects are remembered between frames as
 * handles, since they may be gone by the next one.
 */
#include "engine/ui/UiEventSystem.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputSystem.h"
#include "engine/media/Camera.h"
#include "engine/media/Texture2D.h" // completes RenderTexture for Camera.h
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Selectable.h"

#include <algorithm>

namespace engine
{

namespace
{

// The enabled behaviours of `object` implementing H, as handles (a handler may change the object).
template <class H> std::vector<Ref<Component>> HandlersOn(const SceneObject& object)
{
    std::vector<Ref<Component>> out;
    for (const auto& c : object.components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->isActiveAndEnabled() && dynamic_cast<H*>(b))
            out.emplace_back(b);
    return out;
}

// Calls `fn` on every enabled H of an active object; false when there was none.
template <class H, class F> bool Execute(SceneObject* object, F&& fn)
{
    if (!object || !object->activeInHierarchy()) return false;
    // The list is fixed before the first call. An earlier handler may destroy or disable a later
    // one, so each handle is resolved and its state tested again just before its turn.
    const auto handlers = HandlersOn<H>(*object);
    for (const auto& r : handlers)
        if (auto* b = dynamic_cast<Behaviour*>(r.Get()); b && b->isActiveAndEnabled()) fn(*dynamic_cast<H*>(b));
    return !handlers.empty();
}

// The object itself or its nearest ancestor with an enabled H.
template <class H> SceneObject* GetEventHandler(SceneObject* start)
{
    for (SceneObject* o = start; o; o = o->ParentObject())
        if (o->activeInHierarchy() && !HandlersOn<H>(*o).empty()) return o;
    return nullptr;
}

SceneObject* CommonAncestor(SceneObject* a, SceneObject* b)
{
    // Tries a and its ancestors from the bottom up, so the first match is the deepest shared
    // object. Either argument can itself be the answer: for a panel and a button inside it the
    // result is the panel. Null input or separate trees give null.
    for (SceneObject* x = a; x; x = x->ParentObject())
        for (SceneObject* y = b; y; y = y->ParentObject())
            if (x == y) return x;
    return nullptr;
}

Camera* EventCameraOf(const SceneObject* object)
{
    const Canvas* canvas = object ? object->GetComponentInParent<Canvas>(true) : nullptr;
    return canvas ? canvas->eventCamera() : nullptr;
}

Vector2 ScreenCentre(SceneObject& object)
{
    const Camera* camera = EventCameraOf(&object);
    if (auto* rt = object.GetComponent<RectTransform>())
    {
        const auto corners = rt->GetWorldCorners();
        // Corners 0 and 2 lie diagonally opposite, so their mean is the middle: (100, 50) and
        // (300, 150) give (200, 100).
        const Vector3 centre = (corners[0] + corners[2]) * 0.5f;
        return RectTransformUtility::WorldToScreenPoint(camera, centre);
    }
    return RectTransformUtility::WorldToScreenPoint(camera, object.transform().position());
}

// Collects the raycast targets under `point` in draw order (bottom first) in the subtree that `canvas` sorts.
void CollectHits(const SceneObject& object, const Canvas& canvas, const Vector2& point, int sortingOrder,
                 std::vector<RaycastResult>& out)
{
    if (!object.activeInHierarchy()) return;
    if (const Canvas* nested = object.GetComponent<Canvas>(); nested && nested != &canvas)
        if (!nested->enabled() || nested->overrideSorting()) return; // hidden, or sorted on its own
    for (const auto& c : object.components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()))
            if (g->isActiveAndEnabled() && g->raycastTarget() && g->Raycast(point) &&
                CanvasGroup::AllowsRaycasts(object))
                out.push_back({Ref<Graphic>(g), Ref<SceneObject>(const_cast<SceneObject*>(&object)), sortingOrder});
    const Transform& t = object.transform();
    for (int i = 0; i < t.childCount(); ++i)
        CollectHits(t.GetChild(i).gameObject(), canvas, point, sortingOrder, out);
}

} // namespace

UiEventSystem::UiEventSystem(Engine& engine) : engine_(engine)
{
    engine_.Service<InputSystem>(); // sampling must run before dispatch
    hookId_ = engine_.AddStageHook(
        FrameStage::Input, [this] { Process(); }, InputSystem::kPointerOrder);
}

UiEventSystem::~UiEventSystem()
{
    engine_.RemoveStageHook(hookId_);
}

UiEventSystem* UiEventSystem::Current()
{
    Engine* e = Engine::TryCurrent();
    return e ? &e->Service<UiEventSystem>() : nullptr;
}

// ---- Canvases and layout --------------------------------------------------------------------------------------

void UiEventSystem::RegisterCanvas(Canvas& canvas)
{
    // Erasing an existing entry before appending moves a canvas registered twice to the back
    // without duplicating it. The position matters: RaycastAll uses it to break ties between equal
    // sorting orders.
    std::erase_if(canvases_, [&](const Ref<Canvas>& r) { return !r || r.Get() == &canvas; });
    canvases_.emplace_back(&canvas);
}

void UiEventSystem::UnregisterCanvas(Canvas& canvas)
{
    std::erase_if(canvases_, [&](const Ref<Canvas>& r) { return !r || r.Get() == &canvas; });
}

void UiEventSystem::UpdateLayout()
{
    for (const auto& r : canvases_)
        if (Canvas* c = r.Get(); c && c->isRootCanvas())
            if (auto* rt = c->GetComponent<RectTransform>()) rt->UpdateTree();
}

// ---- Hit testing ----------------------------------------------------------------------------------------------

std::vector<RaycastResult> UiEventSystem::RaycastAll(const Vector2& screenPoint)
{
    struct Entry
    {
        Canvas* canvas;
        size_t order;
        bool overlay; // no event camera: above the camera and world canvases
    };
    std::vector<Entry> sorting;
    for (size_t i = 0; i < canvases_.size(); ++i)
        if (Canvas* c = canvases_[i].Get();
            c && c->isActiveAndEnabled() && c->sortsOnItsOwn() && c->takesScreenPointers())
            sorting.push_back({c, i, c->eventCamera() == nullptr});
    std::stable_sort(sorting.begin(), sorting.end(),
                     [](const Entry& a, const Entry& b)
                     {
                         // Overlay canvases come first whatever their order, then higher orders,
                         // then later registration. Among canvases of the same kind with orders 5,
                         // 5 and 7 at indices 0, 1 and 2, the result is 2, 1, 0.
                         if (a.overlay != b.overlay) return a.overlay;
                         const int oa = a.canvas->effectiveSortingOrder();
                         const int ob = b.canvas->effectiveSortingOrder();
                         return oa != ob ? oa > ob : a.order > b.order;
                     });

    std::vector<RaycastResult> results;
    for (const Entry& e : sorting)
    {
        if (auto* rt = e.canvas->GetComponent<RectTransform>()) rt->ForceUpdate();
        std::vector<RaycastResult> hits;
        CollectHits(e.canvas->gameObject(), *e.canvas, screenPoint, e.canvas->effectiveSortingOrder(), hits);
        results.insert(results.end(), hits.rbegin(), hits.rend());
    }
    return results;
}

SceneObject* UiEventSystem::Raycast(const Vector2& screenPoint)
{
    const auto hits = RaycastAll(screenPoint);
    return hits.empty() ? nullptr : hits.front().object.Get();
}

bool UiEventSystem::IsPointerOverGameObject() const
{
    return std::any_of(pointers_.begin(), pointers_.end(),
                       [](const auto& p) { return static_cast<bool>(p.second.data.pointerEnter); });
}

bool UiEventSystem::IsPointerDown(int pointerId) const
{
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.down;
}

// ---- Selection ------------------------------------------------------------------------------------------------

void UiEventSystem::SetSelected(Selectable* selectable)
{
    Selectable* old = selected_.Get();
    if (old == selectable) return;
    // Stored before any callback, so OnDeselect already sees the new selection. If it selects
    // something else, that nested call wins and the check below skips OnSelect for the control it
    // replaced.
    selected_.Reset(selectable);
    if (old) old->OnDeselect();
    if (selectable && selected_.Get() == selectable) selectable->OnSelect();
}

void UiEventSystem::UpdateSelection(SceneObject* current)
{
    Selectable* next = nullptr;
    // Stops at the nearest enabled Selectable, interactable or not. A press on a non-interactable
    // button inside a selectable panel therefore clears the selection instead of passing it to the
    // panel.
    for (SceneObject* o = current; o && !next; o = o->ParentObject())
        if (auto* s = o->GetComponent<Selectable>(); s && s->isActiveAndEnabled()) next = s;
    SetSelected(next && next->IsInteractable() ? next : nullptr);
}

// ---- Dispatch -------------------------------------------------------------------------------------------------

void UiEventSystem::Process()
{
    UpdateLayout();
    const std::vector<Touch> touches = engine_.Service<InputSystem>().pointers();
    for (const Touch& t : touches)
        ProcessTouch(t);
    if (!commands_.empty())
    {
        // The batch leaves the queue before it runs, so anything a handler schedules meanwhile
        // waits for a later Process call.
        const std::vector<Command> batch = std::move(commands_.front());
        commands_.pop_front();
        for (const Command& c : batch)
            RunCommand(c);
    }
}

void UiEventSystem::ProcessTouch(const Touch& touch)
{
    const bool began = touch.phase == TouchPhase::Began;
    const bool ended = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
    auto it = pointers_.find(touch.fingerId);
    if (it == pointers_.end())
    {
        if (!began) return; // went down before the event system existed
        it = pointers_.emplace(touch.fingerId, PointerState{}).first;
    }
    PointerState& state = it->second;
    PointerEventData& d = state.data;
    d.pointerId = touch.fingerId;
    d.delta = began ? Vector2::zero() : Vector2(touch.position - d.position);
    d.position = touch.position;
    SceneObject* current = Raycast(touch.position);
    d.pointerCurrentRaycast.Reset(current);

    if (began)
        Press(state, current);
    else if (!ended)
    {
        UpdateHover(state, current);
        Drag(state);
    }
    if (ended)
    {
        Release(state, current);
        pointers_.erase(touch.fingerId);
    }
}

void UiEventSystem::Press(PointerState& state, SceneObject* current)
{
    PointerEventData& d = state.data;
    d.eligibleForClick = true;
    d.delta = Vector2::zero();
    d.dragging = false;
    d.useDragThreshold = true;
    d.pressPosition = d.position;
    d.pressEventCamera.Reset(EventCameraOf(current));
    state.down = true;

    UpdateSelection(current);
    UpdateHover(state, current);
    SceneObject* press = GetEventHandler<IPointerDownHandler>(current);
    Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    // With no down handler on the way up, the nearest click handler is taken as the press target,
    // because Release can only click what pointerPress holds.
    if (!press) press = GetEventHandler<IPointerClickHandler>(current);
    d.pointerPress.Reset(press);
    d.rawPointerPress.Reset(current);
    d.pointerDrag.Reset(GetEventHandler<IDragHandler>(current));
}

void UiEventSystem::Release(PointerState& state, SceneObject* current)
{
    PointerEventData& d = state.data;
    SceneObject* press = d.pointerPress.Get();
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    // The click needs the same handler at both ends. Pressing a button and releasing on a plain
    // label inside it still resolves to the button; releasing on a neighbour finds another handler
    // and sends only the up event. Drag clears pointerPress and eligibleForClick when another
    // object takes over, which rules the click out too.
    if (press && d.eligibleForClick && press == GetEventHandler<IPointerClickHandler>(current))
        Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    if (SceneObject* drag = d.pointerDrag.Get(); drag && d.dragging)
        Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    d.eligibleForClick = false;
    d.dragging = false;
    d.pointerPress.Reset();
    d.rawPointerPress.Reset();
    d.pointerDrag.Reset();
    state.down = false;
    UpdateHover(state, nullptr);
}

void UiEventSystem::Drag(PointerState& state)
{
    PointerEventData& d = state.data;
    SceneObject* drag = d.pointerDrag.Get();
    if (!drag || d.delta == Vector2::zero()) return;
    if (!d.dragging)
    {
        const Vector2 moved = d.position - d.pressPosition;
        // Squares are compared to avoid a root. At the threshold of 10, a move of (6, 7) gives 85
        // against 100 and waits, while (6, 8) gives exactly 100 and starts the drag. Distance is
        // taken from the press position, so slow movement adds up over frames.
        if (d.useDragThreshold && moved.sqrMagnitude() < dragThreshold_ * dragThreshold_) return;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        d.dragging = true;
    }
    // When something other than the pressed object drags, the press is given up: it gets its up
    // event now and can no longer click. When both are the same object, the press stays and a
    // click can still follow the drag.
    if (SceneObject* press = d.pointerPress.Get(); press && press != drag)
    {
        Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        d.eligibleForClick = false;
        d.pointerPress.Reset();
        d.rawPointerPress.Reset();
    }
    // Read from the handle again, as the begin or up handlers may have destroyed the drag target.
    Execute<IDragHandler>(d.pointerDrag.Get(), [&](IDragHandler& h) { h.OnDrag(d); });
}

void UiEventSystem::UpdateHover(PointerState& state, SceneObject* current)
{
    PointerEventData& d = state.data;
    SceneObject* previous = d.pointerEnter.Get();
    if (!current || !previous)
    {
        // With nothing under the pointer now, or the earlier object gone, there is no pair to
        // compare, so all recorded hovers end. The list is emptied before the calls, and clear
        // gives the moved-from vector a known state.
        const auto hovered = std::move(state.hovered);
        state.hovered.clear();
        for (const auto& r : hovered)
            Execute<IPointerExitHandler>(r.Get(), [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
        previous = nullptr;
        if (!current)
        {
            d.pointerEnter.Reset();
            return;
        }
    }
    if (previous == current) return;
    // Shared ancestors stay hovered without events. Moving from button A to button B in one panel
    // exits A and enters B, while the panel gets neither. With no previous object root is null, so
    // the whole chain up from current is entered.
    SceneObject* root = CommonAncestor(previous, current);
    for (SceneObject* o = previous; o && o != root; o = o->ParentObject())
    {
        Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
        std::erase_if(state.hovered, [o](const Ref<SceneObject>& r) { return !r || r.Get() == o; });
    }
    d.pointerEnter.Reset(current);
    for (SceneObject* o = current; o && o != root; o = o->ParentObject())
    {
        Execute<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
        state.hovered.emplace_back(o);
    }
}

// ---- Named objects --------------------------------------------------------------------------------------------

void UiEventSystem::Schedule(Command command)
{
    // After the last queued command of the same pointer, so a press and its release land in different frames.
    size_t at = 0;
    for (size_t i = commands_.size(); i-- > 0;)
        if (std::any_of(commands_[i].begin(), commands_[i].end(),
                        [&](const Command& c) { return c.pointerId == command.pointerId; }))
        {
            at = i + 1;
            break;
        }
    // Here at is no more than one past the last batch. Tapping twice with one pointer on an empty
    // queue fills batches 0 to 3 with press, release, press, release; a tap by another pointer
    // then goes into 0 and 1.
    while (commands_.size() <= at)
        commands_.emplace_back();
    commands_[at].push_back(std::move(command));
}

void UiEventSystem::PressObject(SceneObject& target, int pointerId)
{
    Schedule({true, pointerId, Ref<SceneObject>(target)});
}

void UiEventSystem::ReleaseObject(int pointerId)
{
    Schedule({false, pointerId, {}});
}

void UiEventSystem::TapObject(SceneObject& target, int pointerId)
{
    PressObject(target, pointerId);
    ReleaseObject(pointerId);
}

void UiEventSystem::RunCommand(const Command& command)
{
    if (command.press)
    {
        SceneObject* target = command.target.Get();
        if (!target || !target->activeInHierarchy())
        {
            Log::Warningf("UI: a press on {} was dropped: the object is {}",
                          target ? "'" + target->name() + "'" : "an object", target ? "inactive" : "gone");
            return;
        }
        // A pointer already held is released first, so its old target gets its up event. That
        // release also erases the map entry, and the lookup below starts from a fresh state.
        if (IsPointerDown(command.pointerId)) RunCommand({false, command.pointerId, {}});
        PointerState& state = pointers_[command.pointerId];
        state.data.pointerId = command.pointerId;
        state.data.position = ScreenCentre(*target);
        state.data.pointerCurrentRaycast.Reset(target);
        // Kept for the release, which passes it to Release as the object under the pointer, so the
        // click check works without a hit test. If the object has gone by then, the handle gives
        // null and no click is sent.
        state.forcedTarget.Reset(target);
        Press(state, target);
        return;
    }
    auto it = pointers_.find(command.pointerId);
    if (it == pointers_.end() || !it->second.down)
    {
        Log::Warningf("UI: release of pointer {} without a press", command.pointerId);
        return;
    }
    Release(it->second, it->second.forcedTarget.Get());
    pointers_.erase(it);
}

} // namespace engine
