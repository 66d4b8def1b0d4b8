/*
 * Turns numbers, booleans and dates into text and fills composite patterns such as "{0,-6:F1}". A
 * number first becomes a Decimal, digits plus exponent, so that rounding and layout work on
 * decimal digits instead of binary fractions. ParsePattern then chooses between the plain text and
 * a fixed layout; a pattern it can't use is logged and the plain text returned.
 * FormatCompositeArgs copies literal text, hands each item's format to TextArg::Text and pads the
 * result by its UTF-16 length.
 */
#include "engine/core/Text.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>

namespace engine
{

namespace
{

// Significant digits kept for float and double. The double sum 0.1 + 0.2 needs 17 digits to
// round-trip; cut to 15 it prints as "0.3".
constexpr int kFloatDigits = 7;
constexpr int kDoubleDigits = 15;
constexpr int kMinFixedExponent = -5; // plain text uses fixed notation for exponents in [-5, 15)
constexpr int kMaxFixedExponent = 15;
constexpr int kMaxPatternDecimals = 99;

// A finite number as significant digits: value = (negative ? -1 : 1) * d0.d1d2... * 10^exponent.
// digits has no leading zeros and no trailing zeros; zero is the empty digit string.
struct Decimal
{
    // May stay true after rounding has emptied the digits, so a sign is written only together with
    // an IsZero test.
    bool negative = false;
    std::string digits;
    // Power of ten of the first digit: 1200 is "12" with exponent 3, and 0.05 is "5" with exponent
    // -2.
    int exponent = 0;

    bool IsZero() const { return digits.empty(); }
};

void TrimTrailingZeros(Decimal& d)
{
    // Dropping trailing zeros leaves the exponent valid because it belongs to the first digit, not
    // the last.
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
}

Decimal FromUnsigned(bool negative, std::uint64_t magnitude)
{
    Decimal d;
    if (magnitude == 0) return d;
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude).ptr;
    d.negative = negative;
    d.digits.assign(buffer, end);
    // Taken from the full digit count, so it must be set before the zeros are trimmed: 1200 has
    // four digits, hence exponent 3, and only then becomes "12".
    d.exponent = static_cast<int>(d.digits.size()) - 1;
    TrimTrailingZeros(d);
    return d;
}

Decimal FromSigned(std::int64_t value)
{
    // Negating in unsigned arithmetic also covers the lowest int64, whose magnitude 2^63 doesn't
    // fit in a signed value.
    const std::uint64_t magnitude =
        value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    return FromUnsigned(value < 0, magnitude);
}

// Parses to_chars scientific output "-d.ddde+XX".
Decimal ParseScientific(std::string_view text)
{
    Decimal d;
    std::size_t i = 0;
    if (text[i] == '-')
    {
        d.negative = true;
        ++i;
    }
    for (; i < text.size() && text[i] != 'e'; ++i)
    {
        if (text[i] != '.') d.digits += text[i];
    }
    int exponent = 0;
    // from_chars accepts a leading '-' but not a '+', so the plus sign is stepped over by hand.
    const std::size_t expStart = i + 1 + (text[i + 1] == '+' ? 1 : 0);
    std::from_chars(text.data() + expStart, text.data() + text.size(), exponent);
    d.exponent = exponent;
    TrimTrailingZeros(d);
    // Zero arrives as the single digit '0' and is trimmed to nothing; the exponent is reset to
    // keep one form for zero.
    if (d.digits.empty()) d.exponent = 0;
    return d;
}

// Shortest round-trip digits, cut to maxDigits significant digits (correctly rounded) when longer.
template <class F> Decimal FromFloating(F value, int maxDigits)
{
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    Decimal d = ParseScientific(std::string_view(buffer, result.ptr));
    // The second conversion starts again from the value itself, so digits are rounded once. The
    // float 16777216 needs eight digits, is redone with seven and ends as 16777220.
    if (static_cast<int>(d.digits.size()) > maxDigits)
    {
        // The precision counts digits after the point, and scientific form has one before it,
        // hence maxDigits - 1.
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, maxDigits - 1);
        d = ParseScientific(std::string_view(buffer, result.ptr));
    }
    // Negative zero loses its sign here and prints as "0".
    if (d.IsZero()) d.negative = false;
    return d;
}

// Must be asked before FromFloating: to_chars writes these values as letters, which
// ParseScientific can't read as digits.
std::optional<std::string> NonFiniteText(double value)
{
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    return std::nullopt;
}

