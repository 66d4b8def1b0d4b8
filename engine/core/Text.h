#pragma once
// The one helper for texts of numbers and booleans. Culture never changes them: '.' decimals, ',' groups,
// "True"/"False". Floats print their shortest form of at most 7 significant digits (doubles 15); fixed patterns
// round ties half away from zero on that shortest form (1.25 with "F1" gives "1.3").

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine
{

// Integer types that print as numbers (not bool, not character types).
template <class T>
concept TextInteger =
    std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, wchar_t> &&
    !std::same_as<T, char8_t> && !std::same_as<T, char16_t> && !std::same_as<T, char32_t>;

namespace text_detail
{
std::string SignedText(std::int64_t value);
std::string UnsignedText(std::uint64_t value);
std::string FormatSigned(std::string_view pattern, std::int64_t value);
std::string FormatUnsigned(std::string_view pattern, std::uint64_t value);
} // namespace text_detail

// ---- Plain texts ---------------------------------------------------------------------------------------------

std::string ToText(bool value); // "True" / "False"
// Shortest round-trip text of at most 7 significant digits, no trailing zeros or '.': "37", "0.0015", "45.5".
// Fixed notation while the decimal exponent is in [-5, 15), else "1.5E+20" / "1E-06"; "NaN", "Infinity",
// "-Infinity"; negative zero prints "0".
std::string ToText(float value);
std::string ToText(double value); // as float with at most 15 significant digits

template <TextInteger T> std::string ToText(T value)
{
    if constexpr (std::is_signed_v<T>)
        return text_detail::SignedText(value);
    else
        return text_detail::UnsignedText(value);
}

// ---- Patterns ------------------------------------------------------------------------------------------------

// Standard patterns: "N<k>" grouped with k decimals (k defaults to 2), "F<k>" k decimals (default 2), "D<k>"
// integers padded with zeros to k digits (integers only), "G" or "" the plain text. Custom patterns of '#', '0',
// ',' and '.': "#,0" grouped integer, "0.0" one decimal, "0.##" up to two decimals, "00" at least two digits.
// A rounded result of zero never keeps a '-'. An unknown pattern is logged and gives the plain text.
std::string Format(std::string_view pattern, float value);
std::string Format(std::string_view pattern, double value);

template <TextInteger T> std::string Format(std::string_view pattern, T value)
{
    if constexpr (std::is_signed_v<T>)
        return text_detail::FormatSigned(pattern, value);
    else
        return text_detail::FormatUnsigned(pattern, value);
}

// One argument of FormatComposite: bool, integer, float, double or text (kept by reference for the call).
class TextArg
{
public:
    TextArg(bool value) : kind_(Kind::Bool), bool_(value) {}
    template <TextInteger T> TextArg(T value)
    {
        if constexpr (std::is_signed_v<T>)
        {
            kind_ = Kind::Signed;
            signed_ = value;
        }
        else
        {
            kind_ = Kind::Unsigned;
            unsigned_ = value;
        }
    }
    TextArg(float value) : kind_(Kind::Float), float_(value) {}
    TextArg(double value) : kind_(Kind::Double), double_(value) {}
    TextArg(const char* value) : kind_(Kind::Text), text_(value != nullptr ? value : "") {}
    TextArg(std::string_view value) : kind_(Kind::Text), text_(value) {}
    TextArg(const std::string& value) : kind_(Kind::Text), text_(value) {}

    // The argument under a pattern as Format does; texts and booleans ignore the pattern.
    std::string Text(std::string_view pattern) const;

private:
    enum class Kind
    {
        Bool,
        Signed,
        Unsigned,
        Float,
        Double,
        Text
    };
    Kind kind_ = Kind::Bool;
    union
    {
        bool bool_ = false;
        std::int64_t signed_;
        std::uint64_t unsigned_;
        float float_;
        double double_;
    };
    std::string_view text_;
};

// C#-style composite text: "{0}", "{1:F1}", "{0,5}" / "{0,-5}" (padded to width in UTF-16 units), "{{" and "}}"
// for braces. A malformed item or a missing argument is logged and copied as written.
std::string FormatCompositeArgs(std::string_view pattern, std::span<const TextArg> args);

template <class... A> std::string FormatComposite(std::string_view pattern, const A&... args)
{
    if constexpr (sizeof...(A) == 0)
        return FormatCompositeArgs(pattern, {});
    else
    {
        const TextArg list[] = {TextArg(args)...};
        return FormatCompositeArgs(pattern, std::span<const TextArg>(list));
    }
}

// ---- Letters and dates ---------------------------------------------------------------------------------------

// Length of a UTF-8 text in UTF-16 units (a letter outside the basic plane counts 2); each byte of an invalid
// sequence counts 1.
std::size_t Utf16Length(std::string_view utf8);

// "yyyy-MM-dd HH:mm:ss" of a moment in the local time zone; "" (logged) when it cannot be converted.
std::string DateTimeText(std::time_t time);
std::string DateTimeText(const std::tm& localTime); // the fields as given

} // namespace engine
