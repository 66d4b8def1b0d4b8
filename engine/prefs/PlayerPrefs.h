#pragma once
// The static preferences facade the game calls; it forwards to the current store (the engine's). Main thread only.

#include <cstdint>
#include <string>
#include <string_view>

namespace engine
{

class PrefsStore;

class PlayerPrefs
{
public:
    // The store calls go to, or nullptr: then reads return their defaults and writes are dropped (one warning per
    // process). The engine sets its own store on construction and clears it on destruction.
    static void SetStore(PrefsStore* store);
    static PrefsStore* store();

    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetInt(std::string_view key, int32_t value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static void Save();
};

} // namespace engine
