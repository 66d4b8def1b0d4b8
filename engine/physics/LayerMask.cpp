/*
 * Translates between layer names, layer indices and 32-bit masks. Lookups go through CurrentNames,
 * which picks the running engine's LayerNames table or else the built-in names, while the setters
 * write only to the engine's table. Masks read from data use the same lookup, so names have to be
 * set before data that uses them is read.
 */
#include "engine/physics/LayerMask.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine
{
namespace
{

using Names = std::array<std::string, LayerMask::kLayerCount>;

// The engine's layer-name table (project settings); lives as long as the engine.
class LayerNames final : public EngineService
{
public:
    // Starts as a copy, so renaming layers never alters the built-in table.
    explicit LayerNames(Engine&) : names(LayerMask::BuiltInNames()) {}
    Names names;
};

const Names& CurrentNames()
{
    if (Engine* e = Engine::TryCurrent())
        if (const LayerNames* table = e->FindService<LayerNames>()) return table->names;
    return LayerMask::BuiltInNames();
}

} // namespace

const Names& LayerMask::BuiltInNames()
{
    // Index 3 and everything from 6 up stay empty, meaning unnamed.
    static const Names names = []
    {
        Names n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}

int LayerMask::NameToLayer(std::string_view name)
{
    // Without this test an empty name would match the first unnamed layer, 3 in the built-in
    // table.
    if (name.empty()) return -1;
    const Names& names = CurrentNames();
    // If two layers share a name, the lowest index wins.
    for (int i = 0; i < kLayerCount; ++i)
        if (names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer)
{
    if (layer < 0 || layer >= kLayerCount) return {};
    return CurrentNames()[static_cast<size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names)
{
    // Unsigned, so that layer 31 can be shifted into the top bit. "Default" and "Water" give 1 |
    // 16 = 17.
    unsigned bits = 0;
    for (const std::string_view name : names)
    {
        const int layer = NameToLayer(name);
        if (layer < 0)
        {
            Log::Errorf("LayerMask::GetMask: no layer is named \"{}\"", name);
            continue;
        }
        bits |= 1u << layer;
    }
    return static_cast<int>(bits);
}

void LayerMask::SetLayerName(int layer, std::string name)
{
    if (layer < 0 || layer >= kLayerCount)
    {
        Log::Errorf("LayerMask::SetLayerName: layer {} is out of range 0..31", layer);
        return;
    }
    Engine* e = Engine::TryCurrent();
    if (!e)
    {
        Log::Error("LayerMask::SetLayerName: no engine is running");
        return;
    }
    e->Service<LayerNames>().names[static_cast<size_t>(layer)] = std::move(name);
}

void LayerMask::SetLayerNames(const Names& names)
{
    Engine* e = Engine::TryCurrent();
    if (!e)
    {
        Log::Error("LayerMask::SetLayerNames: no engine is running");
        return;
    }
    e->Service<LayerNames>().names = names;
}

bool FieldCodec<LayerMask>::Read(LayerMask& v, const nlohmann::json& j, ReadContext& ctx)
{
    if (j.is_number_integer())
    {
        // Read as 64 bits and then narrowed, so 4294967295 becomes -1, the mask with all 32 bits
        // set.
        v.value = static_cast<int>(j.get<int64_t>());
        return true;
    }
    if (j.is_array())
    {
        unsigned bits = 0;
        for (const auto& e : j)
        {
            // An entry that is not a string gets -1 too and is reported like an unknown name.
            const int layer = e.is_string() ? LayerMask::NameToLayer(e.get<std::string>()) : -1;
            if (layer < 0)
            {
                ctx.Error("unknown layer name in a layer mask: " + e.dump());
                continue;
            }
            bits |= 1u << layer;
        }
        // Bad entries cost only their own bit; the read still succeeds with the rest. Any other
        // JSON type fails below and leaves `v` unchanged.
        v.value = static_cast<int>(bits);
        return true;
    }
    ctx.Error(std::string("expected a layer mask (integer or list of layer names), got ") + j.type_name());
    return false;
}

} // namespace engine
