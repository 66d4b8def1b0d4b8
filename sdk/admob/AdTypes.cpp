/*
 * Renders the ad records as indented JSON text and resolves banner sizes against the sandbox
 * screen. A record that contains another parses the inner record's own text back into JSON, so a
 * key changed in one place changes in each text that embeds it. Width and height are worked out at
 * each call from the current sandbox, so an AdSize stores no resolved value.
 */
#include "sdk/admob/AdTypes.h"

#include "sdk/sandbox/Sandbox.h"
#include "sdk/sandbox/ViewLayout.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace sdk::admob
{

AdError::AdError(int code, std::string domain, std::string message)
    : code_(code), domain_(std::move(domain)), message_(std::move(message))
{
}

std::string AdError::ToString() const
{
    // The ordered variant keeps insertion order; plain json would sort the keys and put Cause
    // first.
    nlohmann::ordered_json j;
    j["Code"] = code_;
    j["Message"] = message_;
    j["Domain"] = domain_;
    j["Cause"] = "null";
    return j.dump(2);
}

std::string AdapterResponseInfo::ToString() const
{
    nlohmann::ordered_json j;
    j["Adapter"] = adapterClassName;
    j["Latency"] = latencyMillis;
    j["Ad Source Name"] = adSourceName;
    j["Ad Source ID"] = adSourceId;
    j["Ad Source Instance Name"] = adSourceInstanceName;
    j["Ad Source Instance ID"] = adSourceInstanceId;
    // An absent mapping and an empty one both print as {}.
    j["Credentials"] = adUnitMapping ? nlohmann::ordered_json(*adUnitMapping) : nlohmann::ordered_json::object();
    j["Ad Error"] = adError ? adError->GetMessage() : "null";
    return j.dump(2);
}

ResponseInfo::ResponseInfo(std::string responseId, std::optional<AdapterResponseInfo> loaded,
                           std::vector<AdapterResponseInfo> responses)
    : responseId_(std::move(responseId)), loaded_(std::move(loaded)), responses_(std::move(responses))
{
}

std::string ResponseInfo::GetMediationAdapterClassName() const
{
    return loaded_ ? loaded_->adapterClassName : std::string();
}

std::string ResponseInfo::ToString() const
{
    nlohmann::ordered_json j;
    j["Response ID"] = responseId_.empty() ? "null" : responseId_;
    j["Mediation Adapter Class Name"] = GetMediationAdapterClassName();
    auto list = nlohmann::ordered_json::array();
    // Parsing nests each adapter as an object; pushing the text itself would give one escaped
    // string.
    for (const auto& r : responses_)
        list.push_back(nlohmann::ordered_json::parse(r.ToString()));
    j["Adapter Responses"] = list;
    j["Loaded Adapter Response"] =
        loaded_ ? nlohmann::ordered_json::parse(loaded_->ToString()) : nlohmann::ordered_json("null");
    return j.dump(2);
}

LoadAdError::LoadAdError(int code, std::string domain, std::string message, ResponseInfo responseInfo)
    : AdError(code, std::move(domain), std::move(message)), responseInfo_(std::move(responseInfo))
{
}

std::string LoadAdError::ToString() const
{
    // The qualified call skips virtual dispatch, which would otherwise re-enter this override
    // without end.
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(AdError::ToString());
    j["Response Info"] = nlohmann::ordered_json::parse(responseInfo_.ToString());
    return j.dump(2);
}

namespace
{
sandbox::ScreenSettings Screen()
{
    const sandbox::Sandbox* sb = sandbox::Sandbox::Current();
    return sb ? sb->config().screen : sandbox::ScreenSettings{};
}
} // namespace

AdSize AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width)
{
    // The height 0 is a placeholder: Height() ignores it while the size is adaptive.
    return {width, 0, true};
}

int AdSize::Width() const
{
    if (width_ == FullWidth) return static_cast<int>(std::floor(sandbox::ScreenWidthDp(Screen())));
    return width_;
}

int AdSize::Height() const
{
    // Width 360 gives 56.25, so 56; width 600 gives 93.75, rounded to 94 and clamped to 90.
    if (!adaptive_) return height_;
    // Anchored adaptive: about a sixth of a phone's width, never below 50 or above 90 units.
    return std::clamp(static_cast<int>(std::lround(Width() / 6.4)), 50, 90);
}

} // namespace sdk::admob
