/*
 * Keeps preferences in one hash map from key to variant, so a key has a single value and a single
 * type at a time. A write replaces whatever the key held, even of another type, and the typed
 * getters go through FindAs, which treats a type mismatch like a missing key.
 */
#include "engine/prefs/MemoryPrefs.h"

namespace engine
{

int32_t MemoryPrefs::GetInt(std::string_view key, int32_t defaultValue) const
{
    const auto* value = FindAs<int32_t>(key);
    return value ? *value : defaultValue;
}

float MemoryPrefs::GetFloat(std::string_view key, float defaultValue) const
{
    const auto* value = FindAs<float>(key);
    return value ? *value : defaultValue;
}

std::string MemoryPrefs::GetString(std::string_view key, std::string_view defaultValue) const
{
    const auto* value = FindAs<std::string>(key);
    return value ? *value : std::string(defaultValue);
}

void MemoryPrefs::SetInt(std::string_view key, int32_t value)
{
    // The lookup takes the view as it is; a std::string key is built only when the entry is new.
    const auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), value);
    else
        it->second = value;
}

void MemoryPrefs::SetFloat(std::string_view key, float value)
{
    const auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), value);
    else
        it->second = value;
}

void MemoryPrefs::SetString(std::string_view key, std::string_view value)
{
    const auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), std::string(value));
    else if (auto* text = std::get_if<std::string>(&it->second))
        text->assign(value); // reuses the text's buffer
    else
        it->second = std::string(value);
}

bool MemoryPrefs::HasKey(std::string_view key) const
{
    return values_.find(key) != values_.end();
}

void MemoryPrefs::DeleteKey(std::string_view key)
{
    const auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

void MemoryPrefs::DeleteAll()
{
    values_.clear();
}

const MemoryPrefs::Value* MemoryPrefs::Find(std::string_view key) const
{
    const auto it = values_.find(key);
    // Points into the map's own entry, so erasing or overwriting that key affects what the caller
    // sees.
    return it == values_.end() ? nullptr : &it->second;
}

template <class T> const T* MemoryPrefs::FindAs(std::string_view key) const
{
    const auto* value = Find(key);
    // get_if yields nullptr for another alternative: after SetInt("a", 1), GetFloat("a", 5)
    // returns 5.
    return value ? std::get_if<T>(value) : nullptr;
}

} // namespace engine
