/*
 * Moves a button with the pointer inside a rectangle and opens a panel on a tap. isDrag is set by
 * OnBeginDrag and cleared by OnEndDrag, so a click delivered while the drag is still in progress
 * does not open the panel.
 */
#ifndef ZK_RELEASE
#include "game/TarnLib/Debug/DragNetBtn.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransformUtility.h"

#include <algorithm>

namespace Tarn_Library::Debug
{

float DragNetBtn::ClampInside(float v, float lo, float hi)
{
    return std::min(std::max(v, lo), hi);
}

void DragNetBtn::Awake()
{
    Admit();
}

void DragNetBtn::OnBeginDrag(engine::PointerEventData& /*eventData*/)
{
    if (!admitted()) return;
    isDrag = true;
}

void DragNetBtn::OnDrag(engine::PointerEventData& eventData)
{
    if (!admitted()) return;
    const engine::RectTransform* area = dragArea.Get();
    engine::RectTransform* button = rectTransform.Get();
    if (area == nullptr || button == nullptr) return;
    engine::Vector2 local;
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, eventData.position,
                                                                          eventData.pressEventCamera.Get(), local))
        return;
    // Half the free room on each side of the centre: an area 1000 wide and a button 200 wide give
    // 400, so x stays within -400 to 400.
    const float halfX = (area->width() - button->width()) / 2;
    const float halfY = (area->height() - button->height()) / 2;
    button->SetAnchoredPosition({ClampInside(local.x, -halfX, halfX), ClampInside(local.y, -halfY, halfY)});
}

void DragNetBtn::OnEndDrag(engine::PointerEventData& /*eventData*/)
{
    if (!admitted()) return;
    engine::RectTransform* button = rectTransform.Get();
    // Only y changes: with an area 1800 high and a button 200 high it becomes 900 - 100 = 800.
    if (const engine::RectTransform* area = dragArea.Get(); area != nullptr && button != nullptr)
        button->SetAnchoredPosition({button->anchoredPosition().x, area->height() / 2 - button->height() / 2});
    // Cleared even when a rectangle is missing, since a flag left on would block later taps.
    isDrag = false;
}

void DragNetBtn::OnPointerClick(engine::PointerEventData& /*eventData*/)
{
    if (!admitted() || isDrag) return;
    if (engine::SceneObject* panel = debugPanel.Get()) panel->SetActive(true);
}

ZK_REFLECT(DragNetBtn, engine::Behaviour)
    .fullName("Tarn_Library.Debug.DragNetBtn")
    .field("rectTransform", &DragNetBtn::rectTransform)
    .field("dragArea", &DragNetBtn::dragArea)
    .field("debugPanel", &DragNetBtn::debugPanel)
    .field("isDrag", &DragNetBtn::isDrag);

} // namespace Tarn_Library::Debug
#endif
