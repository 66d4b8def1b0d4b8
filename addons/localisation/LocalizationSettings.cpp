/*
 * Keeps the selected locale, its change event and the initialisation operation in a service of the
 * current engine. The first InitializationOperation call adds a frame-begin hook, which picks the
 * default locale if none is set and then completes the operation. Both SetSelectedLocale forms end
 * in the index one, the single place where the selection changes and the event is raised. The
 * read-only queries also work with no engine running.
 */
#include "addons/localisation/LocalizationSettings.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace addons::localisation
{

namespace
{

// An index into AvailableLocales(), so it must follow any reordering of that list.
constexpr int kDefaultLocale = 1; // en

// The localisation state of one engine.
class LocalizationState final : public engine::EngineService
{
public:
    explicit LocalizationState(engine::Engine& engine) : engine_(engine) {}
    ~LocalizationState() override
    {
        // The hook captures this object, so it must not outlive it.
        if (hook_) engine_.RemoveStageHook(hook_);
    }

    engine::AsyncOperation Initialization()
    {
        if (initialization_) return initialization_;
        initialization_ = engine::AsyncOperation::Start();
        hook_ = engine_.AddStageHook(engine::FrameStage::FrameBegin, [this] { CompleteInitialization(); });
        return initialization_;
    }

    bool initialized() const { return initialization_ && initialization_.isDone(); }

    // -1 means no locale yet; otherwise a valid index into AvailableLocales().
    int selected = -1;
    engine::Event<const Locale&> changed;

private:
    // The hook stays registered (removing a hook from inside its own run would make the stage skip the next one).
    void CompleteInitialization()
    {
        if (initialization_.isDone()) return;
        // Selected before completing, so whoever sees the operation done also finds a locale.
        if (selected < 0) LocalizationSettings::SetSelectedLocale(kDefaultLocale);
        initialization_.Complete();
    }

    engine::Engine& engine_;
    engine::AsyncOperation initialization_;
    int hook_ = 0;
};

LocalizationState& State()
{
    return engine::Engine::Current().Service<LocalizationState>();
}

} // namespace

engine::AsyncOperation LocalizationSettings::InitializationOperation()
{
    return State().Initialization();
}

bool LocalizationSettings::IsInitialized()
{
    const engine::Engine* engine = engine::Engine::TryCurrent();
    // Looks the state up without asking for it to be made; no engine or no state reads as not
    // initialised.
    const LocalizationState* state = engine ? engine->FindService<LocalizationState>() : nullptr;
    return state && state->initialized();
}

const std::vector<Locale>& LocalizationSettings::AvailableLocales()
{
    static const std::vector<Locale> locales = {
        {"ar", "Arabic"}, {"en", "English"}, {"fil", "Filipino"},
        {"de", "German"}, {"hi", "Hindi"},   {"vi", "Vietnamese"},
    };
    return locales;
}

const Locale* LocalizationSettings::GetLocale(int index)
{
    const auto& locales = AvailableLocales();
    // With six locales 0 to 5 pass; the unset index -1 gives null, which is how SelectedLocale()
    // reports none.
    if (index < 0 || index >= static_cast<int>(locales.size())) return nullptr;
    return &locales[static_cast<size_t>(index)];
}

const Locale* LocalizationSettings::SelectedLocale()
{
    return GetLocale(SelectedLocaleIndex());
}

int LocalizationSettings::SelectedLocaleIndex()
{
    const engine::Engine* engine = engine::Engine::TryCurrent();
    const LocalizationState* state = engine ? engine->FindService<LocalizationState>() : nullptr;
    return state ? state->selected : -1;
}

bool LocalizationSettings::SetSelectedLocale(int index)
{
    const Locale* locale = GetLocale(index);
    if (!locale)
    {
        engine::Log::Errorf("Localization: no locale at index {} ({} available)", index, AvailableLocales().size());
        return false;
    }
    LocalizationState& state = State();
    // Choosing the current locale again succeeds but raises no event.
    if (state.selected == index) return true;
    // Stored before the event, so a listener that asks for SelectedLocale() gets the new one.
    state.selected = index;
    state.changed.Invoke(*locale);
    return true;
}

bool LocalizationSettings::SetSelectedLocale(std::string_view identifier)
{
    const auto& locales = AvailableLocales();
    // The match is exact, including case: "en" is found, "EN" is logged as unknown.
    for (size_t i = 0; i < locales.size(); ++i)
        if (locales[i].identifier == identifier) return SetSelectedLocale(static_cast<int>(i));
    engine::Log::Errorf("Localization: no locale \"{}\"", identifier);
    return false;
}

engine::Event<const Locale&>& LocalizationSettings::SelectedLocaleChanged()
{
    return State().changed;
}

} // namespace addons::localisation
