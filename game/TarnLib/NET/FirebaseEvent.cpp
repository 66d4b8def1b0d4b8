/*
 * Turns ad and screen activity into Firebase Analytics events, and also reports ad revenue to
 * Adjust. The ad methods build a parameter list, mostly through AdParameters, and pass it to
 * LogEvent, which sends it and, when the settings ask for it, echoes it to the log. Impressions
 * must first pass the check in B. Scene views and user properties go straight to the SDK.
 */
#include "game/TarnLib/NET/FirebaseEvent.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "game/TarnLib/Common/Tarn_ConstValue.h"
#include "game/TarnLib/NET/NetConfigsSO.h"
#include "sdk/adjust/Adjust.h"

#include <cctype>

namespace Tarn_Library::NET
{
namespace
{

using Analytics = sdk::firebase::FirebaseAnalytics;
using Tracking = Common::Tarn_ConstValue::Firebase_Tracking;
using Parameter = FirebaseEvent::Parameter;

constexpr const char* EchoPrefix = "<color=blue>FIREBASE EVENT:</color> ";

// Looked up on each call, so switching the setting takes effect at once; without settings there is
// no echo.
bool Debuggable()
{
    const NetConfigsSO* settings = NetConfigsSO::Ins();
    return settings != nullptr && settings->firebaseDebuggable;
}

// Makes an owning copy, since a string_view may point into a temporary buffer and need not end in
// a null character.
std::string Text(std::string_view text)
{
    return std::string(text);
}

// Format, platform, source, unit and placement: the layout shared by clicks, expansions and completions.
std::vector<Parameter> AdParameters(std::string_view adFormat, std::string_view adMediation, std::string_view adSource,
                                    std::string_view adUnitId, std::string_view placement)
{
    // Callers with more to report append to the returned list, so these five keep their places at
    // the front.
    return {Parameter(Analytics::ParameterAdFormat, Text(adFormat)),
            Parameter(Analytics::ParameterAdPlatform, Text(adMediation)),
            Parameter(Analytics::ParameterAdSource, Text(adSource)),
            Parameter(Tracking::Param_AdUnitId, Text(adUnitId)),
            Parameter(Tracking::Param_AdPlacement, Text(placement))};
}

} // namespace

void FirebaseEvent::LogEventAdRequest(std::string_view adFormat, std::string_view adMediation,
                                      std::string_view adSource, std::string_view adUnitId, bool isLoad, int loadTimeMs)
{
    // Built by hand because a request has no placement, which AdParameters would add. The load
    // result and time go out as text: a load that took 1250 ms sends "1" and "1250".
    LogEvent(Tracking::Event_AdRequest, {Parameter(Analytics::ParameterAdFormat, Text(adFormat)),
                                         Parameter(Analytics::ParameterAdPlatform, Text(adMediation)),
                                         Parameter(Analytics::ParameterAdSource, Text(adSource)),
                                         Parameter(Tracking::Param_AdUnitId, Text(adUnitId)),
                                         Parameter(Tracking::Param_AdLoaded, isLoad ? "1" : "0"),
                                         Parameter(Tracking::Param_AdLoadTime, engine::ToText(loadTimeMs))});
}

void FirebaseEvent::LogEventAdClick(std::string_view adFormat, std::string_view adMediation, std::string_view adSource,
                                    std::string_view adUnitId, std::string_view placement)
{
    LogEvent(Tracking::Event_AdClick, AdParameters(adFormat, adMediation, adSource, adUnitId, placement));
}

void FirebaseEvent::LogEventAdExpanded(std::string_view adFormat, std::string_view adMediation,
                                       std::string_view adSource, std::string_view adUnitId, std::string_view placement)
{
    LogEvent(Tracking::Event_AdExpanded, AdParameters(adFormat, adMediation, adSource, adUnitId, placement));
}

void FirebaseEvent::LogEventAdCollapsed(std::string_view adFormat, std::string_view adMediation,
                                        std::string_view adSource, std::string_view adUnitId,
                                        std::string_view placement)
{
    LogEvent(Tracking::Event_AdCollapsed, AdParameters(adFormat, adMediation, adSource, adUnitId, placement));
}

void FirebaseEvent::LogEventAdComplete(std::string_view adFormat, std::string_view adMediation,
                                       std::string_view adSource, std::string_view adUnitId, std::string_view placement,
                                       int adDuration)
{
    std::vector<Parameter> parameters = AdParameters(adFormat, adMediation, adSource, adUnitId, placement);
    // Sent as text, like the load time of a request, and not as a number.
    parameters.emplace_back(Tracking::Param_AdDuration, engine::ToText(adDuration));
    LogEvent(Tracking::Event_AdComplete, parameters);
}

// Reports one impression to both services or to neither: a value or source refused by B returns
// before anything is sent, which keeps the two revenue totals built from the same impressions.
void FirebaseEvent::LogEventAdImpression(std::string_view adFormat, std::string_view adMediation,
                                         std::string_view adSource, std::string_view adUnitId,
                                         std::string_view placement, bool isShow, double adValue,
                                         std::string_view currencyCode)
{
    // 1. and 2.
    if (!B(adValue, adSource)) return;
    // 3.
    std::vector<Parameter> parameters = AdParameters(adFormat, adMediation, adSource, adUnitId, placement);
    parameters.emplace_back(Tracking::Param_AdShow, isShow ? "1" : "0");
    // Stays a number, unlike the other parameters, because Firebase needs a numeric value together
    // with a currency to count revenue.
    parameters.emplace_back(Analytics::ParameterValue, adValue);
    parameters.emplace_back(Analytics::ParameterCurrency, Text(currencyCode));
    LogEvent(Analytics::EventAdImpression, parameters);
    // 4.
    sdk::adjust::AdjustAdRevenue revenue{Text(adMediation)};
    // Takes the same amount and currency as the Firebase event, with no conversion, so both must
    // be changed together.
    revenue.SetRevenue(adValue, Text(currencyCode));
    revenue.adRevenueNetwork = Text(adSource);
    revenue.adRevenueUnit = Text(adUnitId);
    revenue.adRevenuePlacement = Text(placement);
    sdk::adjust::Adjust::TrackAdRevenue(revenue);
}

void FirebaseEvent::SetUserProperty(std::string_view name, std::string_view value)
{
    Analytics::SetUserProperty(Text(name), Text(value));
}

void FirebaseEvent::LogEvent(std::string_view eventName)
{
    Analytics::LogEvent(Text(eventName));
    if (Debuggable()) engine::Log::Info(EchoPrefix + Text(eventName));
}

// Sends first and formats afterwards, so the text is built only when the echo is on. The echo
// numbers parameters from 1, one per line: names a and b with values x and 5 give "1. a = x" and
// "2. b = 5".
void FirebaseEvent::LogEvent(std::string_view eventName, const std::vector<Parameter>& parameters)
{
    Analytics::LogEvent(Text(eventName), parameters);
    if (!Debuggable()) return;
    std::string text = Text(eventName) + ": \n";
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        const auto value = FirebaseHelper::GetParameterValue(parameters[i]);
        // The helper returns either text or an integer, so the get in the other branch cannot
        // throw. A floating-point parameter, such as the impression value, arrives here as the
        // UnreadableValue text, though Firebase has received the real number.
        const std::string valueText = std::holds_alternative<std::string>(value)
                                          ? std::get<std::string>(value)
                                          : engine::ToText(std::get<std::int64_t>(value));
        if (i > 0) text += '\n';
        text += engine::FormatComposite("{0}. {1} = {2}", i + 1, FirebaseHelper::GetParameterName(parameters[i]),
                                        valueText);
    }
    engine::Log::Info(EchoPrefix + text);
}

