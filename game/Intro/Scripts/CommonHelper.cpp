/*
 * Stateless helpers for object visibility, button tweens and text conversion. Activation finds the
 * scene object behind whatever it is given, and ShowButtonTween builds on it. Abbreviating and
 * expanding numbers share the suffixes table, where the index is the power of 1000, so a change to
 * that table affects both directions.
 */
#include "game/Intro/Scripts/CommonHelper.h"

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "engine/tween/Motion.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace _0::WexloLib::Scripts::Common
{

void CommonHelper::ShowObject(engine::Object* target)
{
    ActiveObject(target, true);
}

void CommonHelper::HideObject(engine::Object* target)
{
    ActiveObject(target, false);
}

void CommonHelper::ActiveObject(engine::Object* target, bool active)
{
    // dynamic_cast of a null pointer gives null, so a null target falls through both branches.
    if (auto* object = dynamic_cast<engine::SceneObject*>(target))
        object->SetActive(active);
    else if (auto* component = dynamic_cast<engine::Component*>(target))
        component->gameObject().SetActive(active);
}

std::string CommonHelper::ColorToHex(const engine::Color& color)
{
    return "#" + engine::ColorUtility::ToHtmlStringRGBA(color);
}

engine::Color CommonHelper::HexToColor(std::string_view hex)
{
    engine::Color color;
    if (engine::ColorUtility::TryParseHtmlString(hex, color)) return color;
    return engine::Color(0, 0, 0, 1);
}

std::string CommonHelper::AbbreviateNumber(double number)
{
    // Infinity would stay infinite however often it is divided, so non-finite values leave here as
    // plain text. Negative numbers are all below 1000 and take the next branch: -5000 gives
    // "-5,000".
    if (!std::isfinite(number)) return engine::ToText(number);
    // 1.
    if (number < 1000) return engine::Format("N0", number);
    // 2.
    int divisions = 0;
    double value = number;
    // 2500000 becomes 2500, then 2.5, with divisions at 2, which gives "2.5M". The limit of 6
    // keeps the index inside the table, so larger values keep a longer number before the last
    // suffix.
    while (value >= 1000 && divisions < 6)
    {
        value /= 1000;
        ++divisions;
    }
    // 3.
    if (std::fmod(value, 1.0) != 0) return engine::FormatComposite("{0:F1}{1}", value, suffixes[divisions]);
    // Reached only when the quotient is whole, as in 3000 -> "3k". 1999 leaves a fraction, and the
    // branch above rounds it to "2.0k".
    return engine::Format("F0", value) + suffixes[divisions];
}

double CommonHelper::ExpandAbbreviatedNumber(std::string_view text)
{
    // 1.
    if (text.empty()) throw std::invalid_argument("Input cannot be null or empty.");
    // 2.
    size_t split = text.size();
    // Walks back over the trailing letters: "1.5k" splits at 3 into "1.5" and "k". The cast is
    // needed because isalpha is undefined for negative char values.
    while (split > 0 && std::isalpha(static_cast<unsigned char>(text[split - 1])))
        --split;
    const std::string_view numberPart = text.substr(0, split);
    const std::string_view suffix = text.substr(split);
    // 3.
    std::string_view digits = numberPart;
    // from_chars does not accept a leading '+', so it is removed here.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    double number = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The whole number part must be consumed: "1,234k" stops at the comma and throws. This test
    // comes before the suffix lookup, so when both parts are bad the number error is the one
    // raised.
    if (digits.empty() || ec != std::errc{} || end != digits.data() + digits.size())
        throw FormatException("Invalid number format: " + std::string(numberPart));
    // 4.
    for (size_t n = 0; n < std::size(suffixes); ++n)
        if (suffix == suffixes[n]) return number * std::pow(1000.0, static_cast<double>(n));
    throw std::invalid_argument("Invalid suffix: " + std::string(suffix));
}

std::string CommonHelper::FormatNumber(std::int64_t number)
{
    return engine::Format("#,0", number);
}

namespace
{
constexpr float kPopSeconds = 0.2f;
}

engine::MotionTween CommonHelper::ShowButtonTween(engine::Object* target)
{
    auto* component = dynamic_cast<engine::Component*>(target);
    if (!component) return {};
    ShowObject(component);
    engine::Transform& transform = component->transform();
    // The scale is zeroed before the tween is made, so the pop grows from nothing and not from the
    // button's old size.
    transform.SetLocalScale(engine::Vector3::zero());
    return engine::Motion::DoScale(transform, engine::Vector3::one(), kPopSeconds).SetUpdate(true);
}

engine::MotionTween CommonHelper::HideButtonTween(engine::Object* target)
{
    auto* component = dynamic_cast<engine::Component*>(target);
    if (!component) return {};
    // Without SetUpdate(true) this tween follows game time. A caller that also wants the object
    // inactive can call HideObject once the tween ends.
    return engine::Motion::DoScale(component->transform(), engine::Vector3::zero(), kPopSeconds);
}

} // namespace _0::WexloLib::Scripts::Common
