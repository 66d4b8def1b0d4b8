#pragma once
// Clip metadata files: data/clips/NAME.json = {"name": TEXT, "length": SECONDS >= 0}, shared by audio and video
// clips.

#include <optional>
#include <string>
#include <string_view>

namespace engine
{

struct ClipFile
{
    std::string name; // the file's "name", else NAME
    double length = 0;

    // The clip of data/clips/NAME.json; none (with one error line naming `kind` and the file) when missing or
    // malformed.
    static std::optional<ClipFile> Read(std::string_view name, std::string_view kind);
};

} // namespace engine