// Sends the name in lower case with underscores for spaces, so "Main Menu" becomes "main_menu";
// the log echo keeps the original spelling. It bypasses LogEvent and therefore has its own echo.
void FirebaseEvent::TrackScene(std::string_view sceneName)
{
    std::string screenName;
    screenName.reserve(sceneName.size());
    // The cast to unsigned char is required: std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    for (const char c : sceneName)
        screenName += c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    Analytics::LogEvent(Analytics::EventScreenView, {Parameter(Analytics::ParameterScreenName, screenName),
                                                     Parameter(Analytics::ParameterScreenClass, ScreenClass)});
    if (Debuggable()) engine::Log::Info("<color=blue>FIREBASE LOG SCENE:</color> " + Text(sceneName));
}

// Accepts a value equal to the cap. NaN fails the comparison and is refused, as is an empty source
// whatever the value.
bool FirebaseEvent::B(double adValue, std::string_view adSource)
{
    return adValue <= RevenueCap && !adSource.empty();
}

std::string FirebaseHelper::GetParameterName(const FirebaseEvent::Parameter& parameter)
{
    return parameter.Name();
}

// Text and integers come back as they are; a parameter holding another type yields the
// UnreadableValue text instead of failing, so callers have just two cases to handle.
std::variant<std::string, std::int64_t> FirebaseHelper::GetParameterValue(const FirebaseEvent::Parameter& parameter)
{
    const auto& value = parameter.GetValue();
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* number = std::get_if<std::int64_t>(&value)) return *number;
    return std::string(UnreadableValue);
}

} // namespace Tarn_Library::NET
