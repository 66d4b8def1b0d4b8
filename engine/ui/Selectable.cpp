/*
 * Tracks the pointer and selection state of a control. Pointer events only set or clear flags;
 * whether the control may react is worked out on each query from its own flag, its active state
 * and the canvas groups.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiEventSystem.h"

namespace engine
{

bool Selectable::IsInteractable() const
{
    return interactable_ && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

void Selectable::OnPointerDown(PointerEventData&)
{
    // Recorded even while not interactable, since IsPressed adds that check itself.
    pointerDown_ = true;
}
void Selectable::OnPointerUp(PointerEventData&)
{
    pointerDown_ = false;
}
void Selectable::OnPointerEnter(PointerEventData&)
{
    pointerInside_ = true;
}
void Selectable::OnPointerExit(PointerEventData&)
{
    pointerInside_ = false;
}

void Selectable::OnDisable()
{
    // Cleared so that a press or hover does not carry over to the next enable.
    pointerDown_ = false;
    pointerInside_ = false;
    if (selected_)
        if (Engine* e = Engine::TryCurrent())
            if (auto* system = e->FindService<UiEventSystem>(); system && system->selected() == this)
                system->SetSelected(nullptr);
    // Also covers the case where no engine or event system is there to deselect it.
    selected_ = false;
}

template <> struct FieldAccess<Selectable>
{
    static constexpr auto interactable = &Selectable::interactable_;
};

ZK_REFLECT(Selectable, Behaviour).field("interactable", FieldAccess<Selectable>::interactable);

} // namespace engine
