#pragma once
// The app's folders under one state directory, and file helpers on short paths inside them.
//
// A short path is relative to its folder ("saves/slot1.json"). Absolute paths, ".." segments and NUL characters
// are refused with an error (the helpers return false / none), and so is a path whose links lead out of its
// folder; deletes act on a link itself, never on what it points to. Writes replace the whole file atomically and
// create missing parent folders. The async forms run on worker tasks; the folder is resolved when they are
// called, on the calling thread.

#include "engine/core/Threads.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

enum class AppFolder
{
    Persistent,     // state/persistent: kept across runs (saves, downloads)
    TemporaryCache, // state/cache: may be cleared between runs
    AppData,        // state/data: the app's own data files
};

class Files
{
public:
    // The state directory (default: DefaultStateDirectory()). Any thread.
    static std::string stateDirectory();
    // The user's own state folder: $XDG_STATE_HOME/zarvok, else ~/.local/state/zarvok.
    static std::string DefaultStateDirectory();
    static void SetStateDirectory(std::string path);
    static std::string FolderPath(AppFolder folder);
    // folder + "/" + shortPath, or none for a refused short path.
    static std::optional<std::string> FullPath(AppFolder folder, std::string_view shortPath);

    static bool Write(AppFolder folder, std::string_view shortPath, const std::vector<uint8_t>& bytes);
    static bool WriteText(AppFolder folder, std::string_view shortPath, std::string_view text);
    // None when the file is missing or unreadable (or the path is refused).
    static std::optional<std::vector<uint8_t>> Read(AppFolder folder, std::string_view shortPath);
    static std::optional<std::string> ReadText(AppFolder folder, std::string_view shortPath);
    static bool Exists(AppFolder folder, std::string_view shortPath);
    static bool Delete(AppFolder folder, std::string_view shortPath);
    static bool CreateFolder(AppFolder folder, std::string_view shortPath);
    // Deletes a folder with everything in it; false when it was not there.
    static bool DeleteFolder(AppFolder folder, std::string_view shortPath);

    static Task<bool> WriteAsync(AppFolder folder, std::string_view shortPath, std::vector<uint8_t> bytes);
    static Task<std::optional<std::vector<uint8_t>>> ReadAsync(AppFolder folder, std::string_view shortPath);
};

} // namespace engine
