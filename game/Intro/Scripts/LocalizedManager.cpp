/*
 * Stores a language on first start and runs later changes as a routine. Init only fills in a
 * missing stored language; selecting a locale is left to ChangeLocal, which starts SetLocale. That
 * routine waits for the localisation system, selects the locale and then stores the language, with
 * active raised from start to end.
 */
#include "game/Intro/Scripts/LocalizedManager.h"

#include "addons/localisation/LocalizationSettings.h"
#include "engine/core/Reflection.h"
#include "engine/media/Application.h"
#include "game/Intro/Scripts/GlobalData.h"

#include <functional>

namespace _0::WexloLib::Scripts::Common
{

void LocalizedManager::Init()
{
    // 2. The base has registered the instance; a duplicate is on its way out and changes nothing.
    if (gameObject().destroyPending()) return;
    SetDefaultLanguage();
    engine::DontDestroyOnLoad(gameObject());
}

void LocalizedManager::ChangeLocal(Language language)
{
    // 3.
    if (active) return;
    StartRoutine(SetLocale(language));
}

engine::Routine LocalizedManager::SetLocale(Language language)
{
    using addons::localisation::LocalizationSettings;
    // Raised before the wait, so ChangeLocal calls made while the localisation system is still
    // starting are dropped as well.
    active = true;
    const engine::AsyncOperation initialisation = LocalizationSettings::InitializationOperation();
    // Named first: g++ 12 destroys a capturing lambda written inside a co_await operand twice.
    const std::function<bool()> initialised = [initialisation] { return initialisation.isDone(); };
    co_await engine::WaitUntil(initialised);
    const int index = static_cast<int>(language);
    // The size is cast to int so that NONE (-1) compares as negative rather than as a huge
    // unsigned value. With two locales, index 2 is refused and the stored language stays as it
    // was.
    if (index >= 0 && index < static_cast<int>(LocalizationSettings::AvailableLocales().size()))
    {
        LocalizationSettings::SetSelectedLocale(index);
        GlobalData::SetLanguage(language);
    }
    // Reached for a refused index too; otherwise ChangeLocal would stay blocked.
    active = false;
}

void LocalizedManager::SetDefaultLanguage()
{
    // 1.
    if (GlobalData::Language() != Language::NONE) return;
    // Philip has no case here, so it is stored only through ChangeLocal.
    switch (engine::Application::systemLanguage())
    {
    case engine::SystemLanguage::Arabic:
        GlobalData::SetLanguage(Language::Iraq);
        break;
    case engine::SystemLanguage::German:
        GlobalData::SetLanguage(Language::Germany);
        break;
    case engine::SystemLanguage::Hindi:
        GlobalData::SetLanguage(Language::India);
        break;
    case engine::SystemLanguage::Vietnamese:
        GlobalData::SetLanguage(Language::VietNam);
        break;
    default:
        GlobalData::SetLanguage(Language::English);
        break;
    }
}

ZK_REFLECT(LocalizedManager, SingletonMono<LocalizedManager>)
    .fullName("_0.WexloLib.Scripts.Common.LocalizedManager")
    .field("active", &LocalizedManager::active);

} // namespace _0::WexloLib::Scripts::Common
