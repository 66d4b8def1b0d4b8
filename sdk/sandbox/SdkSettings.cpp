/*
 * Reads the keys file into an SdkSettings and looks up unit ids by alias. Load gets the text and
 * passes it to Parse, which copies each well-formed text and logs the rest, so one bad entry does
 * not discard the others. Values from the file are kept out of these log lines, which name only
 * keys and aliases.
 */
#include "sdk/sandbox/SdkSettings.h"

#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "sdk/sandbox/SandboxConfig.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace sdk::sandbox
{

// The separator is part of each prefix: unit ids have a slash after the publisher number and app
// ids a tilde. Without it, a longer number that starts with the same digits would match too.
bool IsAdmobTestId(std::string_view id)
{
    return id.starts_with("ca-app-pub-3940256099942544/") || id.starts_with("ca-app-pub-3940256099942544~");
}

std::string SdkSettings::Unit(std::string_view alias) const
{
    // The map is keyed by std::string with the default ordering, which cannot search by
    // string_view, hence the temporary.
    const auto it = units.find(std::string(alias));
    if (it != units.end()) return it->second;
    engine::Log::Errorf("[SDK] the keys file has no unit \"{}\"", alias);
    return {};
}

SdkSettings SdkSettings::Parse(const std::string& text, const std::string& sourceName)
{
    SdkSettings s;
    engine::JsonInput::Parsed parsed = engine::JsonInput::Parse(text);
    if (!parsed.value)
    {
        const auto [line, column] = LineColumn(text, parsed.byte);
        engine::Log::Errorf("{}: line {}, column {}: malformed JSON ({}); no keys loaded", sourceName, line, column,
                            parsed.error);
        return s;
    }
    const nlohmann::json root = std::move(*parsed.value);
    if (!root.is_object())
    {
        engine::Log::Errorf("{}: line 1, column 1: expected a JSON object; no keys loaded", sourceName);
        return s;
    }
    // A missing key is silent and leaves the field empty; only a value of another type is logged.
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

// An unreadable file gives empty settings, so later calls to Unit log an error and return an empty
// id.
SdkSettings SdkSettings::Load(const std::string& path)
{
    engine::JsonInput::File file = engine::JsonInput::ReadFile(path);
    if (!file.text)
    {
        engine::Log::Errorf("{}: cannot read the keys file ({}); no keys loaded", path, file.error);
        return {};
    }
    return Parse(*file.text, path);
}

} // namespace sdk::sandbox
