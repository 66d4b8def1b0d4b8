/*
 * Forwards each call to one process-wide store pointer. Without a store, reads fall back to the
 * caller's default, while writes and deletes go through WriteTarget, which warns once and drops
 * them.
 */
#include "engine/prefs/PlayerPrefs.h"

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

#include <atomic>

namespace engine
{
namespace
{

PrefsStore* currentStore = nullptr;
std::atomic<bool> droppedWriteWarned{false};

// The current store; nullptr (after warning once per process) when a write has nowhere to go.
PrefsStore* WriteTarget(const char* call, std::string_view key)
{
    // The order matters: the flag is exchanged only when there is no store, so calls that reach a
    // store never use up the one warning.
    if (!currentStore && !droppedWriteWarned.exchange(true))
        Log::Warningf("PlayerPrefs: no store set; dropping writes (first: {} \"{}\")", call, key);
    return currentStore;
}

} // namespace

void PlayerPrefs::SetStore(PrefsStore* store)
{
    // Only the pointer is kept and nothing is deleted here, so the store must outlive its use or
    // be replaced with nullptr first.
    currentStore = store;
}
PrefsStore* PlayerPrefs::store()
{
    return currentStore;
}

int32_t PlayerPrefs::GetInt(std::string_view key, int32_t defaultValue)
{
    return currentStore ? currentStore->GetInt(key, defaultValue) : defaultValue;
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue)
{
    return currentStore ? currentStore->GetFloat(key, defaultValue) : defaultValue;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue)
{
    return currentStore ? currentStore->GetString(key, defaultValue) : std::string(defaultValue);
}

void PlayerPrefs::SetInt(std::string_view key, int32_t value)
{
    if (auto* target = WriteTarget("SetInt", key)) target->SetInt(key, value);
}

void PlayerPrefs::SetFloat(std::string_view key, float value)
{
    if (auto* target = WriteTarget("SetFloat", key)) target->SetFloat(key, value);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value)
{
    if (auto* target = WriteTarget("SetString", key)) target->SetString(key, value);
}

bool PlayerPrefs::HasKey(std::string_view key)
{
    return currentStore && currentStore->HasKey(key);
}

void PlayerPrefs::DeleteKey(std::string_view key)
{
    if (auto* target = WriteTarget("DeleteKey", key)) target->DeleteKey(key);
}

void PlayerPrefs::DeleteAll()
{
    // The empty key only fills the warning's text.
    if (auto* target = WriteTarget("DeleteAll", "")) target->DeleteAll();
}

void PlayerPrefs::Save()
{
    // Does not go through WriteTarget, so a save without a store is silent.
    if (currentStore) currentStore->Save();
}

} // namespace engine
