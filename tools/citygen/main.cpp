// Writes the city kit's data files: data/templates/City.json and data/scenes/city_kit.json.
//   zk_citygen [DATA_DIR]   (default: the repository's data/)

#include "tools/citygen/CityGenerator.h"

#include <filesystem>
#include <fstream>
#include <iostream>

namespace
{
bool Write(const std::filesystem::path& path, const std::string& text)
{
    // Binary mode keeps '\n' from being translated, so the files have the same bytes on every
    // platform. The stream doesn't create directories: a missing folder makes the open fail, which
    // the check below reports.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    if (!file)
    {
        std::cerr << "zk_citygen: cannot write " << path << "\n";
        return false;
    }
    std::cout << "wrote " << path.string() << " (" << text.size() << " bytes)\n";
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path data = argc > 1 ? argv[1] : std::filesystem::path(ZK_SOURCE_DIR) / "data";
    const nlohmann::ordered_json city = tools::citygen::GenerateCity();
    // The template goes first; if it can't be written, && skips the scene and the exit code is 1.
    const bool ok =
        Write(data / "templates" / "City.json", tools::citygen::WriteDataText(city)) &&
        Write(data / "scenes" / "city_kit.json", tools::citygen::WriteDataText(tools::citygen::GenerateSceneNight()));
    return ok ? 0 : 1;
}
