#pragma once
// The 32 named layers of scene objects and bit masks over them. The name table is per engine and settable
// (project settings); without a running engine the built-in names are used.

#include "engine/core/FieldCodec.h"

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine
{

struct LayerMask
{
    static constexpr int kLayerCount = 32;

    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int bits) : value(bits) {}
    constexpr operator int() const { return value; }
    constexpr bool Contains(int layer) const
    {
        return layer >= 0 && layer < kLayerCount && (static_cast<unsigned>(value) >> layer) & 1u;
    }

    // The layer's index by name, -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // The layer's name, "" for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // Bits of the named layers; unknown names are logged and skipped.
    static int GetMask(std::initializer_list<std::string_view> names);
    template <class... N> static int GetMask(N&&... names) { return GetMask({std::string_view(names)...}); }

    // The name table: "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", then unnamed user layers.
    static const std::array<std::string, kLayerCount>& BuiltInNames();
    static void SetLayerName(int layer, std::string name); // out of range: logged, no change
    static void SetLayerNames(const std::array<std::string, kLayerCount>& names);
};

// Data: an integer of bits, or a list of layer names.
template <> struct FieldCodec<LayerMask>
{
    static bool Read(LayerMask& v, const nlohmann::json& j, ReadContext& ctx);
    static nlohmann::json Write(const LayerMask& v) { return v.value; }
    static void Remap(LayerMask&, const RefRemapper&) {}
};

} // namespace engine
