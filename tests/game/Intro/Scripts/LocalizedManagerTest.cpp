/*
 * Checks that a language choice runs from the system setting, through the stored preference, to
 * the selected locale. The fixture gives the tests a world with preferences and a frame loop, and
 * Restart() stands for a new start of the game with those preferences kept. The manager is reached
 * through LocalizedManager::instance(), so the system language has to be set before that call.
 * Locale changes finish some frames later, which is why the tests step frames before they look at
 * the result.
 */
#include "game/Intro/Scripts/LocalizedManager.h"

#include "addons/localisation/LocalizationSettings.h"
#include "engine/media/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/Intro/Scripts/GlobalData.h"
#include "tests/testkit/TestWorld.h"

namespace
{

using _0::WexloLib::Scripts::Common::GlobalData;
using _0::WexloLib::Scripts::Common::LocalizedManager;
using engine::Application;
using engine::SystemLanguage;
using Language = LocalizedManager::Language;

class LocalizedManagerTest : public zk::testkit::TestWorld
{
protected:
    // The system language is set through a static call, so it would carry over into whatever test
    // runs next; each test here ends by putting English back.
    ~LocalizedManagerTest() override { Application::SetSystemLanguage(SystemLanguage::English); }
};

TEST_F(LocalizedManagerTest, FirstStartTakesTheSystemLanguage)
{
    const struct
    {
        SystemLanguage system;
        Language stored;
    } cases[] = {
        {SystemLanguage::Arabic, Language::Iraq},     {SystemLanguage::German, Language::Germany},
        {SystemLanguage::Hindi, Language::India},     {SystemLanguage::Vietnamese, Language::VietNam},
        {SystemLanguage::English, Language::English}, {SystemLanguage::French, Language::English},
        {SystemLanguage::Unknown, Language::English},
    };
    for (const auto& c : cases)
    {
        // The loop reuses one world, so each row must be made a first start: without clearing the
        // preferences, the language stored by the previous row would win over c.system. French and
        // Unknown have no language of their own here and end up as English.
        prefs().DeleteAll();
        Restart();
        Application::SetSystemLanguage(c.system);
        LocalizedManager::instance();
        EXPECT_EQ(GlobalData::Language(), c.stored) << static_cast<int>(c.system);
    }
}

TEST_F(LocalizedManagerTest, StoredChoiceSurvivesAnotherSystemLanguage)
{
    Application::SetSystemLanguage(SystemLanguage::German);
    LocalizedManager::instance();
    ASSERT_EQ(engine::PlayerPrefs::GetInt("Language"), 3);

    Restart();
    Application::SetSystemLanguage(SystemLanguage::Vietnamese);
    LocalizedManager* manager = LocalizedManager::instance();
    EXPECT_EQ(GlobalData::Language(), Language::Germany);
    EXPECT_EQ(manager->gameObject().scene(), &engine().persistentScene());
}

TEST_F(LocalizedManagerTest, ChangeLocalSelectsTheLocaleOfTheLanguage)
{
    using addons::localisation::LocalizationSettings;
    LocalizedManager* manager = LocalizedManager::instance();
    manager->ChangeLocal(Language::Germany);
    manager->ChangeLocal(Language::VietNam); // same frame: dropped
    // The flag stays up while a change is under way, and that is what makes the second request get
    // dropped: Germany wins although VietNam was asked for last.
    EXPECT_TRUE(manager->active);
    StepFrames(2);
    EXPECT_FALSE(manager->active);
    ASSERT_NE(LocalizationSettings::SelectedLocale(), nullptr);
    EXPECT_EQ(LocalizationSettings::SelectedLocale()->identifier, "de");
    EXPECT_EQ(GlobalData::Language(), Language::Germany);

    // NONE must leave the language as it was and also lower the flag again; if it stayed raised,
    // the change to Iraq below would be dropped.
    manager->ChangeLocal(Language::NONE);
    StepFrames(2);
    EXPECT_FALSE(manager->active);
    EXPECT_EQ(GlobalData::Language(), Language::Germany);

    manager->ChangeLocal(Language::Iraq);
    StepFrames(2);
    EXPECT_EQ(LocalizationSettings::SelectedLocale()->identifier, "ar");
    EXPECT_EQ(GlobalData::Language(), Language::Iraq);
}

TEST_F(LocalizedManagerTest, GlobalsReadTheirPreferences)
{
    EXPECT_EQ(GlobalData::Language(), Language::NONE);
    EXPECT_FALSE(GlobalData::IsRate());
    EXPECT_EQ(GlobalData::PlayerAge(), 0);
    // Just the value 1 reads as true, so a stored 2 gives false rather than counting as any
    // non-zero number.
    engine::PlayerPrefs::SetInt("IsRate", 2);
    EXPECT_FALSE(GlobalData::IsRate());
    GlobalData::SetIsRate(true);
    GlobalData::SetPlayerAge(17);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("IsRate"), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("PlayerAge"), 17);
}

} // namespace
