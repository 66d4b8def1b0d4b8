#pragma once
// The reflection registry: every component, settings asset and data record registers under its own name with
// its editor fields and its callable methods, next to the class:
//
//   ZK_REFLECT(Spinner, engine::Behaviour)
//       .field("speed", &Spinner::speed)
//       .method("Reverse", &Spinner::Reverse)
//       .executionOrder(-100);
//
// Fields are read from and written to data through FieldCodec<V> (see FieldCodec.h); methods are called by name
// from Invoke, SendMessage, clip events and editor events.

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Object.h"

#include <any>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine
{

class Component;
class SceneObject;

enum class TypeKind
{
    Component, // attached to scene objects
    Asset,     // settings asset loaded by name
    Record,    // plain data record (nested fields, JSON records)
    Other,     // registered for methods only (SceneObject)
};

struct FieldInfo
{
    std::string name;
    std::type_index valueType = typeid(void);
    // Reads the field from data; false (with ctx.Error called) leaves the field at its current value.
    std::function<bool(void* object, const nlohmann::json& value, ReadContext& ctx)> read;
    std::function<nlohmann::json(const void* object)> write;
    std::function<void(void* dst, const void* src)> copy;
    // Re-points references into a copied tree at the copy (Instantiate).
    std::function<void(void* object, const RefRemapper& remap)> remap;
    // The declaring class's address inside an engine object (null for records, whose address is used as is).
    std::function<void*(Object*)> self;
};

struct MethodInfo
{
    std::string name;
    int arity = 0;                  // 0 or 1
    std::type_index argType = typeid(void);
    // Calls on `target`; `arg` is the one argument for arity 1 (converted where it can be), else ignored.
    std::function<void(void* target, const std::any* arg)> call;
    // The declaring class's address inside an engine object (null for records).
    std::function<void*(Object*)> self;
};

class TypeInfo
{
public:
    const std::string& name() const { return name_; }         // short class name
    const std::string& fullName() const { return fullName_; } // with namespace
    TypeKind kind() const { return kind_; }
    const TypeInfo* base() const;
    std::type_index type() const { return type_; }
    int executionOrder() const { return executionOrder_; }
    const std::vector<FieldInfo>& ownFields() const { return fields_; }

    // Field or method by name, searching base classes too.
    const FieldInfo* FindField(std::string_view name) const;
    const MethodInfo* FindMethod(std::string_view name) const;
    bool HasPublicMethod(std::string_view name) const { return FindMethod(name) != nullptr; }
    // Every field, base classes first.
    std::vector<const FieldInfo*> AllFields() const;
    bool IsA(const TypeInfo& other) const;

    // Makes a new instance (components: not yet attached). Records: value-initialised.
    std::function<std::unique_ptr<Object>()> createObject;  // components and assets
    std::function<std::shared_ptr<void>()> createRecord;    // records
    // Casts an Object* of this type to void* at the class's own address (for field access).
    std::function<void*(Object*)> fromObject;
    // Types that data names by text (clips): the object of a name (none when it does not load) and the name of
    // an object. Both empty for every other type.
    std::function<Object*(std::string_view)> loadByName;
    std::function<std::string(const Object&)> nameOf;

private:
    template <class T, class B> friend class TypeBuilder;
    friend class Registry;
    std::string name_, fullName_;
    TypeKind kind_ = TypeKind::Other;
    std::type_index type_ = typeid(void);
    std::type_index baseType_ = typeid(void);
    int executionOrder_ = 0;
    std::vector<FieldInfo> fields_;
    std::vector<MethodInfo> methods_;
};

class Registry
{
public:
    // By short or full name; none when unknown.
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index type);
    template <class T> static const TypeInfo* Of() { return Find(typeid(T)); }
    // The registered type of an object's dynamic class, walking nothing (exact class only).
    static const TypeInfo* Of(const Object& object) { return Find(typeid(object)); }
    // Calls a registered method by name on an object; false when it has no such method.
    static bool CallMethod(Object& target, std::string_view method, const std::any* arg = nullptr);
    static std::vector<const TypeInfo*> All();

    // Classes that only debug builds compile (a debug overlay): a build without the class skips the data that
    // names it (DataLoader.h) instead of reporting an unknown type.
    static void DeclareDebugOnly(std::string name);
    // Declared debug-only and not registered in this build.
    static bool IsLeftOut(std::string_view name);

    static TypeInfo& Add(std::type_index type, std::string name); // used by TypeBuilder
};

