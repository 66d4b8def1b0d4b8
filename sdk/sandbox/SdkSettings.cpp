#include "sdk/sandbox/SdkSettings.h"

#include "engine/core/Log.h"
#include "sdk/sandbox/SandboxConfig.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace sdk::sandbox
{

bool IsAdmobTestId(std::string_view id)
{
    return id.starts_with("ca-app-pub-3940256099942544/") || id.starts_with("ca-app-pub-3940256099942544~");
}

std::string SdkSettings::Unit(std::string_view alias) const
{
    const auto it = units.find(std::string(alias));
    if (it != units.end()) return it->second;
    engine::Log::Errorf("[SDK] the keys file has no unit \"{}\"", alias);
    return {};
}

SdkSettings SdkSettings::Parse(const std::string& text, const std::string& sourceName)
{
    SdkSettings s;
    nlohmann::json root;
    try
    {
        root = nlohmann::json::parse(text);
    }
    catch (const nlohmann::json::parse_error& e)
    {
        const auto [line, column] = LineColumn(text, e.byte == 0 ? 0 : e.byte - 1);
        engine::Log::Errorf("{}: line {}, column {}: malformed JSON; no keys loaded", sourceName, line, column);
        return s;
    }
    if (!root.is_object())
    {
        engine::Log::Errorf("{}: line 1, column 1: expected a JSON object; no keys loaded", sourceName);
        return s;
    }
    const auto text_ = [&](const char* key, std::string& out)
    {
        const auto it = root.find(key);
        if (it == root.end()) return;
        if (it->is_string())
            out = it->get<std::string>();
        else
            engine::Log::Errorf("{}: at /{}: expected a text; left empty", sourceName, key);
    };
    text_("maxSdkKey", s.maxSdkKey);
    text_("admobAppId", s.admobAppId);
    text_("adjustAppToken", s.adjustAppToken);
    if (const auto it = root.find("units"); it != root.end())
    {
        if (!it->is_object())
            engine::Log::Errorf("{}: at /units: expected an object of alias -> unit id", sourceName);
        else
            for (const auto& [alias, id] : it->items())
            {
                if (id.is_string())
                    s.units[alias] = id.get<std::string>();
                else
                    engine::Log::Errorf("{}: at /units/{}: expected a text", sourceName, alias);
            }
    }
    return s;
}

SdkSettings SdkSettings::Load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        engine::Log::Errorf("{}: cannot read the keys file; no keys loaded", path);
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path);
}

} // namespace sdk::sandbox
