#pragma once
// Records of the MAX SDK: ad info, error info, rewards, the start-up configuration and view positions.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sdk::max
{

enum class ErrorCode
{
    Unspecified = -1,
    NoFill = 204,
    AdLoadFailed = -5001,
    AdDisplayFailed = -4205,
    NetworkError = -1000,
    NetworkTimeout = -1001,
    NoNetwork = -1009,
    FullscreenAdAlreadyShowing = -23,
    FullscreenAdNotReady = -24,
    InvalidAdUnitId = -5603,
};

// The printable name of a code ("NoFill"); unknown codes print their number.
std::string ToString(ErrorCode code);

struct NetworkResponseInfo
{
    std::string networkName;
    std::int64_t latencyMillis = 0;
    bool filled = false;
};

struct WaterfallInfo
{
    std::string name;
    std::string testName;
    std::vector<NetworkResponseInfo> networkResponses;
    std::int64_t latencyMillis = 0;

    std::string ToString() const;
};

struct AdInfo
{
    std::string adUnitIdentifier;
    std::string adFormat; // "INTER", "REWARDED", "APPOPEN", "BANNER", "MREC"
    std::string networkName;
    std::string networkPlacement;
    std::string placement; // as given to Show; empty on load events
    std::string creativeIdentifier;
    double revenue = 0;           // USD
    std::string revenuePrecision; // "exact", "estimated", "publisher_defined", "undefined"
    std::int64_t latencyMillis = 0;
    std::string dspName;
    std::optional<WaterfallInfo> waterfallInfo;
};

struct ErrorInfo
{
    ErrorCode code = ErrorCode::Unspecified;
    std::string message;
    int mediatedNetworkErrorCode = 0;
    std::string mediatedNetworkErrorMessage;
    std::string adLoadFailureInfo;
    std::int64_t latencyMillis = 0;
    std::optional<WaterfallInfo> waterfallInfo;
};

struct Reward
{
    std::string label;
    int amount = 0;
    bool IsValid() const { return !label.empty() && amount > 0; }
};

struct SdkConfiguration
{
    bool isSuccessfullyInitialized = false;
    std::string countryCode;
};

enum class AdViewPosition
{
    TopLeft,
    TopCenter,
    TopRight,
    CenterLeft,
    Centered,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight,
};
using BannerPosition = AdViewPosition;

} // namespace sdk::max
