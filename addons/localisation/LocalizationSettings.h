#pragma once
// Stand-in for the localisation add-on: an awaitable initialisation, the available locales in a fixed order, and
// the selected locale with a change event. State belongs to the running engine.
//
//   co_await engine::WaitFor(LocalizationSettings::InitializationOperation());
//   LocalizationSettings::SetSelectedLocale(3);   // "de"

#include "engine/assets/AsyncOperation.h"
#include "engine/core/Event.h"

#include <string>
#include <string_view>
#include <vector>

namespace addons::localisation
{

struct Locale
{
    std::string identifier; // "ar", "en", ...
    std::string name;       // "Arabic", "English", ...
};

class LocalizationSettings
{
public:
    // The initialisation: started by the first call, done at the start of the next frame, the same operation on
    // every later call. Once done, English is selected unless a locale was selected before.
    static engine::AsyncOperation InitializationOperation();
    static bool IsInitialized();

    // Indices 0-5: ar, en, fil, de, hi, vi.
    static const std::vector<Locale>& AvailableLocales();
    // The locale at `index`; none out of range.
    static const Locale* GetLocale(int index);

    // None until initialised or selected.
    static const Locale* SelectedLocale();
    static int SelectedLocaleIndex(); // -1 when none
    // Selects a locale; a change raises SelectedLocaleChanged. An unknown index or identifier is logged and
    // changes nothing (false).
    static bool SetSelectedLocale(int index);
    static bool SetSelectedLocale(std::string_view identifier);
    static engine::Event<const Locale&>& SelectedLocaleChanged();
};

} // namespace addons::localisation
