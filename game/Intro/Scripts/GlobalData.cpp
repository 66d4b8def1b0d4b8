/*
 * Reads and writes player preferences directly and caches nothing, so a getter sees the latest
 * stored value. The language is stored as its enum number, so renumbering Language would change
 * the meaning of values already saved.
 */
#include "game/Intro/Scripts/GlobalData.h"

#include "engine/prefs/PlayerPrefs.h"

namespace _0::WexloLib::Scripts::Common
{

LocalizedManager::Language GlobalData::Language()
{
    // The cast does no range check: a stored number with no matching enumerator is returned as it
    // is.
    return static_cast<LocalizedManager::Language>(
        engine::PlayerPrefs::GetInt("Language", static_cast<int>(LocalizedManager::Language::NONE)));
}

void GlobalData::SetLanguage(LocalizedManager::Language language)
{
    engine::PlayerPrefs::SetInt("Language", static_cast<int>(language));
}

bool GlobalData::IsRate()
{
    return engine::PlayerPrefs::GetInt("IsRate", 0) == 1;
}

void GlobalData::SetIsRate(bool rated)
{
    engine::PlayerPrefs::SetInt("IsRate", rated ? 1 : 0);
}

int GlobalData::PlayerAge()
{
    return engine::PlayerPrefs::GetInt("PlayerAge", 0);
}

void GlobalData::SetPlayerAge(int age)
{
    engine::PlayerPrefs::SetInt("PlayerAge", age);
}

} // namespace _0::WexloLib::Scripts::Common
