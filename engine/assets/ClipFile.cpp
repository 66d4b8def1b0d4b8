/*
 * Reads a clip's metadata in stages: the file must exist, parse and hold a usable length, or the
 * result is none, while a bad name is only logged.
 */
#include "engine/assets/ClipFile.h"

#include "engine/assets/DataLoader.h"
#include "engine/core/Log.h"

namespace engine
{

std::optional<ClipFile> ClipFile::Read(std::string_view name, std::string_view kind)
{
    const std::string relative = "clips/" + std::string(name) + ".json";
    if (!DataLoader::Exists(relative))
    {
        Log::Errorf("{} '{}': no file {}", kind, name, relative);
        return std::nullopt;
    }
    const auto data = DataLoader::ReadJson(relative); // logs a malformed file itself
    if (!data) return std::nullopt;
    const auto length = data->is_object() ? data->find("length") : data->end();
    // The object test comes first, so the iterator is dereferenced only when the key was found; a
    // length of 0 passes, -1 does not.
    if (!data->is_object() || length == data->end() || !length->is_number() || length->get<double>() < 0)
    {
        Log::Errorf("{}: a clip is {{\"name\": TEXT, \"length\": SECONDS >= 0}}", relative);
        return std::nullopt;
    }
    ClipFile clip{std::string(name), length->get<double>()};
    if (const auto n = data->find("name"); n != data->end())
    {
        if (n->is_string())
            clip.name = n->get<std::string>();
        else
            Log::Errorf("{}: name: expected a text; the file name is used", relative);
    }
    return clip;
}

} // namespace engine
