// Feeds arbitrary bytes to the data readers that take files: the project settings (written as project.json) and
// scene data with instances, overrides, named layers, tags, clips and enums (built into the prototype scene), and
// writes what was built back out.

#include "engine/assets/DataLoader.h"
#include "engine/assets/DataWriter.h"
#include "engine/assets/ProjectSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/prefs/MemoryPrefs.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

namespace fs = std::filesystem;

// A data directory of this process, with one template for instances to name.
const fs::path& DataDir()
{
    static const fs::path dir = []
    {
        std::string pattern = (fs::temp_directory_path() / "zk_fuzz_data_XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        fs::create_directories(fs::path(pattern) / "templates");
        std::ofstream(fs::path(pattern) / "templates" / "Box.json")
            << R"({"objects": [{"name": "Box", "children": [{"name": "Lid"}]}]})";
        return fs::path(pattern);
    }();
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = []
    {
        engine::Log::SetConsole(false);
        engine::DataLoader::SetDataDirectory(DataDir());
        return true;
    }();
    (void)quiet;
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    engine::ManualClock clock;
    engine::MemoryPrefs prefs;
    engine::EngineConfig config;
    config.clock = &clock;
    config.prefs = &prefs;
    engine::Engine engine(config);
    if (data[0] & 1)
    {
        std::ofstream(DataDir() / engine::ProjectSettings::kFile, std::ios::binary | std::ios::trunc) << text;
        engine::ProjectSettings::Load();
        return 0;
    }
    fs::remove(DataDir() / engine::ProjectSettings::kFile);
    const auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded()) return 0;
    engine::DataLoader::BuildScene(parsed, "fuzz.json", engine.prototypeScene());
    volatile size_t sink = engine::DataWriter::WriteScene(engine.prototypeScene()).dump().size();
    (void)sink;
    engine::DataLoader::TakeLeftOut();
    return 0;
}
