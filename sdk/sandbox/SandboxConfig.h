#pragma once
// The sandbox settings: per network and per unit fill, latency, errors, revenue, display and refresh times, and the
// answers of the other services. Read from one JSON file (data/sandbox.json or the app's --sandbox FILE); a bad file
// or a bad value is logged once with the file and the position, and the default is used.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sdk::sandbox
{

struct ErrorSettings
{
    int code = 3;
    std::string message = "No fill.";
};

struct TextureSettings
{
    std::string name;
    int width = 0;
    int height = 0;
};

// The assets a native ad carries; an empty text or texture is a missing asset.
struct NativeSettings
{
    std::string headline = "Sandbox headline";
    std::string body = "Sandbox body text.";
    std::string callToAction = "INSTALL";
    std::string advertiser = "Sandbox Advertiser";
    std::string price = "";
    std::string store = "";
    double starRating = 0; // 0 = missing
    std::optional<TextureSettings> icon = TextureSettings{"icon", 128, 128};
    std::optional<TextureSettings> adChoices = TextureSettings{"adchoices", 40, 40};
    std::vector<TextureSettings> images = {TextureSettings{"image", 1200, 628}};
};

struct UnitSettings
{
    double fill = 1.0;              // probability that a load fills
    double latencyMinSeconds = 0.2; // load latency, uniform in [min, max]
    double latencyMaxSeconds = 0.8;
    std::vector<ErrorSettings> errors = {ErrorSettings{}}; // a failed load draws one of these
    double revenue = 0.001;                        // per impression, in `currency` (MAX: USD)
    std::string currency = "USD";
    std::string precision = "estimated"; // estimated | exact | publisher_defined | unknown
    std::string network = "";            // serving network; empty = the network's own name
    double displaySeconds = 5;           // how long a full-screen ad holds the game
    double refreshSeconds = 60;          // banner / MREC auto refresh; 0 = off
    double clickProbability = 0;         // a shown ad is clicked
    double showFailProbability = 0;      // a show fails to display
    ErrorSettings showError = {-1, "Ad failed to show."};
    std::string rewardType = "Reward"; // what a watched rewarded ad pays
    double rewardAmount = 1;
    NativeSettings native;
};

struct NetworkSettings
{
    double initLatencySeconds = 0.3;
    UnitSettings defaults;
    std::map<std::string, UnitSettings> units; // by unit id or by its alias in the keys file
};

// MAX's own defaults differ from AdMob's in their error codes and serving network.
inline NetworkSettings MaxNetworkDefaults()
{
    NetworkSettings n;
    n.defaults.errors = {ErrorSettings{204, "No Fill"}};
    n.defaults.showError = ErrorSettings{-4205, "Ad Display Failed"};
    n.defaults.network = "AppLovin";
    return n;
}

struct ScreenSettings
{
    int widthPx = 1080;
    int heightPx = 1920;
    float density = 2.625f; // pixels per density-independent unit
};

struct RemoteConfigSettings
{
    std::string source;          // JSON file (relative to the sandbox file) or http(s) URL; empty = no values
    double latencySeconds = 0.3; // a fetch completes no earlier than this
    double timeoutSeconds = 5;   // connection and read time-out of a URL source
};

struct FirebaseSettings
{
    std::string dependencyStatus = "Available";
    double taskLatencySeconds = 0.1;
    RemoteConfigSettings remoteConfig;
};

struct AttributionSettings
{
    std::string trackerToken = "sandbox";
    std::string trackerName = "Organic";
    std::string network = "Organic";
    std::string campaign, adgroup, creative, clickLabel, costType;
    std::optional<double> costAmount;
    std::string costCurrency;
    std::string fbInstallReferrer;
};

struct AdjustSettings
{
    bool enabled = true;
    double answerLatencySeconds = 0.05;
    double attributionLatencySeconds = 1.5;
    std::optional<AttributionSettings> attribution = AttributionSettings{}; // none = the SDK answers with none
};

struct NotificationSettings
{
    std::string permission = "granted"; // granted | denied | dontAskAgain
    double answerLatencySeconds = 0.5;
};

struct ReviewSettings
{
    std::string requestResult = "NoError"; // NoError | ErrorUnknown | PlayStoreNotFound | InvalidRequest
    std::string launchResult = "NoError";
    double latencySeconds = 0.5;
};

struct SandboxConfig
{
    std::string sourceFile; // where it was read from; empty for the built-in defaults
    bool fullscreenPausesApp = true;
    ScreenSettings screen;
    std::string startTime = "2024-06-03T12:00:00"; // the wall clock at manual-clock time 0 (sandbox local time)
    NetworkSettings admob;
    NetworkSettings max = MaxNetworkDefaults();
    FirebaseSettings firebase;
    AdjustSettings adjust;
    NotificationSettings notifications;
    ReviewSettings review;

    // Reads `path`; a missing, malformed or partly wrong file logs each fault once and keeps the defaults.
    static SandboxConfig Load(const std::string& path);
    // Reads JSON text; `sourceName` names it in error lines.
    static SandboxConfig Parse(const std::string& text, const std::string& sourceName);
};

// "yyyy-MM-ddTHH:mm:ss" as seconds since the epoch (the sandbox's local time has no zone); none when malformed.
std::optional<std::int64_t> ParseDateTime(const std::string& text);

// Seconds since the epoch as "yyyy-MM-ddTHH:mm:ss".
std::string FormatDateTime(std::int64_t seconds);

// Line and column (both from 1) of a byte offset in text.
std::pair<int, int> LineColumn(const std::string& text, size_t byteOffset);

} // namespace sdk::sandbox
