/*
 * Passes a click on to the onClick listeners, but only while IsInteractable agrees.
 */
#include "engine/ui/Button.h"

#include "engine/core/Reflection.h"

namespace engine
{

void Button::OnPointerClick(PointerEventData&)
{
    if (!IsInteractable()) return;
    onClick.Invoke();
}

ZK_REFLECT(Button, Selectable).field("onClick", &Button::onClick);

} // namespace engine
