#pragma once
// The app's frame loop: real speed with a frame-rate cap, or fast on a manual clock.

#include <cstdint>
#include <string>

namespace zarvok
{

struct RunOptions
{
    double seconds = 0;           // stop after this much clock time; 0 = until the game quits
    std::string stateDir = "state";
    uint64_t seed = 0;
    bool fast = false;            // manual clock, no sleeping
    std::string scriptPath;       // empty: no script
    std::string dataDir;          // scenes, templates, settings
    std::string sandboxFile;      // the services' sandbox settings
    std::string settingsFile;     // keys and account ids (kept out of version control)
    std::string traceFile;        // empty: the trace stays in memory
};

// Creates the engine, loads the first scene and runs frames until quit; returns the exit code.
int RunGame(const RunOptions& options);

} // namespace zarvok
