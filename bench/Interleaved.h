#pragma once
// The benchmarks' main: runs the registered benchmarks, by default with the repetitions of the compared sides
// interleaved so that a busy machine weighs on both alike, and keeps the fastest time of each for the ratio lines.

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

// The fastest adjusted CPU and real time of each benchmark's iteration runs, by run name ("BM_X/4") and by function
// name ("BM_X").
class FastestReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration)
                for (const std::string& name : {r.benchmark_name(), r.run_name.function_name})
                {
                    Keep(cpu_, name, r.GetAdjustedCPUTime());
                    Keep(real_, name, r.GetAdjustedRealTime());
                }
        ConsoleReporter::ReportRuns(runs);
    }

    double Cpu(const std::string& name) const { return Find(cpu_, name); } // 0 when it did not run
    double Real(const std::string& name) const { return Find(real_, name); }

    // "<what> ratio R (target <= T)" of the CPU times, when both sides ran.
    void PrintRatio(const char* what, const std::string& ours, const std::string& base, double target) const
    {
        PrintRatioOf(what, Cpu(ours), Cpu(base), target);
    }
    static void PrintRatioOf(const char* what, double ours, double base, double target)
    {
        if (ours > 0 && base > 0) std::printf("%s ratio %.2f (target <= %.2f)\n", what, ours / base, target);
    }

private:
    static void Keep(std::map<std::string, double>& times, const std::string& name, double t)
    {
        auto [it, fresh] = times.try_emplace(name, t);
        if (!fresh) it->second = std::min(it->second, t);
    }
    static double Find(const std::map<std::string, double>& times, const std::string& name)
    {
        const auto it = times.find(name);
        return it == times.end() ? 0.0 : it->second;
    }
    std::map<std::string, double> cpu_, real_;
};

// Runs the registered benchmarks through `reporter` (the console alone when null). Returns non-zero on
// unrecognised arguments.
inline int RunBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter* reporter = nullptr,
                         bool interleave = true)
{
    std::vector<char*> args(argv, argv + argc);
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    if (interleave) args.insert(args.begin() + 1, interleaving);
    argc = static_cast<int>(args.size());
    benchmark::Initialize(&argc, args.data());
    if (benchmark::ReportUnrecognizedArguments(argc, args.data())) return 1;
    if (reporter != nullptr)
        benchmark::RunSpecifiedBenchmarks(reporter);
    else
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

inline int RunInterleavedBenchmarks(int argc, char** argv)
{
    return RunBenchmarks(argc, argv);
}
