/*
 * Awake looks up the rect and its canvas once, and each drag event then shifts the rect by the
 * scaled pointer movement.
 */
#include "game/TarnLib/Common/UIDragHandler.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Tarn_Library::Common
{

void UIDragHandler::Awake()
{
    rectTransform = GetComponent<engine::RectTransform>();
    canvas = GetComponentInParent<engine::Canvas>(true);
}

void UIDragHandler::OnDrag(engine::PointerEventData& eventData)
{
    if (!canvas || !rectTransform) return;
    const float scale = canvas->scaleFactor();
    // Keeps the division below from a zero scale.
    if (scale <= 0) return;
    // At scale 1.5 a movement of 30 pixels shifts the rect by 20 units.
    rectTransform->SetAnchoredPosition(rectTransform->anchoredPosition() + eventData.delta / scale);
}

ZK_REFLECT(UIDragHandler, engine::Behaviour).fullName("Tarn_Library.Common.UIDragHandler");

} // namespace Tarn_Library::Common
