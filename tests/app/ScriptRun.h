#pragma once
// Runs a script of data/scripts through the `zarvok run` command (fast, quiet, in a fresh state directory) and
// returns what its trace recorded, as "action target value" lines.

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace zk::testkit
{

// The script trace's events of the given actions ("record", "animatorState", "log"), in order; "run failed" and
// "error ..." lines when the run fails or logs errors.
std::vector<std::string> RunScriptTrace(const std::string& script, const std::set<std::string>& actions);

// The value at the end of a line: a record, a quoted text or a single word.
nlohmann::json TraceValue(const std::string& line);

} // namespace zk::testkit
