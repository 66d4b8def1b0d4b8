#pragma once
// Runs the registered benchmarks with the repetitions of the compared sides interleaved, so that a busy machine
// weighs on both alike. Returns non-zero on unrecognised arguments.

#include <benchmark/benchmark.h>
#include <vector>

inline int RunInterleavedBenchmarks(int argc, char** argv)
{
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    argc = static_cast<int>(args.size());
    benchmark::Initialize(&argc, args.data());
    if (benchmark::ReportUnrecognizedArguments(argc, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
