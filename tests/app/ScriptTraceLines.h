#pragma once
// A script run's trace as "action target value" lines, for tests that compare what a run did in order.

#include "tests/app/ScriptRun.h"

#include <set>
#include <string>
#include <vector>

namespace zk::testkit
{

// Runs the script and keeps the trace entries of the given actions ("record", "animatorState", "log"); a "run
// failed" line when it exits non-zero and an "error ..." line per error it logged come first.
inline std::vector<std::string> RunScriptTrace(const std::string& script, const std::set<std::string>& actions)
{
    const ScriptRunResult run = RunDataScript(script);
    std::vector<std::string> lines;
    if (run.exitCode != 0) lines.push_back("run failed");
    for (const std::string& error : run.errors)
        lines.push_back("error " + error);
    for (const nlohmann::json& entry : run.entries)
    {
        const nlohmann::json& d = entry["data"];
        const std::string action = d.value("action", "");
        if (!actions.contains(action)) continue;
        std::string text = action + " " + d.value("target", "");
        if (d.contains("value") && !d["value"].is_null()) text += " " + d["value"].dump();
        lines.push_back(text);
    }
    return lines;
}

// The value at the end of a line: a record, a quoted text or a single word.
inline nlohmann::json TraceValue(const std::string& line)
{
    auto at = line.find('{');
    if (at == std::string::npos) at = line.find('"');
    if (at == std::string::npos) at = line.rfind(' ') + 1;
    return nlohmann::json::parse(line.substr(at));
}

} // namespace zk::testkit
