/*
 * Keeps a list of event types with callbacks, runs those matching a raised type in list order, and
 * converts the list to and from JSON. A type may be loaded by name or number, both checked against
 * kTypes. The deque codec goes through a vector to reuse that type's codec.
 */
#include "engine/ui/EventTrigger.h"

#include "engine/core/Reflection.h"

#include <array>
#include <utility>

namespace engine
{

namespace
{

// Name lookup, number checks and printing all use this table, so a type left out of it cannot be
// loaded and prints as "?".
constexpr std::array<std::pair<EventTriggerType, std::string_view>, 8> kTypes = {{
    {EventTriggerType::PointerEnter, "PointerEnter"},
    {EventTriggerType::PointerExit, "PointerExit"},
    {EventTriggerType::PointerDown, "PointerDown"},
    {EventTriggerType::PointerUp, "PointerUp"},
    {EventTriggerType::PointerClick, "PointerClick"},
    {EventTriggerType::Drag, "Drag"},
    {EventTriggerType::BeginDrag, "BeginDrag"},
    {EventTriggerType::EndDrag, "EndDrag"},
}};

} // namespace

std::optional<EventTriggerType> EventTriggerEntry::TypeFromName(std::string_view name)
{
    for (const auto& [type, text] : kTypes)
        if (text == name) return type;
    return std::nullopt;
}

std::string_view EventTriggerEntry::TypeName(EventTriggerType type)
{
    for (const auto& [t, text] : kTypes)
        if (t == type) return text;
    return "?";
}

EditorEvent<>& EventTrigger::Add(EventTriggerType type)
{
    triggers.push_back({type, {}});
    // A deque keeps references to its elements valid when more are pushed at the end, so this one
    // survives later Add calls.
    return triggers.back().callback;
}

void EventTrigger::Raise(EventTriggerType type)
{
    // Indexed, with the size read each turn, because a callback may call Add, which invalidates
    // deque iterators. A matching entry added that way runs in the same Raise.
    for (size_t i = 0; i < triggers.size(); ++i)
        if (triggers[i].eventID == type) triggers[i].callback.Invoke();
}

bool FieldCodec<EventTriggerType>::Read(EventTriggerType& v, const nlohmann::json& j, ReadContext& ctx)
{
    if (j.is_string())
    {
        if (const auto type = EventTriggerEntry::TypeFromName(j.get<std::string>()))
        {
            v = *type;
            return true;
        }
        ctx.Error("unknown event type '" + j.get<std::string>() + "'");
        return false;
    }
    // A float such as 4.0 does not count as an integer in the JSON library and ends in the last
    // error below.
    if (j.is_number_integer())
    {
        const auto n = j.get<int64_t>();
        for (const auto& [type, text] : kTypes)
            if (static_cast<int64_t>(type) == n)
            {
                v = type;
                return true;
            }
        ctx.Error("unknown event type " + std::to_string(n));
        return false;
    }
    ctx.Error(std::string("expected an event type name or number, got ") + j.type_name());
    return false;
}

bool FieldCodec<std::deque<EventTriggerEntry>>::Read(std::deque<EventTriggerEntry>& v, const nlohmann::json& j,
                                                     ReadContext& ctx)
{
    // Filled aside first, so a failed read leaves v as it was.
    std::vector<EventTriggerEntry> list;
    if (!FieldCodec<std::vector<EventTriggerEntry>>::Read(list, j, ctx)) return false;
    v.assign(list.begin(), list.end());
    return true;
}

nlohmann::json FieldCodec<std::deque<EventTriggerEntry>>::Write(const std::deque<EventTriggerEntry>& v)
{
    return FieldCodec<std::vector<EventTriggerEntry>>::Write({v.begin(), v.end()});
}

void FieldCodec<std::deque<EventTriggerEntry>>::Remap(std::deque<EventTriggerEntry>& v, const RefRemapper& r)
{
    for (auto& e : v)
        FieldCodec<EventTriggerEntry>::Remap(e, r);
}

ZK_REFLECT(EventTriggerEntry)
    .field("eventID", &EventTriggerEntry::eventID)
    .field("callback", &EventTriggerEntry::callback);
ZK_REFLECT(EventTrigger, Behaviour).field("triggers", &EventTrigger::triggers);

} // namespace engine
