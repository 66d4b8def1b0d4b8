#pragma once
// The UI language: chosen on first start from the device's system language, switched on request through the
// localisation system, remembered in GlobalData::Language. Keeps its object across scene loads.

#include "engine/core/Routine.h"
#include "game/Intro/Scripts/SingletonMono.h"

namespace _0::WexloLib::Scripts::Common
{

class LocalizedManager : public SingletonMono<LocalizedManager>
{
public:
    // The value is also the index of the locale in the localisation system's list of available locales.
    enum class Language
    {
        NONE = -1,
        Iraq = 0,
        English = 1,
        Philip = 2,
        Germany = 3,
        India = 4,
        VietNam = 5,
    };

    // A language change is running; further changes are dropped until it ends.
    bool active = false;

    // Selects the language's locale once the localisation system is ready (from the next frame on) and stores the
    // language; dropped while a change runs. A language that is no locale index (NONE) changes nothing.
    void ChangeLocal(Language language);

protected:
    void Init() override;

private:
    engine::Routine SetLocale(Language language);
    // When no language is stored yet, stores the one the system language maps to.
    static void SetDefaultLanguage();
};

} // namespace _0::WexloLib::Scripts::Common
