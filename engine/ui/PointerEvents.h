#pragma once
// Pointer events and the interfaces a behaviour implements to receive them:
//
//   class DragHandle : public engine::Behaviour, public engine::IDragHandler
//   {
//       void OnDrag(engine::PointerEventData& e) override { ... e.delta ... }
//   };
//
// An event goes to the object the pointer is over, or, when that object has no enabled behaviour for it, to the
// nearest ancestor that has one (enter and exit go to each object entered or left). Positions are screen pixels
// from the bottom-left.

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine
{

class Camera;
class SceneObject;

struct PointerEventData
{
    int pointerId = 0;                      // a finger id, Touch::kMouseFingerId, or a scripted pointer
    Vector2 position;                       // now
    Vector2 delta;                          // since the last event of this pointer
    Vector2 pressPosition;                  // where it went down
    Ref<SceneObject> pointerEnter;          // the object it is over
    Ref<SceneObject> pointerPress;          // the object that took the press (receives up and click)
    Ref<SceneObject> rawPointerPress;       // the object hit at the press
    Ref<SceneObject> pointerDrag;           // the object being dragged
    Ref<SceneObject> pointerCurrentRaycast; // the topmost target under the pointer now
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    // The event camera of the canvas that took the press; none on overlay canvases.
    Ref<Camera> pressEventCamera;
};

class IPointerEnterHandler
{
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};

class IPointerExitHandler
{
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};

class IPointerDownHandler
{
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

class IPointerUpHandler
{
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

// Up over the object that took the press. A drag of another object cancels the press; a drag of the pressed
// object itself does not, and the click then comes before the end of the drag.
class IPointerClickHandler
{
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

class IBeginDragHandler
{
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};

class IDragHandler
{
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};

class IEndDragHandler
{
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

} // namespace engine
