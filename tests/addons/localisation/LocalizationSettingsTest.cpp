/*
 * Checks the locale list, the awaitable start-up and the change event of the localisation
 * settings. These are reached through static calls, so the tests rely on each one starting with
 * nothing initialised or selected. Start-up finishes when a frame is stepped and picks English
 * only if no locale was chosen before.
 */
#include "addons/localisation/LocalizationSettings.h"

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "tests/testkit/TestWorld.h"

#include <string>
#include <vector>

namespace
{

using addons::localisation::Locale;
using addons::localisation::LocalizationSettings;

// Empty on purpose: StartRoutine is called on a component, and this gives the test one to call it
// on.
class RoutineHost : public engine::Behaviour
{
};

using LocalizationSettingsTest = zk::testkit::TestWorld;

TEST_F(LocalizationSettingsTest, LocalesAreIndexableInTheGamesOrder)
{
    std::vector<std::string> codes;
    for (const Locale& locale : LocalizationSettings::AvailableLocales())
        codes.push_back(locale.identifier);
    EXPECT_EQ(codes, (std::vector<std::string>{"ar", "en", "fil", "de", "hi", "vi"}));
    EXPECT_EQ(LocalizationSettings::GetLocale(3)->name, "German");
    // Six locales make 0 to 5 the valid indices; one past the end and -1 both give null instead of
    // failing.
    EXPECT_EQ(LocalizationSettings::GetLocale(6), nullptr);
    EXPECT_EQ(LocalizationSettings::GetLocale(-1), nullptr);
}

// A routine waiting for the initialisation resumes in the next frame, with English selected by then.
TEST_F(LocalizationSettingsTest, InitialisationIsAwaitableAndSelectsEnglish)
{
    std::vector<std::string> steps;
    // The coroutine reads `steps` through the lambda's own captures, so the lambda must outlive
    // it. Keeping it in a named local does that; a temporary would be gone before the routine
    // resumed.
    auto routine = [&]() -> engine::Routine
    {
        steps.push_back("waiting");
        co_await engine::WaitFor(LocalizationSettings::InitializationOperation());
        steps.push_back(LocalizationSettings::SelectedLocale()->identifier);
    };
    Make("Host").AddComponent<RoutineHost>().StartRoutine(routine());
    EXPECT_FALSE(LocalizationSettings::IsInitialized());
    EXPECT_EQ(LocalizationSettings::SelectedLocale(), nullptr);
    // Asking again returns the same operation, so several waiters share one start-up.
    EXPECT_EQ(LocalizationSettings::InitializationOperation(), LocalizationSettings::InitializationOperation());
    StepFrames(1);
    EXPECT_TRUE(LocalizationSettings::IsInitialized());
    EXPECT_EQ(steps, (std::vector<std::string>{"waiting", "en"}));
    EXPECT_TRUE(LocalizationSettings::InitializationOperation().isDone());
}

TEST_F(LocalizationSettingsTest, SelectingRaisesTheChangeOncePerChange)
{
    std::vector<std::string> changes;
    LocalizationSettings::SelectedLocaleChanged().Add([&](const Locale& l) { changes.push_back(l.identifier); });
    EXPECT_TRUE(LocalizationSettings::SetSelectedLocale(4));
    // Choosing the current locale again succeeds but raises nothing, which is why "hi" appears
    // once in the list.
    EXPECT_TRUE(LocalizationSettings::SetSelectedLocale(4));
    EXPECT_TRUE(LocalizationSettings::SetSelectedLocale("vi"));
    EXPECT_FALSE(LocalizationSettings::SetSelectedLocale(9));
    EXPECT_FALSE(LocalizationSettings::SetSelectedLocale("xx"));
    // Start-up runs after a choice has been made and must not replace it with English: no third
    // change is raised and index 5, "vi", stays selected.
    LocalizationSettings::InitializationOperation();
    StepFrames(2);
    EXPECT_EQ(changes, (std::vector<std::string>{"hi", "vi"}));
    EXPECT_EQ(LocalizationSettings::SelectedLocaleIndex(), 5);
    EXPECT_EQ(log().Count("Localization: no locale"), 2);
}

} // namespace
