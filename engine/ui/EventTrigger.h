#pragma once
// Pointer events bound in data: a list of (event type, editor event) entries; each pointer event of the object
// raises every entry of its type, in order. In data:
//   "triggers": [{"eventID": "PointerDown", "callback": [{"target": ..., "method": "OnButtonDown"}]}, ...]
// eventID is the type's name or its number.

#include "engine/core/Component.h"
#include "engine/core/EditorEvent.h"
#include "engine/ui/PointerEvents.h"

#include <deque>
#include <optional>
#include <string_view>

namespace engine
{

enum class EventTriggerType
{
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    BeginDrag = 13,
    EndDrag = 14,
};

struct EventTriggerEntry
{
    EventTriggerType eventID = EventTriggerType::PointerClick;
    EditorEvent<> callback;

    static std::optional<EventTriggerType> TypeFromName(std::string_view name);
    static std::string_view TypeName(EventTriggerType type);
};

class EventTrigger final : public Behaviour,
                           public IPointerEnterHandler,
                           public IPointerExitHandler,
                           public IPointerDownHandler,
                           public IPointerUpHandler,
                           public IPointerClickHandler,
                           public IBeginDragHandler,
                           public IDragHandler,
                           public IEndDragHandler
{
public:
    // A deque: adding entries never moves the others (a moved editor event would lose its runtime listeners).
    std::deque<EventTriggerEntry> triggers;

    // Adds an entry and returns its event for runtime listeners.
    EditorEvent<>& Add(EventTriggerType type);

    void OnPointerEnter(PointerEventData&) override { Raise(EventTriggerType::PointerEnter); }
    void OnPointerExit(PointerEventData&) override { Raise(EventTriggerType::PointerExit); }
    void OnPointerDown(PointerEventData&) override { Raise(EventTriggerType::PointerDown); }
    void OnPointerUp(PointerEventData&) override { Raise(EventTriggerType::PointerUp); }
    void OnPointerClick(PointerEventData&) override { Raise(EventTriggerType::PointerClick); }
    void OnBeginDrag(PointerEventData&) override { Raise(EventTriggerType::BeginDrag); }
    void OnDrag(PointerEventData&) override { Raise(EventTriggerType::Drag); }
    void OnEndDrag(PointerEventData&) override { Raise(EventTriggerType::EndDrag); }

private:
    void Raise(EventTriggerType type);
};

// The entries read and write as a list.
template <> struct FieldCodec<std::deque<EventTriggerEntry>>
{
    static bool Read(std::deque<EventTriggerEntry>& v, const nlohmann::json& j, ReadContext& ctx);
    static nlohmann::json Write(const std::deque<EventTriggerEntry>& v);
    static void Remap(std::deque<EventTriggerEntry>& v, const RefRemapper& r);
};

// eventID reads a name ("PointerDown") or a number; an unknown one is an error.
template <> struct FieldCodec<EventTriggerType>
{
    static bool Read(EventTriggerType& v, const nlohmann::json& j, ReadContext& ctx);
    static nlohmann::json Write(const EventTriggerType& v) { return std::string(EventTriggerEntry::TypeName(v)); }
    static void Remap(EventTriggerType&, const RefRemapper&) {}
};

} // namespace engine
