// Feeds arbitrary bytes to the scene, template and settings-asset readers with the game's classes registered:
// built into a scene that is unloaded again, and read as a settings asset file.

#include "engine/assets/DataLoader.h"
#include "engine/core/JsonInput.h"
#include "engine/core/Scene.h"
#include "fuzz/common/FuzzWorld.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    engine::Engine& world = zk::fuzz::World();
    static const std::filesystem::path dir = []
    {
        const auto d = std::filesystem::temp_directory_path() / ("zk_fuzz_data_" + std::to_string(getpid()));
        std::filesystem::create_directories(d / "assets");
        std::filesystem::create_directories(d / "templates");
        engine::DataLoader::SetDataDirectory(d);
        return d;
    }();
    const std::string text = zk::fuzz::Text(data, size);
    if (const auto parsed = engine::JsonInput::Parse(text); parsed.value)
    {
        engine::Scene& scene = world.CreateScene("Fuzz");
        engine::DataLoader::BuildScene(*parsed.value, "fuzz.json", scene);
        world.UnloadScene(scene);
    }
    for (const char* file : {"assets/Fuzz.json", "templates/Fuzz.json"})
        std::ofstream(dir / file, std::ios::binary | std::ios::trunc) << text;
    engine::DataLoader::LoadAsset("Fuzz");
    if (engine::SceneObject* root = engine::DataLoader::LoadTemplate("Fuzz")) engine::Destroy(*root);
    world.Step(1.0 / 60);
    return 0;
}
