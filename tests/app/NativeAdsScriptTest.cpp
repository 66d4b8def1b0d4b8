// The native-ad demo played by its script: the slot falls through the high-price unit, shows the medium-price ad,
// and requests again once the placement's reload time has passed.
#include "app/App.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

TEST(NativeAdsScript, TheDemoRequestsThroughTheWaterfallShowsTheAdAndRefreshesIt)
{
    std::string pattern = (fs::temp_directory_path() / "zk_native_run_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    const std::string data = (fs::path(ZK_SOURCE_DIR) / "data").string();
    const std::string trace = (dir / "trace.jsonl").string();
    std::vector<std::string> args = {"zarvok",      "run",        "--script",   data + "/scripts/native_ads.json",
                                     "--fast",      "--quiet",    "--data-dir", data,
                                     "--state-dir", dir.string(), "--trace",    trace};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    ASSERT_EQ(zarvok::RunApp(static_cast<int>(argv.size()), argv.data()), 0);

    // "<event> <unit> <is_load>" of the native ad analytics, with the time of each.
    std::vector<std::string> events;
    std::vector<double> times;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);)
    {
        const auto e = nlohmann::json::parse(line, nullptr, false);
        if (!e.is_object() || e.value("sdk", "") != "analytics") continue;
        const std::string name = e["data"].value("event", "");
        std::string unit, format, isLoad;
        for (const auto& p : e["data"].value("params", nlohmann::json::array()))
        {
            const std::string key = p.value("name", "");
            const std::string value = p["value"].is_string() ? p["value"].get<std::string>() : p["value"].dump();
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
    std::error_code ec;
    fs::remove_all(dir, ec);
}

} // namespace
