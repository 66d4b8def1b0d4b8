#pragma once
// The attribution SDK: start-up, the enabled query and the attribution (answered on the Adjust worker thread
// after the sandbox's latency, so callers store the answers under a lock or atomically), ad-revenue and event
// tracking (main thread, traced). The app token is never logged or traced.

#include <functional>
#include <optional>
#include <string>

namespace sdk::adjust
{

enum class AdjustEnvironment
{
    Sandbox,
    Production,
};

// "Sandbox" or "Production".
std::string ToString(AdjustEnvironment environment);

struct AdjustConfig
{
    std::string appToken;
    AdjustEnvironment environment = AdjustEnvironment::Sandbox;
};

struct AdjustAttribution
{
    std::string trackerToken;
    std::string trackerName;
    std::string network;
    std::string campaign;
    std::string adgroup;
    std::string creative;
    std::string clickLabel;
    std::string costType;
    std::optional<double> costAmount;
    std::string costCurrency;
    std::string fbInstallReferrer;
};

// One ad impression's revenue, from a source such as "applovin_max_sdk" or "admob_sdk".
class AdjustAdRevenue
{
public:
    explicit AdjustAdRevenue(std::string source) : source(std::move(source)) {}
    void SetRevenue(double amount, std::string currencyCode)
    {
        revenue = amount;
        currency = std::move(currencyCode);
    }

    std::string source;
    std::optional<double> revenue;
    std::string currency;
    std::string adRevenueNetwork;
    std::string adRevenueUnit;
    std::string adRevenuePlacement;
};

class AdjustEvent
{
public:
    explicit AdjustEvent(std::string eventToken) : eventToken(std::move(eventToken)) {}
    void SetRevenue(double amount, std::string currencyCode)
    {
        revenue = amount;
        currency = std::move(currencyCode);
    }

    std::string eventToken;
    std::optional<double> revenue;
    std::string currency;
};

class Adjust
{
public:
    // Starts the SDK (the scene component does this unless it starts manually). No token: logged, stays off.
    static void InitSdk(const AdjustConfig& config);
    static bool IsInitialized();
    // `answer(enabled)` on the Adjust worker after the sandbox's answer latency.
    static void IsEnabled(std::function<void(bool)> answer);
    // `answer(attribution or none)` on the Adjust worker once the attribution is known (after the SDK started
    // and the sandbox's attribution latency passed).
    static void GetAttribution(std::function<void(std::optional<AdjustAttribution>)> answer);
    // Main thread; traced.
    static void TrackAdRevenue(const AdjustAdRevenue& adRevenue);
    static void TrackEvent(const AdjustEvent& event);
};

} // namespace sdk::adjust
