#pragma once
// The named float parameters of a UI graphic's material ("OpacityPower"). In data: {"OpacityPower": 3, ...}.

#include "engine/core/FieldCodec.h"

#include <map>
#include <string>
#include <string_view>

namespace engine
{

class UiMaterial
{
public:
    // Stores the value (a parameter not in data is made).
    void SetFloat(std::string_view name, float value) { floats_.insert_or_assign(std::string(name), value); }
    // The value, or 0 for a parameter never set.
    float GetFloat(std::string_view name) const
    {
        auto it = floats_.find(name);
        return it == floats_.end() ? 0.0f : it->second;
    }
    bool HasProperty(std::string_view name) const { return floats_.find(name) != floats_.end(); }
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }

private:
    std::map<std::string, float, std::less<>> floats_;
};

template <> struct FieldCodec<UiMaterial>
{
    static bool Read(UiMaterial& m, const nlohmann::json& j, ReadContext& ctx)
    {
        if (!j.is_object())
        {
            ctx.Error(std::string("expected an object of named numbers, got ") + j.type_name());
            return false;
        }
        UiMaterial out;
        for (const auto& [name, value] : j.items())
        {
            if (!value.is_number())
            {
                ctx.Error("material parameter '" + name + "' must be a number");
                continue;
            }
            out.SetFloat(name, value.get<float>());
        }
        m = std::move(out);
        return true;
    }
    static nlohmann::json Write(const UiMaterial& m)
    {
        nlohmann::json out = nlohmann::json::object();
        for (const auto& [name, value] : m.floats())
            out[name] = value;
        return out;
    }
    static void Remap(UiMaterial&, const RefRemapper&) {}
};

} // namespace engine
