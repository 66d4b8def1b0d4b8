#pragma once
// Lets the user drag its rect: each drag event moves the anchored position by the pointer's movement in canvas
// units. Without a canvas among its ancestors it ignores drags.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"

namespace engine
{
class Canvas;
class RectTransform;
} // namespace engine

namespace Tarn_Library::Common
{

class UIDragHandler : public engine::Behaviour,
                      public engine::IPointerDownHandler,
                      public engine::IBeginDragHandler,
                      public engine::IDragHandler,
                      public engine::IEndDragHandler
{
public:
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Ref<engine::Canvas> canvas;

    void Awake() override;
    void OnPointerDown(engine::PointerEventData& /*eventData*/) override {}
    void OnBeginDrag(engine::PointerEventData& /*eventData*/) override {}
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& /*eventData*/) override {}
};

} // namespace Tarn_Library::Common
