// A scripted fast run of N key steps through the app's frame loop, trace written to a file: the cost must grow
// linearly with the steps. Prints the cost of 4,000 steps over 1,000.
//
//   cmake --preset release && cmake --build --preset release --target bench_script_run
//   ./build/release/bench/bench_script_run

#include "app/RunLoop.h"
#include "bench/Interleaved.h"
#include "engine/core/Log.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace
{

namespace fs = std::filesystem;

// A fresh state directory holding a script of `steps` key presses.
class RunDir
{
public:
    explicit RunDir(int steps)
    {
        std::string pattern = (fs::temp_directory_path() / "zk_bench_run_XXXXXX").string();
        if (mkdtemp(pattern.data())) dir_ = pattern;
        std::ofstream script(dir_ / "keys.json");
        script << R"({"name": "keys", "timeoutSeconds": 100000, "steps": [)";
        for (int i = 0; i < steps; ++i)
            script << (i ? "," : "") << R"({"key": "Space"})";
        script << R"(, {"quit": true}]})";
    }
    ~RunDir()
    {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    zarvok::RunOptions Options() const
    {
        zarvok::RunOptions o;
        o.fast = true;
        o.quiet = true;
        o.scriptPath = (dir_ / "keys.json").string();
        o.dataDir = std::string(ZK_SOURCE_DIR) + "/data";
        o.stateDir = (dir_ / "state").string();
        o.traceFile = (dir_ / "trace.jsonl").string();
        return o;
    }

private:
    fs::path dir_;
};

void BM_ScriptRun(benchmark::State& state)
{
    const RunDir dir(static_cast<int>(state.range(0)));
    for (auto _ : state)
        if (zarvok::RunGame(dir.Options()) != 0) state.SkipWithError("the run failed");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ScriptRun)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    engine::Log::SetConsole(false);
    FastestReporter reporter;
    if (const int failed = RunBenchmarks(argc, argv, &reporter, false)) return failed;
    reporter.PrintRatio("scripted run of 4,000 key steps / 1,000", "BM_ScriptRun/4000/iterations:3",
                        "BM_ScriptRun/1000/iterations:3", 4.4);
    return 0;
}
