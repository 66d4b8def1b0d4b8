#pragma once
// The overlay's floating button: dragged anywhere inside its drag area, it snaps to the area's top edge at the x
// where it was let go; a tap (no drag in progress) opens the panel. The button sits under the drag area with its
// anchors at the area's centre, so its anchored position is a point of the area's own space.

#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "game/TarnLib/Debug/DebugBehaviour.h"

namespace Tarn_Library::Debug
{

class DragNetBtn : public DebugBehaviour,
                   public engine::IBeginDragHandler,
                   public engine::IDragHandler,
                   public engine::IEndDragHandler,
                   public engine::IPointerClickHandler
{
public:
    engine::Ref<engine::RectTransform> rectTransform; // the button's own rectangle
    engine::Ref<engine::RectTransform> dragArea;      // the rectangle it may move in
    engine::Ref<engine::SceneObject> debugPanel;      // the panel it opens
    bool isDrag = false;

    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;

    // Clamp that stays defined when the button is larger than its area (lo > hi): max first, then min, so the
    // result is hi.
    static float ClampInside(float v, float lo, float hi);

    void Awake() override;
};

} // namespace Tarn_Library::Debug
