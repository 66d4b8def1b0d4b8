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
    std::string scene;            // the scene to start at (of the build list); empty: the script's, else the first
    std::string prefsFile;        // JSON object of preferences set before the game starts
    int fps = 60;                 // frames a second of a fast run
    bool quiet = false;           // no console timeline
};

// Creates the engine, loads the first scene and runs frames until quit; returns the exit code.
int RunGame(const RunOptions& options);

} // namespace zarvok
