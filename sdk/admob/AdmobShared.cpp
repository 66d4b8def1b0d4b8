/*
 * Turns the sandbox's load plans and unit settings into the response infos, errors and paid values
 * that AdMob formats report. One plan yields one adapter entry, which either stands as the loaded
 * adapter or carries the error. Source ids are hashed from names, while response ids come from a
 * counter held by the sandbox.
 */
#include "sdk/admob/AdmobShared.h"

#include <cctype>
#include <cmath>

namespace sdk::admob::detail
{

namespace
{

// Mixes each byte in by XOR, then multiplies, wrapping at 64 bits. Unlike std::hash, the result
// does not depend on the standard library, so derived ids stay the same between builds.
std::uint64_t Hash(std::string_view text)
{
    std::uint64_t h = 1469598103934665603ull;
    for (const unsigned char c : text)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

// Numbers response ids per sandbox so a run's ids repeat.
class ResponseCounter final : public sandbox::SandboxModule
{
public:
    explicit ResponseCounter(sandbox::Sandbox&) {}
    std::atomic<std::uint64_t> next{0}; // loads may be planned on any thread
};

} // namespace

std::string NetworkName(const sandbox::UnitSettings& unit)
{
    return unit.network.empty() ? std::string("AdMob Network") : unit.network;
}

ResponseInfo MakeResponseInfo(sandbox::Sandbox& sb, const std::string& unitId, const sandbox::LoadPlan& plan)
{
    const std::string network = NetworkName(plan.unit);
    std::string simple;
    // Keeps letters and digits in lower case: "My Net 2" becomes "mynet2" and the class name
    // "com.sandbox.mediation.mynet2.Adapter".
    for (const char c : network)
        if (std::isalnum(static_cast<unsigned char>(c)))
            simple += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    AdapterResponseInfo a;
    a.adapterClassName = network == "AdMob Network" ? "com.google.ads.mediation.admob.AdMobAdapter"
                                                    : "com.sandbox.mediation." + simple + ".Adapter";
    a.adSourceName = network;
    a.adSourceId = std::to_string(Hash(network) % 10000000000000000000ull);
    a.adSourceInstanceName = network + " (default)";
    // Hashing the unit with the network gives two units on one network different instance ids but
    // the same source id.
    a.adSourceInstanceId = std::to_string(Hash(unitId + "/" + network) % 10000000000000000ull);
    a.adUnitMapping = std::map<std::string, std::string>{};
    a.latencyMillis = static_cast<std::int64_t>(plan.latencySeconds * 1000.0);
    if (!plan.filled) a.adError = AdError(plan.error.code, kErrorDomain, plan.error.message);
    // Failed loads take a number too; the first id in a sandbox is zk-1.
    const std::uint64_t n = ++sb.Module<ResponseCounter>().next;
    std::string id = "zk-" + std::to_string(n);
    if (plan.filled) return ResponseInfo(std::move(id), a, {a});
    return ResponseInfo(std::move(id), std::nullopt, {a});
}

LoadAdError MakeLoadError(sandbox::Sandbox& sb, const std::string& unitId, const sandbox::LoadPlan& plan)
{
    // Each call builds a new response info and so uses up one response id.
    return LoadAdError(plan.error.code, kErrorDomain, plan.error.message, MakeResponseInfo(sb, unitId, plan));
}

AdValue MakeAdValue(const sandbox::UnitSettings& unit)
{
    AdValue v;
    // Rounding matters because a product such as 0.0035 * 1e6 may land just under 3500, which
    // truncation would turn into 3499.
    v.valueMicros = std::llround(unit.revenue * 1e6);
    v.currencyCode = unit.currency;
    if (unit.precision == "exact")
        v.precision = AdValuePrecision::Precise;
    else if (unit.precision == "estimated")
        v.precision = AdValuePrecision::Estimated;
    else if (unit.precision == "publisher_defined")
        v.precision = AdValuePrecision::PublisherProvided;
    else
        v.precision = AdValuePrecision::Unknown;
    return v;
}

nlohmann::json ToJson(const AdValue& value)
{
    return {{"valueMicros", value.valueMicros},
            {"currency", value.currencyCode},
            {"precision", static_cast<int>(value.precision)}};
}

nlohmann::json ToJson(const AdError& error)
{
    return {{"code", error.GetCode()}, {"message", error.GetMessage()}};
}

} // namespace sdk::admob::detail
