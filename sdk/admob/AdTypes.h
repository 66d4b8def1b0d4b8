#pragma once
// Records shared by every AdMob format: requests, values, errors, response info, rewards, sizes and positions,
// and the network's published test unit ids.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sdk::admob
{

// An ad request; its keywords and extras are traced and otherwise ignored by the sandbox.
struct AdRequest
{
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;
};

enum class AdValuePrecision
{
    Unknown = 0,
    Estimated = 1,
    PublisherProvided = 2,
    Precise = 3,
};

// One paid event: the value in micros of the currency unit.
struct AdValue
{
    std::int64_t valueMicros = 0;
    std::string currencyCode;
    AdValuePrecision precision = AdValuePrecision::Unknown;
};

class AdError
{
public:
    AdError() = default;
    AdError(int code, std::string domain, std::string message);

    int GetCode() const { return code_; }
    const std::string& GetDomain() const { return domain_; }
    const std::string& GetMessage() const { return message_; }
    // The text the game logs.
    virtual std::string ToString() const;
    virtual ~AdError() = default;

private:
    int code_ = 0;
    std::string domain_;
    std::string message_;
};

// The adapter that served (or failed) one ad in the mediation waterfall.
struct AdapterResponseInfo
{
    std::string adapterClassName;
    std::string adSourceId;
    std::string adSourceName;
    std::string adSourceInstanceId;
    std::string adSourceInstanceName;
    std::optional<std::map<std::string, std::string>> adUnitMapping;
    std::int64_t latencyMillis = 0;
    std::optional<AdError> adError;

    std::string ToString() const;
};

class ResponseInfo
{
public:
    ResponseInfo() = default;
    ResponseInfo(std::string responseId, std::optional<AdapterResponseInfo> loaded,
                 std::vector<AdapterResponseInfo> responses);

    // The adapter that served the ad; none for a failed load.
    const std::optional<AdapterResponseInfo>& GetLoadedAdapterResponseInfo() const { return loaded_; }
    const std::vector<AdapterResponseInfo>& GetAdapterResponses() const { return responses_; }
    const std::string& GetResponseId() const { return responseId_; }
    std::string GetMediationAdapterClassName() const;
    std::string ToString() const;

private:
    std::string responseId_;
    std::optional<AdapterResponseInfo> loaded_;
    std::vector<AdapterResponseInfo> responses_;
};

class LoadAdError : public AdError
{
public:
    LoadAdError() = default;
    LoadAdError(int code, std::string domain, std::string message, ResponseInfo responseInfo);

    const ResponseInfo& GetResponseInfo() const { return responseInfo_; }
    std::string ToString() const override;

private:
    ResponseInfo responseInfo_;
};

struct Reward
{
    std::string type;
    double amount = 0;
};

enum class AdPosition
{
    Top,
    Bottom,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
    Center,
};

// A banner size in density-independent units.
class AdSize
{
public:
    static constexpr int FullWidth = -1;

    constexpr AdSize(int width, int height, bool adaptive = false) : width_(width), height_(height), adaptive_(adaptive)
    {
    }
    static AdSize Banner() { return {320, 50}; }
    static AdSize MediumRectangle() { return {300, 250}; }
    // An anchored adaptive banner `width` wide (FullWidth = the screen width) for the current orientation.
    static AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width);

    // FullWidth sizes resolve against the sandbox screen.
    int Width() const;
    int Height() const;
    bool IsAdaptive() const { return adaptive_; }

private:
    int width_;
    int height_;
    bool adaptive_;
};

struct AdapterStatus
{
    enum class State
    {
        NotReady,
        Ready,
    };
    State initializationState = State::Ready;
    std::string description;
    int latencyMillis = 0;
};

struct InitializationStatus
{
    std::map<std::string, AdapterStatus> adapterStatusMap;
};

// The network's published test units, as "Configs SO" holds them (always fill in the sandbox).
namespace TestAdUnits
{
inline constexpr const char* AppOpen = "ca-app-pub-3940256099942544/9257395921";
inline constexpr const char* Banner = "ca-app-pub-3940256099942544/6300978111"; // also the MREC
inline constexpr const char* Interstitial = "ca-app-pub-3940256099942544/1033173712";
inline constexpr const char* Rewarded = "ca-app-pub-3940256099942544/5224354917";
inline constexpr const char* Native = "ca-app-pub-3940256099942544/2247696110";
inline constexpr const char* NativeOverlay = Native;
} // namespace TestAdUnits

// The error domain of the network's own errors.
inline constexpr const char* kErrorDomain = "com.google.android.gms.ads";

} // namespace sdk::admob
