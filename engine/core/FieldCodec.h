#pragma once
// How one field value is read from data, written back, copied and re-pointed. FieldCodec<V> is specialised per
// value kind; a wrongly typed value reports through the context and leaves the field at its default.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine
{

class Object;

// What a data reader offers a field while it reads: reference resolution and error reporting.
class ReadContext
{
public:
    virtual ~ReadContext() = default;
    // Reports a bad value of the current field (the reader adds file, object path and field name).
    virtual void Error(std::string_view message) = 0;
    // Resolves a reference value (a path within the file or a catalogue asset); none when it does not resolve.
    virtual Object* ResolveReference(const nlohmann::json& reference) = 0;
};

// Maps objects of a copied tree to their copies (Instantiate).
class RefRemapper
{
public:
    virtual ~RefRemapper() = default;
    // The copy of `original` when it lies in the copied tree, else `original` itself.
    virtual Object* Map(Object* original) const = 0;
};

template <class V, class Enable = void> struct FieldCodec
{
    static_assert(sizeof(V) == 0, "no FieldCodec for this field type");
};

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

// Enums are stored as integers.
template <class V> struct FieldCodec<V, std::enable_if_t<std::is_enum_v<V>>>
{
    static bool Read(V& v, const nlohmann::json& j, ReadContext& ctx)
    {
        if (!j.is_number_integer())
        {
            ctx.Error(std::string("expected an enum value (integer), got ") + detail::JsonTypeName(j));
            return false;
        }
        v = static_cast<V>(j.get<int64_t>());
        return true;
    }
    static nlohmann::json Write(const V& v) { return static_cast<int64_t>(v); }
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

} // namespace engine
