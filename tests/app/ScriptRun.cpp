#include "tests/app/ScriptRun.h"

#include "app/App.h"
#include "tests/testkit/TestWorld.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace zk::testkit
{

namespace fs = std::filesystem;

std::vector<std::string> RunScriptTrace(const std::string& script, const std::set<std::string>& actions)
{
    std::string pattern = (fs::temp_directory_path() / "zk_script_run_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return {"no temporary directory"};
    const fs::path state = pattern;
    const fs::path data = fs::path(ZK_SOURCE_DIR) / "data";
    std::vector<std::string> args = {"zarvok",      "run",          "--script",   (data / "scripts" / script).string(),
                                     "--fast",      "--quiet",      "--data-dir", data.string(),
                                     "--state-dir", state.string(), "--trace",    (state / "trace.jsonl").string()};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    LogCapture log;
    std::vector<std::string> lines;
    if (zarvok::RunApp(static_cast<int>(argv.size()), argv.data()) != 0) lines.push_back("run failed");
    for (const std::string& error : log.Errors())
        lines.push_back("error " + error);
    std::ifstream in(state / "trace.jsonl");
    for (std::string line; std::getline(in, line);)
    {
        const auto j = nlohmann::json::parse(line);
        if (j["sdk"] != "script") continue;
        const auto& d = j["data"];
        const std::string action = d.value("action", "");
        if (!actions.contains(action)) continue;
        std::string text = action + " " + d.value("target", "");
        if (d.contains("value") && !d["value"].is_null()) text += " " + d["value"].dump();
        lines.push_back(text);
    }
    std::error_code ec;
    fs::remove_all(state, ec);
    return lines;
}

nlohmann::json TraceValue(const std::string& line)
{
    auto at = line.find('{');
    if (at == std::string::npos) at = line.find('"');
    if (at == std::string::npos) at = line.rfind(' ') + 1;
    return nlohmann::json::parse(line.substr(at));
}

} // namespace zk::testkit
