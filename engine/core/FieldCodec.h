#pragma once
// How one field value is read from data, written back, copied and re-pointed. FieldCodec<V> is specialised per
// value kind; a wrongly typed value reports through the context and leaves the field at its default.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/EnumNames.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <array>
#include <limits>
#include <typeindex>

namespace engine
{

// What a data reader offers a field while it reads: reference resolution and error reporting.
class ReadContext
{
public:
    virtual ~ReadContext() = default;
    // Reports a bad value of the current field (the reader adds file, object path and field name).
    virtual void Error(std::string_view message) = 0;
    // Resolves a reference value (a path within the file or a catalogue asset); none when it does not resolve.
    virtual Object* ResolveReference(const nlohmann::json& reference) = 0;
    // Resolves a reference given by name (a clip: "click" is data/clips/click.json) through the registry's
    // loader of `type`; none when the type has no loader or the name does not load.
    virtual Object* ResolveName(std::type_index type, std::string_view name);
    // Nested record fields: the reader may track the path for its messages.
    virtual void EnterField(std::string_view /*name*/) {}
    virtual void ExitField() {}
};

// What a data writer offers while it writes: references as data. Installed for the writing thread by a
// WriteScope; without one a reference writes as its instance id.
class WriteContext
{
public:
    virtual ~WriteContext() = default;
    virtual nlohmann::json WriteReference(const Object& target) = 0;

