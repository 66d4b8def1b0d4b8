#pragma once
// The typed preferences store behind PlayerPrefs: 32-bit ints and floats, texts, keyed by the game's own texts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine
{

class PrefsStore
{
public:
    virtual ~PrefsStore() = default;

    // A read of a missing key, or of a key holding another type, returns the default.
    virtual int32_t GetInt(std::string_view key, int32_t defaultValue) const = 0;
    virtual float GetFloat(std::string_view key, float defaultValue) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue) const = 0;
    virtual void SetInt(std::string_view key, int32_t value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
    // Makes every write so far durable (also called on pause and quit).
    virtual void Save() = 0;
};

} // namespace engine
