#pragma once
// Loads every data file of the data directory and collects the error lines: project.json, each scene (built into
// the prototype scene, so no game code wakes), template and settings asset, clip, animator controller and script,
// and boot.json's build settings. Run it on a fresh
// engine in a binary that registers every class the data names.

#include <string>
#include <vector>

namespace engine
{

// The error lines logged on this thread while loading every data file (project.json first); empty when all of
// them load cleanly.
std::vector<std::string> CheckDataFiles();

struct DataCheckResult
{
    std::vector<std::string> errors;
    // Debug-only entries this build left out ("FILE: OBJECT/PATH: debug-only"); none in a debug build.
    std::vector<std::string> leftOut;
};
DataCheckResult CheckDataFilesAndLeftOut();

} // namespace engine