// Rounds to `decimals` fractional digits, ties (and above) away from zero.
void RoundToDecimals(Decimal& d, int decimals)
{
    if (d.IsZero()) return;
    // Number of leading digits that survive. For 1.25 at one decimal it is 0 + 1 + 1 = 2, so the
    // third digit, '5', decides and the result is 1.3.
    const int keep = d.exponent + decimals + 1; // digits with power >= -decimals
    if (keep >= static_cast<int>(d.digits.size())) return;
    // The first digit lies at least two places below the last kept one, so the value is under a
    // tenth of a unit there and becomes zero: 0.006 at one decimal gives keep = -1.
    if (keep < 0)
    {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    // With keep == 0 the first digit itself decides: 0.06 at one decimal keeps nothing, rounds up
    // and becomes 0.1 through the insert below.
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up)
    {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9')
        {
            d.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i >= 0)
            ++d.digits[static_cast<std::size_t>(i)];
        else
        {
            // The carry ran past the first digit, so the number gains a place: 9.96 at one decimal
            // goes from "99" to "00", then "100" with exponent 1, which is trimmed to "1" and
            // reads as 10.
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        }
    }
    TrimTrailingZeros(d);
    if (d.IsZero()) d.exponent = 0;
}

// The digit at a power of ten (0 outside the significant digits).
char DigitAt(const Decimal& d, int power)
{
    // Digit 0 stands at the power d.exponent and each later one a power lower. In 125 (exponent
    // 2), power 0 gives index 2, the '5'.
    const int index = d.exponent - power;
    if (d.IsZero() || index < 0 || index >= static_cast<int>(d.digits.size())) return '0';
    return d.digits[static_cast<std::size_t>(index)];
}

struct FixedLayout
{
    // Fixed notation settings. FixedText pads with zeros up to both minimums; maxDecimals is a
    // ceiling that the caller must already have rounded to, because digits beyond it are left out
    // without rounding.
    bool grouping = false;
    int minIntegerDigits = 1;
    int minDecimals = 0;
    int maxDecimals = 0;
};

// Fixed notation of an already rounded number.
std::string FixedText(const Decimal& d, const FixedLayout& layout)
{
    std::string out;
    if (d.negative && !d.IsZero()) out += '-';
    // Starts at the higher of the number's first digit and the padding width, so 7 with three
    // minimum digits starts at power 2 and gives "007".
    const int topPower = std::max(d.IsZero() ? 0 : d.exponent, layout.minIntegerDigits - 1);
    for (int power = topPower; power >= 0; --power)
    {
        out += DigitAt(d, power);
        // A comma follows each power divisible by three except the units, so 1234567 gets one
        // after powers 6 and 3. Padding zeros are grouped as well.
        if (layout.grouping && power > 0 && power % 3 == 0) out += ',';
    }
    // Only zero still has a lone '0' here when no integer digit is demanded: a fraction such as
    // 0.5 starts below power 0 and wrote none. Zero under "#" thus becomes an empty text.
    if (layout.minIntegerDigits == 0 && out.size() == (d.negative && !d.IsZero() ? 2u : 1u) && out.back() == '0')
        out.pop_back();
    int decimals = layout.minDecimals;
    if (!d.IsZero())
    {
        // Power of the last significant digit; its negative is the number of decimals needed. 12.5
        // has -1 and needs one, raised to two when minDecimals is 2, while 1200 has +2 and falls
        // back to the minimum.
        const int lowestPower = d.exponent - static_cast<int>(d.digits.size()) + 1;
        decimals = std::clamp(-lowestPower, layout.minDecimals, layout.maxDecimals);
    }
    if (decimals > 0)
    {
        out += '.';
        for (int power = -1; power >= -decimals; --power)
            out += DigitAt(d, power);
    }
    return out;
}

std::string PlainText(const Decimal& d)
{
    if (d.IsZero()) return "0";
    // The decimal limit passed here is far above what a 15-digit number with exponent -5 needs
    // (19), so FixedText cuts nothing off.
    if (d.exponent >= kMinFixedExponent && d.exponent < kMaxFixedExponent)
        return FixedText(d, {false, 1, 0, kMaxPatternDecimals + kMaxFixedExponent});
    std::string out = d.negative ? "-" : "";
    out += d.digits[0];
    if (d.digits.size() > 1)
    {
        out += '.';
        out.append(d.digits, 1);
    }
    out += d.exponent < 0 ? "E-" : "E+";
    const int magnitude = std::abs(d.exponent);
    // The exponent gets at least two digits: 0.00000015 is written "1.5E-07".
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
    return out;
}

