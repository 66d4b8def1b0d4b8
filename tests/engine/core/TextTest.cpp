/*
 * Fixes the exact text produced for booleans, numbers, patterns, composite strings and dates, and
 * the UTF-16 length of UTF-8 input. Many of the tests are tables of input and expected result,
 * with the row streamed into the message so that a failure names itself. Bad patterns and
 * malformed items still give text, so those tests also count error lines through a log sink. The
 * culture test changes the process-wide locale and has to restore it.
 */
#include "engine/core/Text.h"

#include "engine/core/Log.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

namespace
{

using engine::Format;
using engine::FormatComposite;
using engine::ToText;

// Counts error lines while alive.
struct ErrorCount
{
    int errors = 0;
    // The sink keeps a pointer to this object, so the object must stay where it is while
    // registered. The counter is declared first so that it is initialised before the sink can be
    // called.
    int id = engine::Log::AddSink(
        [this](engine::LogLevel level, std::string_view)
        {
            if (level == engine::LogLevel::Error) ++errors;
        });
    // Without this, a later log line would write to a counter that no longer exists.
    ~ErrorCount() { engine::Log::RemoveSink(id); }
};

TEST(TextPlain, BooleansAndIntegers)
{
    EXPECT_EQ(ToText(true), "True");
    EXPECT_EQ(ToText(false), "False");
    EXPECT_EQ(ToText(0), "0");
    EXPECT_EQ(ToText(-42), "-42");
    // The smallest value has no positive counterpart in its type, so printing it by negating first
    // would overflow.
    EXPECT_EQ(ToText(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(ToText(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
    EXPECT_EQ(ToText(static_cast<short>(-7)), "-7");
}

TEST(TextPlain, FloatsUseShortestFormOfSevenDigits)
{
    // At most seven significant digits are kept, and fewer when they suffice. 16777216 has eight,
    // so it rounds to 1677722 and is filled up with a zero to 16777220. Plain notation covers
    // 0.00001 up to 1e14; 1e-6 and 1e15 switch to an exponent of at least two digits. Negative
    // zero loses its sign.
    const std::pair<float, const char*> cases[] = {
        {37.0f, "37"},
        {0.0015f, "0.0015"},
        {45.5f, "45.5"},
        {0.1f, "0.1"},
        {-2.5f, "-2.5"},
        {0.3f + 0.6f, "0.9"}, // 0.90000004 needs 8 digits
        {1.0f / 3.0f, "0.3333333"},
        {2.0f / 3.0f, "0.6666667"},
        {123456.7f, "123456.7"},
        {1234567.9f, "1234568"},
        {16777216.0f, "16777220"},
        {1e7f, "10000000"},
        {1e14f, "100000000000000"},
        {1e15f, "1E+15"},
        {-1.5e20f, "-1.5E+20"},
        {0.00001f, "0.00001"},
        {1.5e-5f, "0.000015"},
        {1e-6f, "1E-06"},
        {1.25e-10f, "1.25E-10"},
        {std::numeric_limits<float>::max(), "3.402823E+38"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(ToText(value), expected) << expected;
}

TEST(TextPlain, DoublesUseFifteenDigits)
{
    // Fifteen significant digits hide the usual binary noise: 0.1 + 0.2 is 0.30000000000000004,
    // which rounds to 0.3. The switch to an exponent at 1E+15 is the same as for floats.
    const std::pair<double, const char*> cases[] = {
        {0.1, "0.1"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3.0, "0.333333333333333"},
        {123456789012.5, "123456789012.5"},
        {0.1f, "0.100000001490116"}, // a float widened keeps its binary value
        {1e15, "1E+15"},
        {2.5e-7, "2.5E-07"},
        {-37.0, "-37"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(ToText(value), expected) << expected;
}

TEST(TextFormat, PatternsRoundHalfAwayFromZeroOnShortestForm)
{
    struct Case
    {
        const char* pattern;
        double value;
        // Says whether the value is narrowed to float first, which matters because the shortest
        // digits, and so the ties, depend on the type.
        bool isFloat;
        const char* expected;
    };
    // Rounding works on the shortest decimal text, not on the binary value: 1.005 is stored
    // slightly below 1.005, yet F2 sees a tie and gives 1.01. Rounding comes before grouping, so
    // 999.5 becomes 1000 and then 1,000, and a carry may add a digit, as 9.96 to 10.0. A negative
    // value that rounds to zero drops its sign. F and N without a number use two decimals, and a #
    // after the point prints no trailing zero.
    const Case cases[] = {
        {"F1", 1.25, true, "1.3"},
        {"F1", -1.25, true, "-1.3"},
        {"F1", 1.24, true, "1.2"},
        {"F1", 1250 / 1000.0, true, "1.3"},
        {"F1", 0.05, true, "0.1"},  // 0.05f is 0.0500000007 in binary; its shortest form ties
        {"F1", 0.15, false, "0.2"}, // 0.15 is 0.1499999999999999944 in binary
        {"F2", 1.005, false, "1.01"},
        {"F2", 2.675, true, "2.68"},
        {"F0", 2.5, true, "3"},
        {"F0", -2.5, true, "-3"},
        {"F0", -0.4, true, "0"},
        {"F1", -0.04, true, "0.0"},
        {"F1", 9.96, true, "10.0"},
        {"F2", 45.5, true, "45.50"},
        {"F", 1.5, true, "1.50"},
        {"f1", 1.25, true, "1.3"},
        {"N0", 999.5, true, "1,000"},
        {"N0", -1234567.0, true, "-1,234,567"},
        {"N2", 1234.5, true, "1,234.50"},
        {"N1", 0.25, false, "0.3"},
        {"N", 1234567.891, false, "1,234,567.89"},
        {"#,0", 1234567.0, true, "1,234,567"},
        {"#,0", 0.4, true, "0"},
        {"#,##0", 100.0, true, "100"},
        {"0.0", 2.25, true, "2.3"},
        {"0.00", 0.005, false, "0.01"},
        {"0.##", 2.5, true, "2.5"},
        {"0.##", 2.0, true, "2"},
        {"0.##", 2.006, false, "2.01"},
        {"00", 7.0, true, "07"},
        {"", 37.0, true, "37"},
        {"G", 0.1, true, "0.1"},
        {"F1", 1e20, true, "100000000000000000000.0"},
        {"F2", std::nan(""), true, "NaN"},
    };
    for (const auto& c : cases)
    {
        const std::string text =
            c.isFloat ? Format(c.pattern, static_cast<float>(c.value)) : Format(c.pattern, c.value);
        EXPECT_EQ(text, c.expected) << c.pattern << " of " << c.value;
    }
}

TEST(TextFormat, IntegerPatterns)
{
    struct Case
    {
        const char* pattern;
        std::int64_t value;
        const char* expected;
    };
    // D pads with zeros up to the given number of digits and does not count the sign, so -5 with
    // D2 gives -05. Longer numbers are not cut: 123 stays 123. F and N accept integers too and add
    // zero decimals.
    const Case cases[] = {
        {"N0", 1234567, "1,234,567"},
        {"N0", -1234, "-1,234"},
        {"N0", 999, "999"},
        {"N0", 1000, "1,000"},
        {"#,0", 0, "0"},
        {"#,0", std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
        {"F2", 3, "3.00"},
        {"N1", -5, "-5.0"},
        {"D2", 5, "05"},
        {"D2", 0, "00"},
        {"D2", 123, "123"},
        {"D2", -5, "-05"},
        {"D", 42, "42"},
        {"D4", 42, "0042"},
        {"G", -12, "-12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format(c.pattern, c.value), c.expected) << c.pattern << " of " << c.value;
    EXPECT_EQ(Format("N0", 1234567u), "1,234,567");
    // Character-sized integers have to print as numbers; taken as a character, 9 would be a tab.
    EXPECT_EQ(Format("D2", static_cast<unsigned char>(9)), "09");
}

TEST(TextFormat, BadPatternsLogAndGivePlainText)
{
    ErrorCount errors;
    EXPECT_EQ(Format("X2", 5), "5");
    EXPECT_EQ(Format("D2", 1.5f), "1.5"); // D is for integers
    EXPECT_EQ(Format("F1000", 2.5), "2.5");
    // A required digit after an optional one is rejected as a pattern.
    EXPECT_EQ(Format("0.#0", 2.5f), "2.5");
    // Each of the four calls above logs exactly one error and falls back to the plain text of its
    // value.
    EXPECT_EQ(errors.errors, 4);
}

TEST(TextComposite, FormatsItemsLikeComposite)
{
    EXPECT_EQ(FormatComposite("{0} of {1}", 3, 10), "3 of 10");
    EXPECT_EQ(FormatComposite("Done: {0}", true), "Done: True");
    EXPECT_EQ(FormatComposite("{0:F1}s", 1.25f), "1.3s");
    // Widened to double on the way in, this value would print as 0.100000001490116.
    EXPECT_EQ(FormatComposite("{0}", 0.1f), "0.1"); // floats keep float digits
    EXPECT_EQ(FormatComposite("{0}/{1}", 0.1, 2.5), "0.1/2.5");
    // Items may come in any order and may repeat.
    EXPECT_EQ(FormatComposite("{1}{0}{1}", "a", std::string("b")), "bab");
    EXPECT_EQ(FormatComposite("{0} {1}", std::string_view("x"), 7u), "x 7");
    EXPECT_EQ(FormatComposite("{0:N0} coins", 12345), "12,345 coins");
    EXPECT_EQ(FormatComposite("{0:D2}:{1:D2}", 3, 7), "03:07");
    // Read from the left: the first two braces give a literal one, then comes the item {0}, and
    // the last two close as a literal brace.
    EXPECT_EQ(FormatComposite("{{{0}}}", 5), "{5}");
    // A positive width pads on the left, a negative one on the right.
    EXPECT_EQ(FormatComposite("[{0,5}]", 42), "[   42]");
    EXPECT_EQ(FormatComposite("[{0,-4}]", "ab"), "[ab  ]");
    EXPECT_EQ(FormatComposite("[{0,3}]", "\xC3\xA9t\xC3\xA9"), "[\xC3\xA9t\xC3\xA9]"); // width counts letters
    // The format is applied before the width: 2.25 becomes 2.3, then three spaces fill it up to
    // six.
    EXPECT_EQ(FormatComposite("[{0,6:F1}]", 2.25), "[   2.3]");
    EXPECT_EQ(FormatComposite("no items"), "no items");
    EXPECT_EQ(FormatComposite("a}}b{{"), "a}b{");
}

TEST(TextComposite, MalformedItemsAreLoggedAndCopied)
{
    ErrorCount errors;
    // Index 1 has no argument here, so the item is copied as it stands.
    EXPECT_EQ(FormatComposite("{1} left", 5), "{1} left");
    // A bad item does not stop the rest: the valid {0} after it is still replaced.
    EXPECT_EQ(FormatComposite("{x} {0}", 5), "{x} 5");
    EXPECT_EQ(FormatComposite("tail {0", 5), "tail {0");
    EXPECT_EQ(FormatComposite("{0,} {0}", 5), "{0,} 5");
    EXPECT_EQ(FormatComposite("a } b"), "a } b");
    // One error for each of the five calls, including the one with a lone closing brace.
    EXPECT_EQ(errors.errors, 5);
}

TEST(TextCulture, GlobalLocaleChangesNothing)
{
    // Differs from the expected output in the decimal point, the separator and the word for true,
    // so any use of the global locale would show up in the texts.
    struct CommaDecimals : std::numpunct<char>
    {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
        std::string do_truename() const override { return "wahr"; }
    };
    // The new locale owns the facet and deletes it, so there is no matching delete here.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    // All texts are made while the changed locale is active and compared only after the old one is
    // back, so the checks themselves run under the normal locale.
    const std::string texts[] = {ToText(45.5f), ToText(true), Format("N2", 1234.5), FormatComposite("{0}", 0.5)};
    std::locale::global(previous);
    EXPECT_EQ(texts[0], "45.5");
    EXPECT_EQ(texts[1], "True");
    EXPECT_EQ(texts[2], "1,234.50");
    EXPECT_EQ(texts[3], "0.5");
}

TEST(TextLetters, Utf16LengthCountsUnits)
{
    // A code point above U+FFFF takes two UTF-16 units, others one. In malformed input each byte
    // counts as one unit, so a sequence cut after two bytes gives 2 and one above the Unicode
    // range gives 4. The literal with the trailing b is split because a hex escape would otherwise
    // take that b as another digit.
    const std::pair<const char*, std::size_t> cases[] = {
        {"", 0},
        {"abc", 3},
        {"\xC3\xA9", 1},         // é
        {"\xE2\x82\xAC", 1},     // €
        {"\xF0\x9F\x98\x80", 2}, // an emoji outside the basic plane
        {"a\xF0\x9F\x98\x80"
         "b",
         4},
        {"\xFF", 1},             // not UTF-8
        {"\xE2\x82", 2},         // cut short
        {"\xC0\xAF", 2},         // overlong
        {"\xED\xA0\x80", 3},     // an encoded surrogate
        {"\xF4\x90\x80\x80", 4}, // above U+10FFFF
    };
    for (const auto& [text, units] : cases)
        EXPECT_EQ(engine::Utf16Length(text), units) << text;
}

TEST(TextDate, LocalDateTimeText)
{
    std::tm fields{};
    // tm counts years from 1900 and months from 0, so the month value 2 below is March.
    fields.tm_year = 2024 - 1900;
    fields.tm_mon = 2;
    fields.tm_mday = 5;
    fields.tm_hour = 9;
    fields.tm_min = 4;
    fields.tm_sec = 7;
    EXPECT_EQ(engine::DateTimeText(fields), "2024-03-05 09:04:07");

    // A negative value lets mktime work out whether daylight saving applies; the zero left from
    // initialisation would claim that it does not, and could shift the hour.
    fields.tm_isdst = -1;
    fields.tm_hour = 13;
    const std::time_t moment = std::mktime(&fields); // the same wall-clock time in the local zone
    // The conversion back to local time undoes mktime, so the expected text does not depend on the
    // zone of the machine. Hour 13 also shows a 24-hour clock.
    EXPECT_EQ(engine::DateTimeText(moment), "2024-03-05 13:04:07");
}

} // namespace
