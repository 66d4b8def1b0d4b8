// The native-ad demo played by its script: the slot falls through the high-price unit, shows the medium-price ad,
// and requests again once the placement's reload time has passed.
#include "tests/app/AppRun.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace
{

using NativeAdsScript = zk::apptest::AppRun;

TEST_F(NativeAdsScript, TheDemoRequestsThroughTheWaterfallShowsTheAdAndRefreshesIt)
{
    ASSERT_EQ(Run(RepoScript("native_ads.json")), 0);

    // "<event> <unit> <is_load>" of the native ad analytics, with the time of each.
    std::vector<std::string> events;
    std::vector<double> times;
    for (const std::string& line : TraceLines())
    {
        const auto e = nlohmann::json::parse(line, nullptr, false);
        if (!e.is_object() || e.value("sdk", "") != "analytics") continue;
        const std::string name = e["data"].value("event", "");
        std::string unit, format, isLoad;
        for (const auto& p : e["data"].value("params", nlohmann::json::array()))
        {
            const std::string key = p.value("name", "");
            const std::string value = zk::testkit::ParamText(p["value"]);
            if (key == "ad_unit_id") unit = value;
            if (key == "ad_format") format = value;
            if (key == "is_load") isLoad = value;
        }
        if (format != "NATIVE") continue;
        events.push_back(name + " " + unit + (isLoad.empty() ? "" : " " + isLoad));
        times.push_back(e.value("t", 0.0));
    }
    const std::vector<std::string> expected = {
        "ad_request sandbox-admob-native-high 0",    "ad_request sandbox-admob-native-medium 1",
        "ad_impression sandbox-admob-native-medium", "ad_request sandbox-admob-native-high 0",
        "ad_request sandbox-admob-native-medium 1",  "ad_impression sandbox-admob-native-medium"};
    ASSERT_EQ(events, expected);
    // The refresh comes 30 s (the reload time of "test") after the first ad was shown.
    EXPECT_NEAR(times[3] - times[2], 30, 1.5);
}

} // namespace