enum class PatternKind
{
    Plain,
    Fixed,
    Padded, // "D<k>": integers only
    Invalid
};

struct Pattern
{
    PatternKind kind = PatternKind::Invalid;
    FixedLayout layout;
    int padDigits = 1;
};

// Reads the number after a pattern letter. No digits gives nullopt, which lets the caller use its
// default; unreadable text or a value above kMaxPatternDecimals gives -1, which makes the pattern
// invalid.
std::optional<int> PrecisionOf(std::string_view digits)
{
    if (digits.empty()) return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc{} || end != digits.data() + digits.size() || value < 0 || value > kMaxPatternDecimals)
        return -1;
    return value;
}

// Custom pattern of '#', '0', ',' and '.' (one '.' at most).
Pattern ParseCustom(std::string_view text)
{
    Pattern p;
    const std::size_t point = text.find('.');
    if (text.empty() || text.find_first_not_of("#0,.") != std::string_view::npos ||
        (point != std::string_view::npos && text.find('.', point + 1) != std::string_view::npos))
        return p;
    const std::string_view integerPart = text.substr(0, point);
    const std::string_view fractionPart = point == std::string_view::npos ? "" : text.substr(point + 1);
    if (fractionPart.find(',') != std::string_view::npos) return p;
    p.kind = PatternKind::Fixed;
    // Where the comma stands makes no difference; one anywhere before the point turns on grouping
    // by thousands.
    p.layout.grouping = integerPart.find(',') != std::string_view::npos;
    p.layout.minIntegerDigits = static_cast<int>(std::count(integerPart.begin(), integerPart.end(), '0'));
    // Decimals are zeros first, then hashes: zeros are always written, hashes only when a digit
    // needs them. "#,##0.0#" gives one integer digit at least, one to two decimals and grouping,
    // so 1234.5 becomes "1,234.5".
    const std::size_t firstHash = fractionPart.find('#');
    const std::string_view zeros = fractionPart.substr(0, firstHash);
    if (zeros.find('#') != std::string_view::npos ||
        (firstHash != std::string_view::npos && fractionPart.find('0', firstHash) != std::string_view::npos))
        return Pattern{}; // '0' after '#' in the decimals is not supported
    p.layout.minDecimals = static_cast<int>(zeros.size());
    p.layout.maxDecimals = static_cast<int>(fractionPart.size());
    return p;
}

Pattern ParsePattern(std::string_view text)
{
    Pattern p;
    if (text.empty())
    {
        p.kind = PatternKind::Plain;
        return p;
    }
    // Clearing this bit also changes '#', '0', ',' and '.', but into control characters, so a
    // custom pattern is never taken for a letter.
    const char letter = static_cast<char>(text[0] & ~0x20); // upper case for ASCII letters
    if (letter == 'N' || letter == 'F' || letter == 'D' || letter == 'G')
    {
        const std::optional<int> precision = PrecisionOf(text.substr(1));
        if (precision && *precision < 0) return p;
        switch (letter)
        {
        case 'G':
            p.kind = PatternKind::Plain;
            break;
        case 'D':
            p.kind = PatternKind::Padded;
            p.padDigits = precision.value_or(1);
            break;
        default:
            p.kind = PatternKind::Fixed;
            p.layout.grouping = letter == 'N';
            // Equal limits give a fixed number of decimals, two when none is stated: "F" writes 3
            // as "3.00".
            p.layout.minDecimals = p.layout.maxDecimals = precision.value_or(2);
            break;
        }
        return p;
    }
    return ParseCustom(text);
}

// Takes the Decimal by value because rounding changes it. The caller supplies the plain text,
// which serves both as the result of a plain pattern and as the fallback after a logged error, so
// the number still shows.
std::string FormatDecimal(std::string_view patternText, Decimal d, bool isInteger, const std::string& plain)
{
    const Pattern pattern = ParsePattern(patternText);
    switch (pattern.kind)
    {
    case PatternKind::Plain:
        return plain;
    case PatternKind::Fixed:
        RoundToDecimals(d, pattern.layout.maxDecimals);
        return FixedText(d, pattern.layout);
    case PatternKind::Padded:
        // Needs no rounding, as an integer has no digit below power 0. The sign is not counted in
        // the width: -5 with "D3" gives "-005".
        if (isInteger) return FixedText(d, {false, pattern.padDigits, 0, 0});
        Log::Errorf("Format: pattern '{}' needs an integer, got {}", patternText, plain);
        return plain;
    case PatternKind::Invalid:
        break;
    }
    Log::Errorf("Format: unsupported pattern '{}' for {}", patternText, plain);
    return plain;
}