    static WriteContext* Current();

protected:
    friend class WriteScope;
    static void SetCurrent(WriteContext* context);
};

class WriteScope
{
public:
    explicit WriteScope(WriteContext& context) : previous_(WriteContext::Current())
    {
        WriteContext::SetCurrent(&context);
    }
    ~WriteScope() { WriteContext::SetCurrent(previous_); }
    WriteScope(const WriteScope&) = delete;
    WriteScope& operator=(const WriteScope&) = delete;

private:
    WriteContext* previous_;
};

// Maps objects of a copied tree to their copies (Instantiate).
class RefRemapper
{
public:
    virtual ~RefRemapper() = default;
    // The copy of `original` when it lies in the copied tree, else `original` itself.
    virtual Object* Map(Object* original) const = 0;
};

// Records: any other class is read field by field through its registered type (see RecordCodec below).
template <class V, class Enable = void> struct FieldCodec;

namespace detail
{
inline const char* JsonTypeName(const nlohmann::json& j) { return j.type_name(); }
} // namespace detail

template <> struct FieldCodec<bool>
{
    static bool Read(bool& v, const nlohmann::json& j, ReadContext& ctx)
    {
        if (j.is_boolean())
            v = j.get<bool>();
        else if (j.is_number_integer())
            v = j.get<int64_t>() != 0;
        else
        {
            ctx.Error(std::string("expected a boolean, got ") + detail::JsonTypeName(j));
            return false;
        }
        return true;
    }
    static nlohmann::json Write(const bool& v) { return v; }
    static void Remap(bool&, const RefRemapper&) {}
};

template <class V> struct FieldCodec<V, std::enable_if_t<std::is_arithmetic_v<V> && !std::is_same_v<V, bool>>>
{
    static bool Read(V& v, const nlohmann::json& j, ReadContext& ctx)
    {
        if (!j.is_number() || (std::is_integral_v<V> && j.is_number_float()))
        {
            ctx.Error(std::string(std::is_integral_v<V> ? "expected an integer, got " : "expected a number, got ") +
                      detail::JsonTypeName(j));
            return false;
        }
        if constexpr (std::is_integral_v<V>)
        {
            const auto wide = j.is_number_unsigned() ? static_cast<long double>(j.get<uint64_t>())
                                                     : static_cast<long double>(j.get<int64_t>());
            if (wide < static_cast<long double>(std::numeric_limits<V>::lowest()) ||
                wide > static_cast<long double>(std::numeric_limits<V>::max()))
            {
                ctx.Error("integer out of range");
                return false;
            }
        }
        v = j.get<V>();
        return true;
    }
    static nlohmann::json Write(const V& v) { return v; }
    static void Remap(V&, const RefRemapper&) {}
};

template <> struct FieldCodec<std::string>
{
    static bool Read(std::string& v, const nlohmann::json& j, ReadContext& ctx)
    {
        if (!j.is_string())
        {
            ctx.Error(std::string("expected a text, got ") + detail::JsonTypeName(j));
            return false;
        }
        v = j.get<std::string>();
        return true;
    }
    static nlohmann::json Write(const std::string& v) { return v; }
    static void Remap(std::string&, const RefRemapper&) {}
};

// Enums are integers, or names where the enum's names are registered (EnumNames.h); a registered enum writes
// its value's name.
template <class V> struct FieldCodec<V, std::enable_if_t<std::is_enum_v<V>>>
{
    static bool Read(V& v, const nlohmann::json& j, ReadContext& ctx)
    {
        const EnumNames* names = EnumNames::Find(typeid(V));
        if (j.is_string() && names)
        {
            const auto value = names->ValueOf(j.get_ref<const std::string&>());
            if (!value)
            {
                ctx.Error("no " + names->typeName() + " is named \"" + j.get<std::string>() + "\" (" +
                          names->NameList() + ")");
                return false;
            }
            v = static_cast<V>(*value);
            return true;
        }
        if (!j.is_number_integer())
        {
            ctx.Error(std::string(names ? "expected an enum name or integer, got "
                                        : "expected an enum value (integer), got ") +
                      detail::JsonTypeName(j));
            return false;
        }
        v = static_cast<V>(j.get<int64_t>());
        return true;
    }
    static nlohmann::json Write(const V& v)
    {
        if (const EnumNames* names = EnumNames::Find(typeid(V)))
            if (const std::string* name = names->NameOf(static_cast<int64_t>(v))) return *name;
        return static_cast<int64_t>(v);
    }
    static void Remap(V&, const RefRemapper&) {}
};

// Lists in order; a bad element is reported and skipped.
template <class E> struct FieldCodec<std::vector<E>>
{
    static bool Read(std::vector<E>& v, const nlohmann::json& j, ReadContext& ctx)
    {
        if (!j.is_array())
        {
            ctx.Error(std::string("expected a list, got ") + detail::JsonTypeName(j));
            return false;
        }
        std::vector<E> out;
        out.reserve(j.size());
        for (const auto& item : j)
        {
            E e{};
            if (FieldCodec<E>::Read(e, item, ctx))
                out.push_back(std::move(e));
        }
        v = std::move(out);
        return true;
    }
    static nlohmann::json Write(const std::vector<E>& v)
    {
        auto j = nlohmann::json::array();
        for (const auto& e : v)
            j.push_back(FieldCodec<E>::Write(e));
        return j;
    }
    static void Remap(std::vector<E>& v, const RefRemapper& r)
    {
        for (auto& e : v)
            FieldCodec<E>::Remap(e, r);
    }
};


namespace detail
{
// Reads numbers named by `keys` from an object ({"x":1,...}) or a list ([1,...]) into `values`; missing keys keep
// their values. Nothing changes when the value is malformed.
template <size_t N>
bool ReadFloats(const nlohmann::json& j, const std::array<const char*, N>& keys, std::array<float, N>& values,
                ReadContext& ctx)
{
    std::array<float, N> read = values;
    if (j.is_array())
    {
        if (j.size() > N)
        {
            ctx.Error("too many components");
            return false;
        }
        for (size_t i = 0; i < j.size(); ++i)
        {
            if (!j[i].is_number())
            {
                ctx.Error("expected numbers");
                return false;
            }
            read[i] = j[i].get<float>();
        }
    }
    else if (j.is_object())
    {
        for (size_t i = 0; i < N; ++i)
        {
            const auto it = j.find(keys[i]);
            if (it == j.end())
                continue;
            if (!it->is_number())
            {
                ctx.Error(std::string("expected a number for '") + keys[i] + "'");
                return false;
            }
            read[i] = it->template get<float>();
        }
    }
    else
    {
        ctx.Error(std::string("expected an object or a list of numbers, got ") + JsonTypeName(j));
        return false;
    }
    values = read;
    return true;
}
} // namespace detail

template <> struct FieldCodec<Vector2>
{
    static bool Read(Vector2& v, const nlohmann::json& j, ReadContext& ctx)
    {
        std::array<float, 2> f{v.x, v.y};
        if (!detail::ReadFloats<2>(j, {"x", "y"}, f, ctx))
            return false;
        v = Vector2(f[0], f[1]);
        return true;
    }
    static nlohmann::json Write(const Vector2& v) { return {{"x", v.x}, {"y", v.y}}; }
    static void Remap(Vector2&, const RefRemapper&) {}
};

template <> struct FieldCodec<Vector3>
{
    static bool Read(Vector3& v, const nlohmann::json& j, ReadContext& ctx)
    {
        std::array<float, 3> f{v.x, v.y, v.z};
        if (!detail::ReadFloats<3>(j, {"x", "y", "z"}, f, ctx))
            return false;
        v = Vector3(f[0], f[1], f[2]);
        return true;
    }
    static nlohmann::json Write(const Vector3& v) { return {{"x", v.x}, {"y", v.y}, {"z", v.z}}; }
    static void Remap(Vector3&, const RefRemapper&) {}
};

template <> struct FieldCodec<Vector4>
{
    static bool Read(Vector4& v, const nlohmann::json& j, ReadContext& ctx)
    {
        std::array<float, 4> f{v.x, v.y, v.z, v.w};
        if (!detail::ReadFloats<4>(j, {"x", "y", "z", "w"}, f, ctx))
            return false;
        v = Vector4(f[0], f[1], f[2], f[3]);
        return true;
    }
    static nlohmann::json Write(const Vector4& v) { return {{"x", v.x}, {"y", v.y}, {"z", v.z}, {"w", v.w}}; }
    static void Remap(Vector4&, const RefRemapper&) {}
};

// Quaternions are written as Euler degrees {"x","y","z"}; {"x","y","z","w"} reads as a quaternion.
template <> struct FieldCodec<Quaternion>
{
    static bool Read(Quaternion& q, const nlohmann::json& j, ReadContext& ctx)
    {
        if (j.is_object() && j.contains("w"))
        {
            std::array<float, 4> f{q.x, q.y, q.z, q.w};
            if (!detail::ReadFloats<4>(j, {"x", "y", "z", "w"}, f, ctx))
                return false;
            q = Quaternion(glm::normalize(glm::quat(f[3], f[0], f[1], f[2])));
            return true;
        }
        std::array<float, 3> e{0, 0, 0};
        if (!detail::ReadFloats<3>(j, {"x", "y", "z"}, e, ctx))
            return false;
        q = Quaternion::Euler(e[0], e[1], e[2]);
        return true;
    }
    static nlohmann::json Write(const Quaternion& q)
    {
        const Vector3 e = q.eulerAngles();
        return {{"x", e.x}, {"y", e.y}, {"z", e.z}};
    }
    static void Remap(Quaternion&, const RefRemapper&) {}
};

// Colours: {"r","g","b","a"}, [r,g,b,a] or an HTML text ("#RRGGBB", "#RRGGBBAA", "red", ...).
template <> struct FieldCodec<Color>
{
    static bool Read(Color& c, const nlohmann::json& j, ReadContext& ctx)
    {
        if (j.is_string())
        {
            Color parsed;
            if (!ColorUtility::TryParseHtmlString(j.get<std::string>(), parsed))
            {
                ctx.Error("not a colour: " + j.get<std::string>());
                return false;
            }
            c = parsed;
            return true;
        }
        std::array<float, 4> f{c.r, c.g, c.b, c.a};
        if (!detail::ReadFloats<4>(j, {"r", "g", "b", "a"}, f, ctx))
            return false;
        c = Color(f[0], f[1], f[2], f[3]);
        return true;
    }
    static nlohmann::json Write(const Color& c) { return {{"r", c.r}, {"g", c.g}, {"b", c.b}, {"a", c.a}}; }
    static void Remap(Color&, const RefRemapper&) {}
};

template <> struct FieldCodec<AnimationCurve>
{
    static bool Read(AnimationCurve& curve, const nlohmann::json& j, ReadContext& ctx)
    {
        const nlohmann::json* keys = &j;
        if (j.is_object())
        {
            auto it = j.find("keys");
            if (it == j.end())
            {
                ctx.Error("a curve needs \"keys\"");
                return false;
            }
            keys = &*it;
        }
        if (!keys->is_array())
        {
            ctx.Error("expected a list of curve keys");
            return false;
        }
        std::vector<Keyframe> out;
        for (const auto& k : *keys)
        {
            std::array<float, 4> f{0, 0, 0, 0};
            if (!detail::ReadFloats<4>(k, {"time", "value", "inTangent", "outTangent"}, f, ctx))
                return false;
            out.push_back(Keyframe{f[0], f[1], f[2], f[3]});
        }
        curve = AnimationCurve(std::move(out));
        return true;
    }
    static nlohmann::json Write(const AnimationCurve& curve)
    {
        auto keys = nlohmann::json::array();
        for (const auto& k : curve.keys())
            keys.push_back({{"time", k.time}, {"value", k.value}, {"inTangent", k.inTangent}, {"outTangent", k.outTangent}});
        return {{"keys", keys}};
    }
    static void Remap(AnimationCurve&, const RefRemapper&) {}
};

// References: a path within the file or a catalogue asset, resolved by the reader; a text names an object of a
// type loaded by name (clips); null reads as none.
template <class T> struct FieldCodec<Ref<T>>
{
    static bool Read(Ref<T>& r, const nlohmann::json& j, ReadContext& ctx)
    {
        if (j.is_null())
        {
            r.Reset();
            return true;
        }
        Object* target =
            j.is_string() ? ctx.ResolveName(typeid(T), j.get_ref<const std::string&>()) : ctx.ResolveReference(j);
        if (!target)
        {
            ctx.Error((j.is_string() ? "nothing of this type is named " : "dangling reference ") + j.dump());
            return false;
        }
        T* typed = dynamic_cast<T*>(target);
        if (!typed)
        {
            ctx.Error("reference " + j.dump() + " is of another type");
            return false;
        }
        r.Reset(typed);
        return true;
    }
    static nlohmann::json Write(const Ref<T>& r)
    {
        if (!r) return nullptr;
        if (WriteContext* w = WriteContext::Current()) return w->WriteReference(*r.Get());
        return r->instanceId();
    }
    static void Remap(Ref<T>& r, const RefRemapper& map)
    {
        if (T* t = r.Get())
            r.Reset(dynamic_cast<T*>(map.Map(t)));
    }
};

} // namespace engine
