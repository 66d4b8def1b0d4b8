/*
 * Runs the whole program in-process through RunApp, as if from a command line, inside a temporary
 * directory that holds its state, trace and optional preferences. The argument list is completed
 * first, then the run executes under a log capture, and the trace is read back before the
 * directory is deleted.
 */
#include "tests/app/ScriptRun.h"

#include "app/App.h"
#include "tests/testkit/TestWorld.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace zk::app_test
{

namespace fs = std::filesystem;

ScriptRun RunScript(const std::string& script, const std::string& prefs)
{
    ScriptRun run;
    std::string pattern = (fs::temp_directory_path() / "zk_run_XXXXXX").string();
    // mkdtemp writes the unique name over the X's in the string's own buffer. On failure the
    // result keeps exitCode -1.
    if (mkdtemp(pattern.data()) == nullptr)
    {
        run.errors.push_back("no temporary directory");
        return run;
    }
    const fs::path state = pattern;
    const fs::path data = fs::path(ZK_SOURCE_DIR) / "data";
    std::vector<std::string> args = {"zarvok",      "run",          "--script",   (data / "scripts" / script).string(),
                                     "--fast",      "--quiet",      "--data-dir", data.string(),
                                     "--state-dir", state.string(), "--trace",    (state / "trace.jsonl").string()};
    if (!prefs.empty())
    {
        std::ofstream(state / "prefs.json") << prefs;
        args.push_back("--prefs");
        args.push_back((state / "prefs.json").string());
    }
    // These pointers refer into the strings of args, so args must not change from here on.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    zk::testkit::LogCapture log;
    run.exitCode = zarvok::RunApp(static_cast<int>(argv.size()), argv.data());
    run.errors = log.Errors();
    std::ifstream in(state / "trace.jsonl");
    for (std::string line; std::getline(in, line);)
        run.trace.push_back(nlohmann::json::parse(line));
    std::error_code ec;
    fs::remove_all(state, ec);
    return run;
}

} // namespace zk::app_test
