/*
 * Checks how typed values are kept in the string and integer preferences: vectors, rotations and
 * colours as comma-separated numbers, booleans as integers, and whole records as text built from
 * their reflected fields. Tests write through the helper and read the raw preference, or plant raw
 * text and read through the helper, so both the stored format and the fallbacks are pinned.
 * Changing the format would make values already stored unreadable. The record functions also log
 * which path they took, and the tests use those lines to tell the paths apart.
 */
#include "game/Intro/Scripts/PlayerPrefHelper.h"

#include "engine/core/Reflection.h"
#include "tests/testkit/CommaLocale.h"
#include "tests/testkit/TestWorld.h"

namespace
{

using _0::WexloLib::Scripts::Common::PlayerPrefHelper;
using engine::Color;
using engine::PlayerPrefs;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

struct Progress
{
    int stage = 1;
    std::string hero = "spider";
    // Lets the tests compare a loaded record with an expected one in full, including fields added
    // later.
    bool operator==(const Progress&) const = default;
};
// LoadObject and SaveObject work on the fields registered here; a field left out would come back
// with its default value.
ZK_REFLECT(Progress).field("stage", &Progress::stage).field("hero", &Progress::hero);

class PlayerPrefHelperTest : public zk::testkit::TestWorld
{
};

// Written and read under a comma-decimal locale, so a locale-following writer or reader fails here.
TEST_F(PlayerPrefHelperTest, VectorsRotationsAndColoursReadBackFromDotDecimalText)
{
    const zk::testkit::CommaLocale comma;
    ASSERT_TRUE(comma.cLocaleIsComma()) << "no comma-decimal C locale (scripts/setup installs the locale sources)";
    PlayerPrefHelper::SetVector2("v2", Vector2(1.5f, -2.25f));
    PlayerPrefHelper::SetVector3("v3", Vector3(0.1f, 200000, -3));
    // The constructor takes w first, while the stored text has it last: w 0.5, x 0.5, y -0.5, z
    // 0.5 is written as "0.5,-0.5,0.5,0.5".
    PlayerPrefHelper::SetQuaternion("q", Quaternion(0.5f, 0.5f, -0.5f, 0.5f)); // w, x, y, z
    PlayerPrefHelper::SetColor("c", Color(1, 0.5f, 0.25f, 0.75f));

    EXPECT_EQ(PlayerPrefs::GetString("v2"), "1.5,-2.25");
    EXPECT_EQ(PlayerPrefs::GetString("q"), "0.5,-0.5,0.5,0.5");
    EXPECT_EQ(PlayerPrefHelper::GetVector2("v2"), Vector2(1.5f, -2.25f));
    EXPECT_EQ(PlayerPrefHelper::GetVector3("v3"), Vector3(0.1f, 200000, -3));
    EXPECT_EQ(PlayerPrefHelper::GetQuaternion("q"), Quaternion(0.5f, 0.5f, -0.5f, 0.5f));
    EXPECT_EQ(PlayerPrefHelper::GetColor("c"), Color(1, 0.5f, 0.25f, 0.75f));
}

TEST_F(PlayerPrefHelperTest, UnusableTextFallsBack)
{
    const Vector2 fallback2(7, 8);
    const Vector3 fallback3(1, 2, 3);
    const Color fallbackColor = Color::red();
    // None of these is exactly two numbers split by a comma: there are too many parts, too few, a
    // gap, letters, a wrong separator and a trailing comma. None has the four parts of a colour
    // either, so one list serves both readers.
    for (const char* text : {"1,2,3", "1", "", "1,,2", "a,b", "1.5;2", "1,2,"})
    {
        PlayerPrefs::SetString("v", text);
        EXPECT_EQ(PlayerPrefHelper::GetVector2("v", fallback2), fallback2) << text;
        // A colour differs from the vectors here: text that is present but unusable gives all
        // zeros, and the caller's fallback is kept for a missing key, as the last check of this
        // test shows.
        EXPECT_EQ(PlayerPrefHelper::GetColor("v", fallbackColor), Color(0, 0, 0, 0)) << text;
    }
    // Good text for a Vector2 is one number short for a Vector3, so the whole fallback is returned
    // rather than (1, 2, 3) being pieced together from both.
    PlayerPrefs::SetString("v", "1,2");
    EXPECT_EQ(PlayerPrefHelper::GetVector3("v", fallback3), fallback3);
    EXPECT_EQ(PlayerPrefHelper::GetVector2("missing", fallback2), fallback2);
    EXPECT_EQ(PlayerPrefHelper::GetColor("missing", fallbackColor), fallbackColor);
}

TEST_F(PlayerPrefHelperTest, BoolIsTrueOnlyForOne)
{
    PlayerPrefHelper::SetBool("on", true);
    EXPECT_EQ(PlayerPrefs::GetInt("on"), 1);
    EXPECT_TRUE(PlayerPrefHelper::GetBool("on"));
    PlayerPrefs::SetInt("two", 2);
    // The default of true applies when the key is missing, not when the stored number is neither 0
    // nor 1.
    EXPECT_FALSE(PlayerPrefHelper::GetBool("two", true));
    EXPECT_TRUE(PlayerPrefHelper::GetBool("missing", true));
}

TEST_F(PlayerPrefHelperTest, LoadObjectStoresAFreshRecordThenReadsIt)
{
    // Loading a missing key has a side effect: it returns a default record and stores it too, so
    // the key exists afterwards.
    EXPECT_EQ(PlayerPrefHelper::LoadObject<Progress>("progress"), Progress{});
    EXPECT_TRUE(log().Contains("[CHECK POINT]-[load new value data]"));
    ASSERT_TRUE(PlayerPrefs::HasKey("progress"));

    PlayerPrefHelper::SaveObject("progress", Progress{4, "iron"});
    EXPECT_TRUE(log().Contains("[CHECK POINT]-[save data]"));
    EXPECT_EQ(PlayerPrefHelper::LoadObject<Progress>("progress"), (Progress{4, "iron"}));
    EXPECT_TRUE(log().Contains("[CHECK POINT]-[load old value data]"));
}

TEST_F(PlayerPrefHelperTest, LoadObjectOfBadTextGivesDefaultsAndKeepsTheText)
{
    PlayerPrefs::SetString("progress", "{broken");
    EXPECT_EQ(PlayerPrefHelper::LoadObject<Progress>("progress"), Progress{});
    // The unreadable text must stay in place. Writing the defaults over it, as happens for a
    // missing key, would destroy what the player had stored.
    EXPECT_EQ(PlayerPrefs::GetString("progress"), "{broken");
    EXPECT_FALSE(log().Errors().empty());
}

TEST_F(PlayerPrefHelperTest, ResetDataDeletesTheKey)
{
    PlayerPrefHelper::SaveObject("progress", Progress{});
    PlayerPrefHelper::ResetData("progress");
    EXPECT_FALSE(PlayerPrefs::HasKey("progress"));
    EXPECT_TRUE(log().Contains("[CHECK POINT]-[reset data]"));
}

} // namespace
