/*
 * Pins down the exact text and values of the static helpers: short and grouped numbers, hex
 * colours, and showing or hiding objects. Most cases are tables of input and expected result,
 * chosen at rounding limits, at the ends of the suffix range and for malformed text. Number
 * parsing reports bad input by throwing, whereas colour parsing falls back to a fixed colour.
 */
#include "game/Intro/Scripts/CommonHelper.h"

#include "engine/assets/ScriptableAsset.h"
#include "tests/testkit/TestWorld.h"

#include <cmath>

namespace
{

using _0::WexloLib::Scripts::Common::CommonHelper;

// A bare component, used to show that hiding it acts on the scene object that owns it.
class Part : public engine::Behaviour
{
};

// An engine object that is neither a scene object nor a component, so there is nothing to show or
// hide.
class Settings : public engine::ScriptableAsset
{
};

class CommonHelperTest : public zk::testkit::TestWorld
{
};

TEST_F(CommonHelperTest, AbbreviateNumber)
{
    // Values below 1000, negative ones included, are only grouped. Above that a whole quotient has
    // no decimals and others have one: 1250 is 1.25 and rounds up to 1.3k. The suffix is chosen
    // before rounding, so 999999 gives 1000.0k and not 1M, and beyond the last suffix the number
    // itself grows, as in 1000E.
    const struct
    {
        double number;
        const char* text;
    } cases[] = {
        {0, "0"},        {999, "999"}, {-5000, "-5,000"}, {1000, "1k"},        {1500, "1.5k"},        {1250, "1.3k"},
        {2.5e6, "2.5M"}, {1e18, "1E"}, {1e21, "1000E"},   {999999, "1000.0k"}, {123456789, "123.5M"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommonHelper::AbbreviateNumber(c.number), c.text) << c.number;
}

TEST_F(CommonHelperTest, ExpandAbbreviatedNumber)
{
    const struct
    {
        const char* text;
        double number;
    } cases[] = {{"1.5k", 1500}, {"2M", 2e6}, {"12", 12}, {"-3k", -3000}, {"1E", 1e18}, {"0.5B", 5e8}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(CommonHelper::ExpandAbbreviatedNumber(c.text), c.number) << c.text;
}

TEST_F(CommonHelperTest, ExpandAbbreviatedNumberThrowsItsThreeMessages)
{
    // Puts the kind of exception in front of its text, so one comparison checks both.
    const auto message = [](const char* text) -> std::string
    {
        try
        {
            CommonHelper::ExpandAbbreviatedNumber(text);
        }
        catch (const std::invalid_argument& e)
        {
            return std::string("argument: ") + e.what();
        }
        catch (const CommonHelper::FormatException& e)
        {
            return std::string("format: ") + e.what();
        }
        return "no error";
    };
    EXPECT_EQ(message(""), "argument: Input cannot be null or empty.");
    // Suffixes are case-sensitive: "k" is known, "K" is not.
    EXPECT_EQ(message("1.5K"), "argument: Invalid suffix: K");
    // The whole run of letters after the number counts as one suffix.
    EXPECT_EQ(message("3kk"), "argument: Invalid suffix: kk");
    // The suffix is accepted here and an empty number is left over, which makes it a format error.
    EXPECT_EQ(message("k"), "format: Invalid number format: ");
    EXPECT_EQ(message("1.2.3k"), "format: Invalid number format: 1.2.3");
}

TEST_F(CommonHelperTest, HexTextOfColours)
{
    // 0.5 * 255 is 127.5, which rounds to 128, or 80 in hex.
    EXPECT_EQ(CommonHelper::ColorToHex(engine::Color(1, 0, 0.5f, 1)), "#FF0080FF");
    // The way back gives 128 / 255, about 0.502, so a colour does not return exactly as it went
    // in.
    const engine::Color parsed = CommonHelper::HexToColor("#FF008080");
    EXPECT_FLOAT_EQ(parsed.r, 1);
    EXPECT_NEAR(parsed.b, 128 / 255.0f, 1e-6);
    EXPECT_NEAR(parsed.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(CommonHelper::HexToColor("red"), engine::Color::red());
    // Unreadable text, the empty string included, gives opaque black instead of an exception.
    for (const char* bad : {"", "#12", "zz", "#GGGGGG"})
        EXPECT_EQ(CommonHelper::HexToColor(bad), engine::Color(0, 0, 0, 1)) << bad;
}

TEST_F(CommonHelperTest, FormatNumberGroupsThousands)
{
    EXPECT_EQ(CommonHelper::FormatNumber(1234567), "1,234,567");
    EXPECT_EQ(CommonHelper::FormatNumber(-1000), "-1,000");
    EXPECT_EQ(CommonHelper::FormatNumber(12), "12");
}

TEST_F(CommonHelperTest, ShowAndHideActOnSceneObjectsAndComponentsOnly)
{
    engine::SceneObject& panel = Make("Panel");
    Part& part = Make("Button").AddComponent<Part>();

    CommonHelper::HideObject(&panel);
    CommonHelper::HideObject(&part);
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_FALSE(part.gameObject().activeSelf());

    CommonHelper::ActiveObject(&part, true);
    EXPECT_TRUE(part.gameObject().activeSelf());

    // Neither this object nor null has a scene object behind it, so both calls do nothing and the
    // panel hidden earlier stays hidden.
    engine::Object& settings = engine().Adopt(std::make_unique<Settings>());
    CommonHelper::ShowObject(&settings);
    CommonHelper::ShowObject(nullptr);
    EXPECT_FALSE(panel.activeSelf());
}

} // namespace
