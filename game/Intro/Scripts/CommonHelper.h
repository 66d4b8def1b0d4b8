#pragma once
// Show, hide or activate whatever object it is given; the button pop tweens; colours to and from hex text; number
// abbreviation and grouping. Number texts are culture-invariant: ',' groups and '.' decimals.

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine
{
class MotionTween;
}

namespace _0::WexloLib::Scripts::Common
{

class CommonHelper
{
public:
    // Raised by ExpandAbbreviatedNumber for a number part that does not read as a number.
    class FormatException : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    // Index n stands for 1000 to the power n.
    static constexpr const char* suffixes[] = {"", "k", "M", "B", "T", "P", "E"};

    // A scene object is (de)activated, a component's object likewise; anything else and none are ignored.
    static void ShowObject(engine::Object* target);
    static void HideObject(engine::Object* target);
    static void ActiveObject(engine::Object* target, bool active);

    // The pop tweens act on a component (a transform included) of a scene object; any other object, a scene object
    // itself included, and none are ignored and give an empty handle.
    // Activates the object, sets its scale to 0 and pops it to 1 in 0.2 s, real time.
    static engine::MotionTween ShowButtonTween(engine::Object* target);
    // Shrinks the scale from where it is to 0 in 0.2 s, game time; the object stays active.
    static engine::MotionTween HideButtonTween(engine::Object* target);

    // "#RRGGBBAA", upper case.
    static std::string ColorToHex(const engine::Color& color);
    // An HTML colour text ("#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a name); opaque black when it is not one.
    static engine::Color HexToColor(std::string_view hex);

    // Below 1000 the grouped whole number ("N0"); else divided by 1000 up to six times with the matching suffix,
    // one decimal when a fraction is left: 1000 -> "1k", 1500 -> "1.5k", 1e21 -> "1000E".
    static std::string AbbreviateNumber(double number);
    // The number an abbreviated text stands for ("1.5k" -> 1500). The one operation here that throws:
    // std::invalid_argument for empty input or an unknown suffix (case-sensitive), FormatException for an
    // unreadable number part.
    static double ExpandAbbreviatedNumber(std::string_view text);
    // Grouped with ',' ("#,0"): 1234567 -> "1,234,567".
    static std::string FormatNumber(std::int64_t number);
};

} // namespace _0::WexloLib::Scripts::Common