namespace detail
{
template <class T> constexpr TypeKind KindOf();
template <class V> std::any ConvertArg(const std::any& a);
} // namespace detail

template <class T, class B = void> class TypeBuilder
{
public:
    explicit TypeBuilder(std::string name) : info_(Registry::Add(typeid(T), std::move(name)))
    {
        info_.kind_ = detail::KindOf<T>();
        info_.fullName_ = info_.name_;
        if constexpr (!std::is_void_v<B>)
        {
            static_assert(std::is_base_of_v<B, T>);
            info_.baseType_ = typeid(B);
        }
        if constexpr (std::is_base_of_v<Object, T>)
        {
            info_.fromObject = [](Object* o) -> void* { return static_cast<void*>(dynamic_cast<T*>(o)); };
            if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
                info_.createObject = [] {
                    auto made = std::unique_ptr<T>(new T());
                    detail::JoinHookPasses(*made);
                    return std::unique_ptr<Object>(std::move(made));
                };
        }
        else if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        {
            info_.createRecord = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
        }
    }

    // The class's name with its namespace (e.g. "Tarn_Library.Common.Tarn_SETUP").
    TypeBuilder& fullName(std::string full)
    {
        info_.fullName_ = std::move(full);
        Registry::Add(typeid(T), info_.fullName_); // also found under the full name
        return *this;
    }
    TypeBuilder& executionOrder(int order)
    {
        info_.executionOrder_ = order;
        return *this;
    }
    // Data names objects of this type by text: `load` makes or finds the object of a name, `nameOf` gives it back.
    TypeBuilder& loadedByName(T* (*load)(std::string_view), std::string (*nameOf)(const T&))
    {
        info_.loadByName = [load](std::string_view name) -> Object* { return load(name); };
        info_.nameOf = [nameOf](const Object& o)
        {
            const T* t = dynamic_cast<const T*>(&o);
            return t ? nameOf(*t) : std::string();
        };
        return *this;
    }

    template <class C, class V> TypeBuilder& field(std::string name, V C::*member)
    {
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo f;
        f.name = std::move(name);
        f.valueType = typeid(V);
        f.read = [member](void* o, const nlohmann::json& j, ReadContext& ctx) {
            return FieldCodec<V>::Read(static_cast<T*>(o)->*member, j, ctx);
        };
        f.write = [member](const void* o) { return FieldCodec<V>::Write(static_cast<const T*>(o)->*member); };
        if constexpr (std::is_copy_assignable_v<V>)
            f.copy = [member](void* d, const void* s) {
                static_cast<T*>(d)->*member = static_cast<const T*>(s)->*member;
            };
        else
            f.copy = [member](void* d, const void* s) {
                FieldCodec<V>::Copy(static_cast<T*>(d)->*member, static_cast<const T*>(s)->*member);
            };
        f.remap = [member](void* o, const RefRemapper& r) { FieldCodec<V>::Remap(static_cast<T*>(o)->*member, r); };
        f.self = info_.fromObject;
        info_.fields_.push_back(std::move(f));
        return *this;
    }

    template <class C> TypeBuilder& method(std::string name, void (C::*fn)())
    {
        MethodInfo m;
        m.name = std::move(name);
        m.call = [fn](void* t, const std::any*) { (static_cast<T*>(t)->*fn)(); };
        m.self = info_.fromObject;
        info_.methods_.push_back(std::move(m));
        return *this;
    }
    template <class C, class A> TypeBuilder& method(std::string name, void (C::*fn)(A))
    {
        using V = std::remove_cvref_t<A>;
        MethodInfo m;
        m.name = std::move(name);
        m.arity = 1;
        m.argType = typeid(V);
        m.call = [fn](void* t, const std::any* arg) {
            if (!arg || !arg->has_value())
            {
                (static_cast<T*>(t)->*fn)(V{});
                return;
            }
            const std::any converted = detail::ConvertArg<V>(*arg);
            if (const V* v = std::any_cast<V>(&converted))
                (static_cast<T*>(t)->*fn)(*v);
            else
                (static_cast<T*>(t)->*fn)(V{});
        };
        m.self = info_.fromObject;
        info_.methods_.push_back(std::move(m));
        return *this;
    }

private:
    TypeInfo& info_;
};

