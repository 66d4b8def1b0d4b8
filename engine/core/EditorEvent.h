#pragma once
// A callback list bound in data to (object, component, method[, constant]) plus runtime listeners.
// Data bindings run first, in order, then the runtime listeners; dead targets are skipped.

#include "engine/core/Event.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Object.h"

#include <any>
#include <string>
#include <vector>

namespace engine
{

struct EditorBinding
{
    Ref<Object> target;    // a scene object or a component
    std::string component; // registered class name on the target object; empty = the object itself
    std::string method;    // registered method name
    std::any constant;     // the argument given in data, if any
};

namespace detail
{
// Calls one binding with the event's argument (or its constant); false when the target or method is missing.
bool CallBinding(const EditorBinding& binding, const std::any* dynamicArg);
bool ReadBindings(std::vector<EditorBinding>& out, const nlohmann::json& j, ReadContext& ctx);
nlohmann::json WriteBindings(const std::vector<EditorBinding>& bindings);
void RemapBindings(std::vector<EditorBinding>& bindings, const RefRemapper& remap);
} // namespace detail

template <class... Args> class EditorEvent
{
    static_assert(sizeof...(Args) <= 1, "editor events carry at most one argument");

public:
    EditorEvent() = default;
    // Copies carry the data bindings, not the runtime listeners.
    EditorEvent(const EditorEvent& other) : bindings(other.bindings) {}
    EditorEvent& operator=(const EditorEvent& other)
    {
        bindings = other.bindings;
        return *this;
    }
    // Moves carry both (containers of events may grow).
    EditorEvent(EditorEvent&&) noexcept = default;
    EditorEvent& operator=(EditorEvent&&) noexcept = default;

    std::vector<EditorBinding> bindings;

    EventToken AddListener(std::function<void(Args...)> fn) { return listeners_.Add(std::move(fn)); }
    EventToken AddListener(const Object& owner, std::function<void(Args...)> fn)
    {
        return listeners_.Add(owner, std::move(fn));
    }
    void RemoveListener(EventToken token) { listeners_.Remove(token); }
    void RemoveAllListeners() { listeners_.Clear(); }

    void Invoke(Args... args) { Snapshot()(args...); }

    // A raise of today's bindings and listeners to run later: what a copy of the event would not carry.
    std::function<void(Args...)> Snapshot() const
    {
        return [bindings = bindings, listeners = listeners_.Snapshot()](Args... args)
        {
            for (const auto& b : bindings)
            {
                if constexpr (sizeof...(Args) == 1)
                {
                    const std::any arg(args...);
                    detail::CallBinding(b, &arg);
                }
                else
                    detail::CallBinding(b, nullptr);
            }
            listeners(args...);
        };
    }

    int GetPersistentEventCount() const { return static_cast<int>(bindings.size()); }
    Object* GetPersistentTarget(int i) const { return bindings.at(static_cast<size_t>(i)).target.Get(); }
    const std::string& GetPersistentMethodName(int i) const { return bindings.at(static_cast<size_t>(i)).method; }
    size_t listenerCount() const { return listeners_.Count(); }

private:
    Event<Args...> listeners_;
};

// Data form: [{"target": <reference>, "component": "Type", "method": "Name", "arg": <constant>}, ...]
// or {"calls": [...]}.
template <class... Args> struct FieldCodec<EditorEvent<Args...>>
{
    static bool Read(EditorEvent<Args...>& e, const nlohmann::json& j, ReadContext& ctx)
    {
        return detail::ReadBindings(e.bindings, j, ctx);
    }
    static nlohmann::json Write(const EditorEvent<Args...>& e) { return detail::WriteBindings(e.bindings); }
    static void Remap(EditorEvent<Args...>& e, const RefRemapper& r) { detail::RemapBindings(e.bindings, r); }
};

} // namespace engine
