#pragma once
// In-process zarvok runs for the app tests: a temporary directory per test, the common flags, and the trace read
// back.
#include "app/App.h"
#include "tests/testkit/TempDir.h"
#include "tests/testkit/TestWorld.h"
#include "tests/testkit/TraceQuery.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace zk::apptest
{

namespace fs = std::filesystem;

class AppRun : public ::testing::Test
{
protected:
    static fs::path RepoData() { return fs::path(ZK_SOURCE_DIR) / "data"; }
    static fs::path RepoScript(const std::string& name) { return RepoData() / "scripts" / name; }

    struct Options
    {
        fs::path data = RepoData();
        std::string state = "state";       // under the test's directory; kept across the test's runs
        std::string trace = "trace.jsonl"; // under the test's directory
        bool quiet = true;                 // false: the console shows the timeline
        std::vector<std::string> extra;    // more flags
    };

    // `zarvok [run --script SCRIPT] --fast [--quiet] --data-dir … --state-dir … --trace …`; an empty script plays the
    // autopilot. The exit code.
    int Run(const fs::path& script, const Options& options) const
    {
        std::vector<std::string> args = {"zarvok"};
        if (!script.empty()) args.insert(args.end(), {"run", "--script", script.string()});
        args.push_back("--fast");
        if (options.quiet) args.push_back("--quiet");
        args.insert(args.end(), {"--data-dir", options.data.string(), "--state-dir", (dir_ / options.state).string(),
                                 "--trace", (dir_ / options.trace).string()});
        args.insert(args.end(), options.extra.begin(), options.extra.end());
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        return zarvok::RunApp(static_cast<int>(argv.size()), argv.data());
    }
    int Run(const fs::path& script) const { return Run(script, Options{}); }

    std::vector<std::string> TraceLines(const std::string& trace = "trace.jsonl") const
    {
        std::ifstream in(dir_ / trace);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) lines.push_back(line);
        return lines;
    }
    zk::testkit::TraceQuery Trace(const std::string& trace = "trace.jsonl") const
    {
        return zk::testkit::TraceQuery(TraceLines(trace));
    }

    struct Played
    {
        int exitCode = -1;
        std::vector<nlohmann::json> trace; // one entry per trace line, in order
        std::vector<std::string> errors;   // the run's error lines
    };
    // Plays data/scripts/SCRIPT on a fresh state directory of its own; `prefs`, when given, is a JSON object of
    // preset preferences.
    Played Play(const std::string& script, const std::string& prefs = {})
    {
        const std::string state = "play" + std::to_string(plays_++);
        Options options{.state = state, .trace = state + ".jsonl"};
        if (!prefs.empty())
        {
            std::ofstream(dir_ / (state + ".prefs.json")) << prefs;
            options.extra = {"--prefs", (dir_ / (state + ".prefs.json")).string()};
        }
        zk::testkit::LogCapture log;
        Played played;
        played.exitCode = Run(RepoScript(script), options);
        played.errors = log.Errors();
        for (const std::string& line : TraceLines(state + ".jsonl"))
            played.trace.push_back(nlohmann::json::parse(line));
        return played;
    }

    // The script trace's entries of the given actions ("record", "animatorState", "log") as "action target value"
    // lines in order, after a "run failed" line when the run fails and "error ..." lines for its error lines.
    std::vector<std::string> PlayLines(const std::string& script, const std::set<std::string>& actions,
                                       const std::string& prefs = {})
    {
        const Played run = Play(script, prefs);
        std::vector<std::string> lines;
        if (run.exitCode != 0) lines.push_back("run failed");
        for (const std::string& error : run.errors)
            lines.push_back("error " + error);
        for (const nlohmann::json& j : run.trace)
        {
            if (j["sdk"] != "script") continue;
            const auto& d = j["data"];
            const std::string action = d.value("action", "");
            if (!actions.contains(action)) continue;
            std::string text = action + " " + d.value("target", "");
            if (d.contains("value") && !d["value"].is_null()) text += " " + d["value"].dump();
            lines.push_back(text);
        }
        return lines;
    }

    // The value at the end of such a line: a record, a quoted text or a single word.
    static nlohmann::json TraceValue(const std::string& line)
    {
        auto at = line.find('{');
        if (at == std::string::npos) at = line.find('"');
        if (at == std::string::npos) at = line.rfind(' ') + 1;
        return nlohmann::json::parse(line.substr(at));
    }

    zk::testkit::TempDir dir_{"zk_app_"};

private:
    int plays_ = 0;
};

} // namespace zk::apptest
