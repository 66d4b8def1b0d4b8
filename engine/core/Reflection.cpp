/*
 * Holds the process-wide table of registered types and answers lookups by C++ type or by name.
 * Registration fills it through Add, and later searches walk from a type to its bases. A base is
 * stored as a type index and looked up at each step, so a derived class may register before its
 * base. Unknown types and names give null or false, and nothing here takes a lock.
 */
#include "engine/core/Reflection.h"

#include <map>
#include <set>
#include <unordered_map>

namespace engine
{
namespace
{

// byType owns each TypeInfo on the heap, so the raw pointers in the other containers stay valid
// when the map rehashes.
struct RegistryState
{
    std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> byType;
    std::map<std::string, TypeInfo*, std::less<>> byName;
    std::vector<TypeInfo*> order;
    std::set<std::string, std::less<>> debugOnly;
};

RegistryState& State()
{
    // Created on first call because registrations run from static initializers in other files,
    // whose order is not fixed.
    static RegistryState state;
    return state;
}

thread_local WriteContext* currentWriter = nullptr;

} // namespace

Object* ReadContext::ResolveName(std::type_index type, std::string_view name)
{
    const TypeInfo* info = Registry::Find(type);
    return info && info->loadByName ? info->loadByName(name) : nullptr;
}

WriteContext* WriteContext::Current()
{
    return currentWriter;
}

void WriteContext::SetCurrent(WriteContext* context)
{
    currentWriter = context;
}

void Registry::DeclareDebugOnly(std::string name)
{
    State().debugOnly.insert(std::move(name));
}

bool Registry::IsLeftOut(std::string_view name)
{
    const auto& s = State();
    // A registered name wins over its debug-only declaration, so the answer changes with the
    // build, not with which of the two ran first.
    return s.debugOnly.find(name) != s.debugOnly.end() && s.byName.find(name) == s.byName.end();
}

TypeInfo& Registry::Add(std::type_index type, std::string name)
{
    auto& s = State();
    auto it = s.byType.find(type);
    TypeInfo* info;
    // Adding a known type again reuses its TypeInfo and just adds an alias; the full name gets in
    // this way, and name_ keeps the first name.
    if (it == s.byType.end())
    {
        auto made = std::make_unique<TypeInfo>();
        made->type_ = type;
        made->name_ = name;
        info = made.get();
        s.byType.emplace(type, std::move(made));
        s.order.push_back(info);
    }
    else
        info = it->second.get();
    // If two types use one name, the later registration takes it, while both stay reachable by
    // type.
    s.byName[name] = info;
    return *info;
}

const TypeInfo* Registry::Find(std::string_view name)
{
    auto& s = State();
    auto it = s.byName.find(name);
    return it == s.byName.end() ? nullptr : it->second;
}

const TypeInfo* Registry::Find(std::type_index type)
{
    auto& s = State();
    auto it = s.byType.find(type);
    return it == s.byType.end() ? nullptr : it->second.get();
}

std::vector<const TypeInfo*> Registry::All()
{
    auto& s = State();
    return {s.order.begin(), s.order.end()};
}

bool Registry::CallMethod(Object& target, std::string_view method, const std::any* arg)
{
    const TypeInfo* type = Of(target);
    const MethodInfo* m = type ? type->FindMethod(method) : nullptr;
    if (!m || !m->self)
        return false;
    // The method may come from a base class, so the object is cast to the class that registered
    // it. The call casts this void pointer back to that class, and another address would be
    // invalid.
    void* self = m->self(&target);
    if (!self)
        return false;
    m->call(self, arg);
    return true;
}

const TypeInfo* TypeInfo::base() const
{
    // An unregistered base also gives null, which ends the walk there and hides any registered
    // classes above it.
    return baseType_ == typeid(void) ? nullptr : Registry::Find(baseType_);
}

const FieldInfo* TypeInfo::FindField(std::string_view name) const
{
    // Starts at the most derived class, so its field hides a base field of the same name.
    for (const TypeInfo* t = this; t; t = t->base())
        for (const auto& f : t->fields_)
            if (f.name == name)
                return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view name) const
{
    for (const TypeInfo* t = this; t; t = t->base())
        for (const auto& m : t->methods_)
            if (m.name == name)
                return &m;
    return nullptr;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const
{
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t; t = t->base())
        chain.push_back(t);
    std::vector<const FieldInfo*> out;
    // The chain was collected from derived to base, so it is read backwards. A name declared at
    // both levels appears twice.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const auto& f : (*it)->fields_)
            out.push_back(&f);
    return out;
}

bool TypeInfo::IsA(const TypeInfo& other) const
{
    for (const TypeInfo* t = this; t; t = t->base())
        if (t == &other)
            return true;
    return false;
}

} // namespace engine
