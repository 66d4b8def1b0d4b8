/*
 * Resolves, loads, saves and remaps the data bindings of an editor event. ReadBindings builds them
 * from JSON, CallBinding finds the receiver anew on each raise and calls the method by its
 * registered name, and WriteBindings produces the form that ReadBindings accepts. Targets are weak
 * references, so a binding can outlive its target and then calls nothing.
 */
#include "engine/core/EditorEvent.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"

namespace engine
{
namespace detail
{

bool CallBinding(const EditorBinding& binding, const std::any* dynamicArg)
{
    Object* target = binding.target.Get();
    if (!target)
        return false;
    // A constant from the data wins over the argument the event was raised with.
    const std::any* arg = binding.constant.has_value() ? &binding.constant : dynamicArg;
    if (binding.component.empty() || binding.component == "GameObject")
        return Registry::CallMethod(*target, binding.method, arg);

    // A component target stands for its whole object here, so the wanted type may also be found on
    // a sibling component.
    SceneObject* object = dynamic_cast<SceneObject*>(target);
    if (!object)
        if (auto* c = dynamic_cast<Component*>(target))
            object = &c->gameObject();
    const TypeInfo* wanted = Registry::Find(binding.component);
    if (!object || !wanted)
        return false;
    // The target itself is tried before its siblings; with two components of one type, the search
    // below could pick the wrong one.
    if (auto* c = dynamic_cast<Component*>(target); c && c->typeInfo() && c->typeInfo()->IsA(*wanted))
        return Registry::CallMethod(*c, binding.method, arg);
    for (const auto& c : object->components())
        if (const TypeInfo* t = c->typeInfo(); t && t->IsA(*wanted))
            return Registry::CallMethod(*c, binding.method, arg);
    return false;
}

// Replaces out only when the list itself is well formed; a bad entry is reported and skipped while
// the others still load.
bool ReadBindings(std::vector<EditorBinding>& out, const nlohmann::json& j, ReadContext& ctx)
{
    const nlohmann::json* calls = &j;
    if (j.is_object())
    {
        auto it = j.find("calls");
        if (it == j.end())
        {
            ctx.Error("an event needs \"calls\"");
            return false;
        }
        calls = &*it;
    }
    if (!calls->is_array())
    {
        ctx.Error("expected a list of event calls");
        return false;
    }
    std::vector<EditorBinding> bindings;
    for (const auto& call : *calls)
    {
        if (!call.is_object() || !call.contains("method") || !call["method"].is_string())
        {
            ctx.Error("an event call needs \"target\" and \"method\"");
            continue;
        }
        EditorBinding b;
        b.method = call["method"].get<std::string>();
        if (auto it = call.find("component"); it != call.end() && it->is_string())
            b.component = it->get<std::string>();
        // A missing or null target is accepted and leaves the reference empty, so CallBinding
        // returns false for it.
        if (auto it = call.find("target"); it != call.end() && !it->is_null())
        {
            Object* target = ctx.ResolveReference(*it);
            if (!target)
            {
                ctx.Error("dangling event target " + it->dump());
                continue;
            }
            b.target.Reset(target);
        }
        if (auto it = call.find("arg"); it != call.end())
        {
            // Integers are tested before numbers because is_number() is true for both: 3 becomes
            // an int, 3.0 a float. Null, arrays and objects leave the constant empty, so the
            // event's own argument is passed.
            if (it->is_boolean())
                b.constant = it->get<bool>();
            else if (it->is_number_integer())
                b.constant = static_cast<int>(it->get<int64_t>());
            else if (it->is_number())
                b.constant = it->get<float>();
            else if (it->is_string())
                b.constant = it->get<std::string>();
        }
        bindings.push_back(std::move(b));
    }
    out = std::move(bindings);
    return true;
}

nlohmann::json WriteBindings(const std::vector<EditorBinding>& bindings)
{
    auto out = nlohmann::json::array();
    for (const auto& b : bindings)
    {
        nlohmann::json call{{"method", b.method}};
        if (!b.component.empty())
            call["component"] = b.component;
        if (auto* t = b.target.Get())
            call["target"] = t->instanceId();
        // The pointer form of any_cast gives null on a type mismatch, so an empty constant writes
        // no "arg".
        if (auto* v = std::any_cast<bool>(&b.constant))
            call["arg"] = *v;
        else if (auto* i = std::any_cast<int>(&b.constant))
            call["arg"] = *i;
        else if (auto* f = std::any_cast<float>(&b.constant))
            call["arg"] = *f;
        else if (auto* s = std::any_cast<std::string>(&b.constant))
            call["arg"] = *s;
        out.push_back(std::move(call));
    }
    return out;
}

void RemapBindings(std::vector<EditorBinding>& bindings, const RefRemapper& remap)
{
    for (auto& b : bindings)
        if (Object* t = b.target.Get())
            b.target.Reset(remap.Map(t));
}

} // namespace detail
} // namespace engine
