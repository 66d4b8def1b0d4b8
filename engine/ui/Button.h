#pragma once
// A push button: a click (down and up on it, no drag between) raises onClick while it is interactable.

#include "engine/core/EditorEvent.h"
#include "engine/ui/Selectable.h"

namespace engine
{

class Button final : public Selectable, public IPointerClickHandler
{
public:
    // Bound in data ("onClick") and by runtime listeners.
    EditorEvent<> onClick;

    void OnPointerClick(PointerEventData& eventData) override;
};

} // namespace engine
