#pragma once
// The ad library's gate to analytics and to the attribution SDK's ad-revenue report: one fixed parameter layout per
// ad event, plain events and user properties, and an echo of every event to the log when the settings asset asks
// for it ("Configs SO" firebaseDebuggable). Static and stateless; main thread.

#include "sdk/firebase/FirebaseAnalytics.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Tarn_Library::NET
{

class FirebaseEvent
{
public:
    using Parameter = sdk::firebase::Parameter;

    // Revenue above this cap is dropped as implausible: the single-precision 0.3 widened to double.
    static constexpr double RevenueCap = static_cast<double>(0.3f);
    // The "screen_class" of screen views: the app's own Android activity.
    static constexpr const char* ScreenClass = "com.zarvok.game.ZarvokActivity";

    // "ad_request": the result of an ad load; loadTimeMs is whole milliseconds.
    static void LogEventAdRequest(std::string_view adFormat, std::string_view adMediation, std::string_view adSource,
                                  std::string_view adUnitId, bool isLoad, int loadTimeMs);
    // "ad_click", "ad_expanded", "ad_collapsed" with format, platform, source, unit and placement.
    static void LogEventAdClick(std::string_view adFormat, std::string_view adMediation, std::string_view adSource,
                                std::string_view adUnitId, std::string_view placement);
    static void LogEventAdExpanded(std::string_view adFormat, std::string_view adMediation, std::string_view adSource,
                                   std::string_view adUnitId, std::string_view placement);
    static void LogEventAdCollapsed(std::string_view adFormat, std::string_view adMediation, std::string_view adSource,
                                    std::string_view adUnitId, std::string_view placement);
    // "ad_complete": the five and the watched duration.
    static void LogEventAdComplete(std::string_view adFormat, std::string_view adMediation, std::string_view adSource,
                                   std::string_view adUnitId, std::string_view placement, int adDuration);
    // "ad_impression" and the attribution revenue record, both only when adValue is at most RevenueCap and the
    // source is known; a failed show arrives as isShow false with value 0 and passes the same rule.
    static void LogEventAdImpression(std::string_view adFormat, std::string_view adMediation, std::string_view adSource,
                                     std::string_view adUnitId, std::string_view placement, bool isShow, double adValue,
                                     std::string_view currencyCode);

    static void SetUserProperty(std::string_view name, std::string_view value); // never echoed
    static void LogEvent(std::string_view eventName);
    static void LogEvent(std::string_view eventName, const std::vector<Parameter>& parameters);
    // "screen_view" with the scene name in lower case, blanks as "_".
    static void TrackScene(std::string_view sceneName);

private:
    // The revenue rule: the value is at most the cap and the source is not empty.
    static bool B(double adValue, std::string_view adSource);
};

// Reads an analytics parameter back for the echo.
class FirebaseHelper
{
public:
    // What a value that is neither text nor integer reads as.
    static constexpr const char* UnreadableValue = "NỜ Ô NÔ ( BẮN STRING OR INT ĐI )";

    static std::string GetParameterName(const FirebaseEvent::Parameter& parameter);
    // Text as text, an integer as a number, anything else as UnreadableValue.
    static std::variant<std::string, std::int64_t> GetParameterValue(const FirebaseEvent::Parameter& parameter);
};

} // namespace Tarn_Library::NET
