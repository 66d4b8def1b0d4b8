#pragma once
// The keys file kept outside version control (data/settings.example.json shows its shape): the MAX SDK key, the
// AdMob application id, the attribution app token and the real ad unit ids by alias. Everything in it except the
// networks' published test ids is a secret: the sandbox registers each with the trace so none is ever traced, and
// the stand-ins never log them.

#include <map>
#include <string>
#include <string_view>

namespace sdk::sandbox
{

struct SdkSettings
{
    std::string maxSdkKey;
    std::string admobAppId;
    std::string adjustAppToken;
    std::map<std::string, std::string> units; // alias -> unit id

    // The unit id of an alias; empty (logged) when the file has none.
    std::string Unit(std::string_view alias) const;

    // Reads `path`; a missing or malformed file logs one error line with the position and gives empty settings.
    static SdkSettings Load(const std::string& path);
    static SdkSettings Parse(const std::string& text, const std::string& sourceName);
};

// True for the AdMob published test unit and app ids (they are public and always fill).
bool IsAdmobTestId(std::string_view id);

} // namespace sdk::sandbox
