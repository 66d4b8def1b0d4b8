#pragma once
// Base of the UI controls: the interactable flag and the pointer state. A control takes part only while its own
// flag and every canvas group above it allow interaction.

#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

namespace engine
{

template <class T> struct FieldAccess;

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler
{
public:
    bool interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    // Own flag, the canvas groups above, active and enabled.
    bool IsInteractable() const;
    // A pointer went down on it and is still down, while interactable.
    bool IsPressed() const { return pointerDown_ && IsInteractable(); }
    bool isPointerInside() const { return pointerInside_; }
    // The event system's current selection is this control.
    bool isSelected() const { return selected_; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    // Selection changes, from the event system (a press on a control selects it; a press elsewhere deselects).
    virtual void OnSelect() { selected_ = true; }
    virtual void OnDeselect() { selected_ = false; }

protected:
    Selectable() = default;
    void OnDisable() override;

private:
    friend struct FieldAccess<Selectable>;
    bool interactable_ = true;
    bool pointerDown_ = false;
    bool pointerInside_ = false;
    bool selected_ = false;
};

} // namespace engine
