#pragma once
// Plays one of data/scripts/ with `zarvok run --fast --quiet` in a fresh state directory and hands back the
// outcome, the trace entries and the error lines of the run.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace zk::app_test
{

struct ScriptRun
{
    int exitCode = -1;
    std::vector<nlohmann::json> trace; // one entry per trace line, in order
    std::vector<std::string> errors;
};

// `script` is a file name under data/scripts/ ("missions.json"); `prefs`, when given, is a JSON object of preset
// preferences.
ScriptRun RunScript(const std::string& script, const std::string& prefs = {});

} // namespace zk::app_test