template <class T, class B = void> TypeBuilder<T, B> Reflect(std::string name) { return TypeBuilder<T, B>(std::move(name)); }

namespace detail
{
template <class T> constexpr TypeKind KindOf()
{
    if constexpr (std::is_base_of_v<Component, T>)
        return TypeKind::Component;
    else if constexpr (std::is_base_of_v<Object, T> && !std::is_same_v<T, SceneObject>)
        return TypeKind::Asset;
    else if constexpr (std::is_base_of_v<Object, T>)
        return TypeKind::Other;
    else
        return TypeKind::Record;
}

// Converts a method argument between the numeric kinds and to text; unchanged otherwise.
template <class V> std::any ConvertArg(const std::any& a)
{
    if (a.type() == typeid(V))
        return a;
    if constexpr (std::is_arithmetic_v<V>)
    {
        if (auto* i = std::any_cast<int>(&a))
            return static_cast<V>(*i);
        if (auto* f = std::any_cast<float>(&a))
            return static_cast<V>(*f);
        if (auto* d = std::any_cast<double>(&a))
            return static_cast<V>(*d);
        if (auto* b = std::any_cast<bool>(&a))
            return static_cast<V>(*b);
    }
    if constexpr (std::is_same_v<V, std::string>)
    {
        if (auto* s = std::any_cast<const char*>(&a))
            return std::string(*s);
    }
    return a;
}
} // namespace detail

// Records: read and written field by field through their registered type; unknown keys are ignored, missing
// keys keep the creation defaults.
template <class V, class Enable> struct FieldCodec
{
    static bool Read(V& v, const nlohmann::json& j, ReadContext& ctx)
    {
        const TypeInfo* type = Registry::Of<V>();
        if (!type)
        {
            ctx.Error("the record type is not registered");
            return false;
        }
        if (!j.is_object())
        {
            ctx.Error(std::string("expected a record (object), got ") + j.type_name());
            return false;
        }
        for (const FieldInfo* f : type->AllFields())
        {
            auto it = j.find(f->name);
            if (it == j.end())
                continue;
            ctx.EnterField(f->name);
            f->read(&v, *it, ctx);
            ctx.ExitField();
        }
        return true;
    }
    static nlohmann::json Write(const V& v)
    {
        nlohmann::json out = nlohmann::json::object();
        if (const TypeInfo* type = Registry::Of<V>())
            for (const FieldInfo* f : type->AllFields())
                out[f->name] = f->write(&v);
        return out;
    }
    static void Remap(V& v, const RefRemapper& r)
    {
        if (const TypeInfo* type = Registry::Of<V>())
            for (const FieldInfo* f : type->AllFields())
                f->remap(&v, r);
    }
};

} // namespace engine

// Declares a debug-only class name; compiled in every build, beside the class's (debug-only) registration.
#define ZK_DEBUG_ONLY_CLASS(NAME)                                                                                      \
    [[maybe_unused]] static const bool ZK_REFLECT_CONCAT(zk_debug_only_, __COUNTER__) =                                \
        (::engine::Registry::DeclareDebugOnly(NAME), true)

#define ZK_REFLECT_CONCAT2(a, b) a##b
#define ZK_REFLECT_CONCAT(a, b) ZK_REFLECT_CONCAT2(a, b)
// Registers T (optionally with its registered base class) under its short name.
#define ZK_REFLECT(T, ...)                                                                                             \
    [[maybe_unused]] static const auto ZK_REFLECT_CONCAT(zk_reflect_, __COUNTER__) =                                   \
        ::engine::Reflect<T __VA_OPT__(, ) __VA_ARGS__>(#T)