template <class F> std::string FormatFloating(std::string_view pattern, F value, int maxDigits)
{
    if (const auto special = NonFiniteText(value)) return *special;
    const Decimal d = FromFloating(value, maxDigits);
    return FormatDecimal(pattern, d, false, PlainText(d));
}

} // namespace

// ---- Plain texts ---------------------------------------------------------------------------------------------

std::string ToText(bool value)
{
    return value ? "True" : "False";
}

std::string ToText(float value)
{
    if (const auto special = NonFiniteText(value)) return *special;
    return PlainText(FromFloating(value, kFloatDigits));
}

std::string ToText(double value)
{
    if (const auto special = NonFiniteText(value)) return *special;
    return PlainText(FromFloating(value, kDoubleDigits));
}

namespace text_detail
{

std::string SignedText(std::int64_t value)
{
    // Room enough for the longest 64-bit values, which take 20 characters including a sign.
    char buffer[24];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

std::string UnsignedText(std::uint64_t value)
{
    char buffer[24];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

std::string FormatSigned(std::string_view pattern, std::int64_t value)
{
    return FormatDecimal(pattern, FromSigned(value), true, SignedText(value));
}

std::string FormatUnsigned(std::string_view pattern, std::uint64_t value)
{
    return FormatDecimal(pattern, FromUnsigned(false, value), true, UnsignedText(value));
}

} // namespace text_detail

// ---- Patterns ------------------------------------------------------------------------------------------------

std::string Format(std::string_view pattern, float value)
{
    return FormatFloating(pattern, value, kFloatDigits);
}

std::string Format(std::string_view pattern, double value)
{
    return FormatFloating(pattern, value, kDoubleDigits);
}

// Booleans and texts ignore the pattern; numbers pass it on to Format.
std::string TextArg::Text(std::string_view pattern) const
{
    switch (kind_)
    {
    case Kind::Bool:
        return ToText(bool_);
    case Kind::Signed:
        return Format(pattern, signed_);
    case Kind::Unsigned:
        return Format(pattern, unsigned_);
    case Kind::Float:
        return Format(pattern, float_);
    case Kind::Double:
        return Format(pattern, double_);
    case Kind::Text:
        break;
    }
    return std::string(text_);
}

std::string FormatCompositeArgs(std::string_view pattern, std::span<const TextArg> args)
{
    std::string out;
    std::size_t i = 0;
    while (i < pattern.size())
    {
        const char c = pattern[i];
        if (c == '}')
        {
            // A doubled brace stands for one literal brace. A single '}' is logged but still
            // written, so no text is lost.
            if (i + 1 < pattern.size() && pattern[i + 1] == '}')
                ++i;
            else
                Log::Errorf("FormatComposite: unmatched '}}' at {} in \"{}\"", i, pattern);
            out += '}';
            ++i;
            continue;
        }
        if (c != '{')
        {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '{')
        {
            out += '{';
            i += 2;
            continue;
        }
        // "{index[,alignment][:format]}"
        const std::size_t close = pattern.find('}', i);
        // Without a closing brace the item is the whole rest of the pattern; it is copied out as
        // it stands and the loop ends.
        const std::string_view item =
            close == std::string_view::npos ? pattern.substr(i) : pattern.substr(i, close - i + 1);
        const std::string_view body = close == std::string_view::npos ? "" : pattern.substr(i + 1, close - i - 1);
        // The colon is looked for before the comma, so the comma in "{0:#,0}" stays part of the
        // format. "{0,-6:F1}" splits into index 0, alignment -6 and format "F1"; with 2.25 it
        // gives "2.3" and three spaces.
        const std::size_t colon = body.find(':');
        const std::string_view head = body.substr(0, colon);
        const std::string_view format = colon == std::string_view::npos ? "" : body.substr(colon + 1);
        const std::size_t comma = head.find(',');
        const std::string_view indexText = head.substr(0, comma);
        std::string_view alignText = comma == std::string_view::npos ? "" : head.substr(comma + 1);
        std::size_t index = 0;
        int alignment = 0;
        bool ok = close != std::string_view::npos && !indexText.empty();
        if (ok)
        {
            const auto r = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
            // The whole text must be consumed, so "1x" is malformed; a minus sign fails too
            // because index is unsigned.
            ok = r.ec == std::errc{} && r.ptr == indexText.data() + indexText.size();
        }
        if (ok && comma != std::string_view::npos)
        {
            // from_chars takes no '+', so an explicit one is removed first.
            if (!alignText.empty() && alignText.front() == '+') alignText.remove_prefix(1);
            const auto r = std::from_chars(alignText.data(), alignText.data() + alignText.size(), alignment);
            ok = !alignText.empty() && r.ec == std::errc{} && r.ptr == alignText.data() + alignText.size();
        }
        if (!ok)
        {
            Log::Errorf("FormatComposite: malformed item \"{}\" in \"{}\"", item, pattern);
            out += item;
            i += item.size();
            continue;
        }
        // Checked after parsing so that a well-formed item without an argument gets its own
        // message; the item is kept in the output.
        if (index >= args.size())
        {
            Log::Errorf("FormatComposite: item \"{}\" has no argument ({} given) in \"{}\"", item, args.size(),
                        pattern);
            out += item;
            i += item.size();
            continue;
        }
        const std::string value = args[index].Text(format);
        // The width is a minimum, and a longer value is never cut. A negative alignment pads on
        // the right, others on the left.
        const std::size_t width = static_cast<std::size_t>(alignment < 0 ? -static_cast<long>(alignment) : alignment);
        // Counted in UTF-16 units, not bytes, so an accented letter of two UTF-8 bytes takes one
        // column of the width.
        const std::size_t length = Utf16Length(value);
        const std::string padding(width > length ? width - length : 0, ' ');
        out += alignment < 0 ? value + padding : padding + value;
        i += item.size();
    }
    return out;
}

// ---- Letters and dates ---------------------------------------------------------------------------------------

std::size_t Utf16Length(std::string_view utf8)
{
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < utf8.size())
    {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        std::size_t length = 0;
        char32_t code = 0;
        char32_t minimum = 0;
        // The gaps in these ranges are bytes that can't start a valid sequence: continuation
        // bytes, 0xC0 and 0xC1 (overlong forms only) and those above 0xF4 (past U+10FFFF). They
        // leave length at 0 and so fail the next test.
        if (lead < 0x80)
            length = 1, code = lead;
        else if (lead >= 0xC2 && lead <= 0xDF)
            length = 2, code = lead & 0x1F, minimum = 0x80;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3, code = lead & 0x0F, minimum = 0x800;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4, code = lead & 0x07, minimum = 0x10000;
        // A sequence cut off by the end of the text is invalid, which also keeps the loop below
        // from reading past it.
        bool valid = length > 0 && i + length <= utf8.size();
        for (std::size_t k = 1; valid && k < length; ++k)
        {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // The minimum rejects overlong forms: E0 80 80 decodes to 0, below 0x800. Surrogate codes
        // are refused as well.
        valid = valid && code >= minimum && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        if (!valid)
        {
            ++units; // one replacement letter per invalid byte
            ++i;
            continue;
        }
        // Codes from 0x10000 up need a surrogate pair in UTF-16, so a four-byte sequence counts as
        // two.
        units += code >= 0x10000 ? 2 : 1;
        i += length;
    }
    return units;
}

namespace
{

// The width covers digits only and is a minimum: -5 at width 4 gives "-0005", and a five-digit
// year is written in full.
void AppendPadded(std::string& out, long value, int width)
{
    if (value < 0)
    {
        out += '-';
        value = -value;
    }
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    const auto digits = static_cast<int>(end - buffer);
    if (digits < width) out.append(static_cast<std::size_t>(width - digits), '0');
    out.append(buffer, end);
}

} // namespace

std::string DateTimeText(const std::tm& localTime)
{
    std::string out;
    // std::tm counts years from 1900 and months from 0, hence the two additions; the day of the
    // month already starts at 1.
    AppendPadded(out, static_cast<long>(localTime.tm_year) + 1900, 4);
    out += '-';
    AppendPadded(out, localTime.tm_mon + 1, 2);
    out += '-';
    AppendPadded(out, localTime.tm_mday, 2);
    out += ' ';
    AppendPadded(out, localTime.tm_hour, 2);
    out += ':';
    AppendPadded(out, localTime.tm_min, 2);
    out += ':';
    AppendPadded(out, localTime.tm_sec, 2);
    return out;
}

std::string DateTimeText(std::time_t time)
{
    std::tm local{};
    // Converts to the local time zone. It fails when the year doesn't fit into std::tm; the caller
    // then gets an empty text and the error is logged.
    if (localtime_r(&time, &local) == nullptr)
    {
        Log::Errorf("DateTimeText: time {} is out of range", static_cast<long long>(time));
        return "";
    }
    return DateTimeText(local);
}

} // namespace engine
