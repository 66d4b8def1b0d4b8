#pragma once
// In-memory typed preferences: the store tests use, and the value map behind SqlitePrefs.

#include "engine/prefs/PrefsStore.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace engine
{

// Hash for string-keyed containers looked up by std::string_view without building a std::string.
struct PrefsKeyHash
{
    using is_transparent = void;
    size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
};

class MemoryPrefs final : public PrefsStore
{
public:
    // One stored value; the alternative held is its type.
    using Value = std::variant<int32_t, float, std::string>;

    // --- PrefsStore ---
    int32_t GetInt(std::string_view key, int32_t defaultValue) const override;
    float GetFloat(std::string_view key, float defaultValue) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue) const override;
    void SetInt(std::string_view key, int32_t value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    void Save() override {} // nothing to make durable

    // --- Direct access (SqlitePrefs loads and commits through these) ---
    // The value under key, or nullptr; valid until the next write.
    const Value* Find(std::string_view key) const;
    size_t size() const { return values_.size(); }

private:
    template <class T> const T* FindAs(std::string_view key) const;

    std::unordered_map<std::string, Value, PrefsKeyHash, std::equal_to<>> values_;
};

} // namespace engine
