// Preference store stress (not part of CI): N cycles (default 10,000), each either a fault cycle (the file layer
// breaks at a seeded call of a save) or a kill cycle (a child saves until SIGKILL at a seeded moment). After each
// cycle the store is reopened and checked against what was committed; it prints what was lost.
//
//   prefs_stress [cycles] [seed] [folder]

#include "engine/core/Log.h"
#include "engine/prefs/SqlitePrefs.h"
#include "tests/testkit/FaultVfs.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;
using engine::SqlitePrefs;

constexpr int kKeys = 40;

std::string Key(int k)
{
    return fmt::format("key/{}", k);
}

// Writes generation `g` to every key (ints, floats and texts in turn).
void WriteGeneration(SqlitePrefs& prefs, int g)
{
    for (int k = 0; k < kKeys; ++k)
    {
        if (k % 3 == 0) prefs.SetInt(Key(k), g);
        if (k % 3 == 1) prefs.SetFloat(Key(k), static_cast<float>(g) + 0.5f);
        if (k % 3 == 2) prefs.SetString(Key(k), fmt::format("{}:", g) + std::string(static_cast<size_t>(g % 300), 'x'));
    }
    prefs.SetInt("generation", g);
}

// The generation the store holds whole, or -1 when its keys disagree.
int GenerationOf(const SqlitePrefs& prefs)
{
    const int g = prefs.GetInt("generation", -1);
    for (int k = 0; k < kKeys && g >= 0; ++k)
    {
        const bool ok = k % 3 == 0   ? prefs.GetInt(Key(k), -1) == g
                        : k % 3 == 1 ? prefs.GetFloat(Key(k), -1) == static_cast<float>(g) + 0.5f
                                     : prefs.GetString(Key(k), "") ==
                                           fmt::format("{}:", g) + std::string(static_cast<size_t>(g % 300), 'x');
        if (!ok) return -1;
    }
    return g;
}

} // namespace

int main(int argc, char** argv)
{
    const int cycles = argc > 1 ? std::atoi(argv[1]) : 10000;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 1;
    const fs::path folder = argc > 3 ? fs::path(argv[3]) : fs::temp_directory_path() / "zk_prefs_stress";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path path = folder / "prefs.sqlite";
    engine::Log::SetConsole(false);
    std::mt19937 random(seed);

    int committed = 0; // the newest generation known to be on disk
    {
        const auto prefs = SqlitePrefs::Open(path);
        WriteGeneration(*prefs, 0);
        if (!prefs->Commit()) return 2;
    }
    int lost = 0, torn = 0, repaired = 0, faults = 0, kills = 0;
    for (int cycle = 1; cycle <= cycles; ++cycle)
    {
        const int next = committed + 1;
        bool saved = false;
        if (random() % 2 == 0)
        {
            ++faults;
            zk::testkit::FaultVfs vfs;
            auto prefs = SqlitePrefs::Open(path);
            WriteGeneration(*prefs, next);
            vfs.FailAt(1 + static_cast<int>(random() % 30), 1u << (random() % 3), true);
            saved = prefs->Commit();
            prefs.reset();
        }
        else
        {
            ++kills;
            int pipeFds[2];
            if (pipe(pipeFds) != 0) return 3;
            const pid_t child = fork();
            if (child == 0)
            {
                close(pipeFds[0]);
                const auto prefs = SqlitePrefs::Open(path);
                WriteGeneration(*prefs, next);
                const char ok = prefs->Commit() ? 1 : 0;
                if (write(pipeFds[1], &ok, 1) != 1) _exit(4);
                for (;;)
                    pause();
            }
            close(pipeFds[1]);
            usleep(static_cast<useconds_t>(random() % 4000));
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            char ok = 0;
            saved = read(pipeFds[0], &ok, 1) == 1 && ok == 1;
            close(pipeFds[0]);
        }
        std::fprintf(stderr, "\r%d / %d", cycle, cycles);
        int errors = 0;
        const int sink = engine::Log::AddSink(
            [&errors](engine::LogLevel level, std::string_view)
            {
                if (level == engine::LogLevel::Error) ++errors;
            });
        const auto prefs = SqlitePrefs::Open(path);
        engine::Log::RemoveSink(sink);
        repaired += errors > 0;
        const int g = GenerationOf(*prefs);
        if (g < 0)
            ++torn;
        else if (g < committed || (saved && g != next))
            ++lost;
        committed = g >= 0 ? g : committed;
    }
    std::fprintf(stderr, "\n");
    std::printf("prefs stress: %d cycles (%d faults, %d kills): lost %d, torn %d, opens needing repair %d\n", cycles,
                faults, kills, lost, torn, repaired);
    return lost + torn + repaired == 0 ? 0 : 1;
}
