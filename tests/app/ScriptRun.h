#pragma once
// Runs a data/scripts file through the `zarvok run --fast --quiet` entry on the repository's data, in a fresh state
// directory, and hands back the script entries of its trace with the error lines it logged.

#include "app/App.h"
#include "tests/testkit/TestWorld.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace zk::testkit
{

struct ScriptRunResult
{
    int exitCode = -1;
    std::vector<std::string> errors;
    std::vector<nlohmann::json> entries; // the trace's "script" entries, in order
};

inline ScriptRunResult RunDataScript(const std::string& script)
{
    namespace fs = std::filesystem;
    ScriptRunResult result;
    std::string pattern = (fs::temp_directory_path() / "zk_script_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return result;
    const fs::path state = pattern;
    const fs::path data = fs::path(ZK_SOURCE_DIR) / "data";
    std::vector<std::string> args = {"zarvok",      "run",          "--script",   (data / "scripts" / script).string(),
                                     "--fast",      "--quiet",      "--data-dir", data.string(),
                                     "--state-dir", state.string(), "--trace",    (state / "trace.jsonl").string()};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    LogCapture log;
    result.exitCode = zarvok::RunApp(static_cast<int>(argv.size()), argv.data());
    result.errors = log.Errors();
    std::ifstream in(state / "trace.jsonl");
    for (std::string line; std::getline(in, line);)
        if (auto j = nlohmann::json::parse(line, nullptr, false); !j.is_discarded() && j["sdk"] == "script")
            result.entries.push_back(std::move(j));
    std::error_code ec;
    fs::remove_all(state, ec);
    return result;
}

} // namespace zk::testkit
