/*
 * Reads, writes and deletes files by short path within the app's folders. Every helper that takes
 * a short path first sends it through Resolve, which refuses it with a log line or returns the
 * full path, and only then touches the disk. The state directory is the one piece of shared state
 * that can be set; it sits behind a mutex and is copied out under the lock. The async forms
 * resolve at once and leave only the disk work to the task.
 */
#include "engine/net/Files.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace engine
{
namespace
{

namespace fs = std::filesystem;

std::mutex& StateMutex()
{
    static std::mutex m;
    return m;
}

// Callers hold StateMutex. The first call fills in the default, which takes no lock itself and so
// cannot deadlock.
std::string& StateDir()
{
    static std::string dir = Files::DefaultStateDirectory();
    return dir;
}

const char* FolderName(AppFolder f)
{
    switch (f)
    {
    case AppFolder::Persistent:
        return "persistent";
    case AppFolder::TemporaryCache:
        return "cache";
    case AppFolder::AppData:
        return "data";
    }
    return "persistent";
}

// Compares whole segments, not characters: "/a/bc" is not inside "/a/b", because the mismatch
// comes at "b" before the root is used up. The root counts as inside itself.
bool IsInside(const fs::path& path, const fs::path& root)
{
    return std::mismatch(root.begin(), root.end(), path.begin(), path.end()).first == root.end();
}

// How the last segment of a short path is treated: reads and writes follow a link there (and must stay inside
// the folder), deletes act on the link itself.
enum class Last
{
    Follow,
    Keep,
};

// The full path of a short path, or none (logged) when it is refused. The path is confined by what it resolves
// to: a link that leads out of the folder is refused.
std::optional<fs::path> Resolve(const char* caller, AppFolder folder, std::string_view shortPath,
                                Last last = Last::Follow)
{
    const auto refuse = [&](const char* why)
    {
        std::string shown(shortPath);
        for (char& c : shown)
            if (c == '\0') c = '?';
        Log::Errorf("Files::{}: path '{}' refused: {}", caller, shown, why);
        return std::optional<fs::path>();
    };
    if (shortPath.empty()) return refuse("it is empty");
    // System calls end a path at the first NUL, so "a.txt\0.png" would pass as one name and open
    // another.
    if (shortPath.find('\0') != std::string_view::npos) return refuse("it contains a NUL character");
    const fs::path p(shortPath);
    // On Windows a path such as "/x" has no drive and is not absolute, yet joining it would
    // discard the folder, hence the tests on the first character.
    if (p.is_absolute() || shortPath.front() == '/' || shortPath.front() == '\\') return refuse("it is absolute");
    // Only a whole segment counts, so "a..b" is a valid name.
    for (const auto& segment : p)
        if (segment == "..") return refuse("it contains '..'");
    const fs::path root = fs::path(Files::FolderPath(folder)).lexically_normal();
    fs::path full = (root / p).lexically_normal();
    if (!full.has_filename()) full = full.parent_path(); // "a/" and "." name the folder itself
    std::error_code ec;
    // weakly_canonical resolves links in the part that exists and keeps the rest, so a file not
    // yet written can be checked too.
    const fs::path realRoot = fs::weakly_canonical(root, ec);
    if (ec) return refuse("the folder cannot be resolved");
    // With Keep only the parent is resolved. If "saves/out" links to a place outside, Follow
    // yields that place and is refused, while Keep yields the link's own path and passes. The
    // folder itself is resolved whole, since it may be a link too and must then match realRoot.
    const fs::path resolved = last == Last::Follow || full == root
                                  ? fs::weakly_canonical(full, ec)
                                  : fs::weakly_canonical(full.parent_path(), ec) / full.filename();
    if (ec || !IsInside(resolved, realRoot)) return refuse("it leads out of the folder");
    // The unresolved path is returned, so that a delete still meets the link and not its target.
    return full;
}

// Writes a temporary file beside the target and renames it over the target, so the old content
// stays until the new one is complete. Being in the same directory keeps the rename within one
// file system.
bool WriteFile(const fs::path& path, const uint8_t* data, size_t n)
{
    std::error_code ec;
    // An error here is not reported by itself; opening the temporary file then fails and is
    // logged.
    fs::create_directories(path.parent_path(), ec);
    static std::atomic<uint64_t> counter{0};
    // The counter gives writers on several threads separate temporary files, even for the same
    // target.
    const fs::path tmp = path.string() + ".tmp" + std::to_string(counter++);
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out)
        {
            Log::Errorf("Files::Write: cannot open '{}' for writing", tmp.string());
            return false;
        }
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(n));
        // Flushing brings out errors of buffered data while the target is still untouched.
        if (!out.flush())
        {
            Log::Errorf("Files::Write: writing '{}' failed", tmp.string());
            out.close();
            fs::remove(tmp, ec);
            return false;
        }
    }
    fs::rename(tmp, path, ec);
    if (ec)
    {
        // Logged before the clean-up, because remove reuses ec and would overwrite the reason.
        Log::Errorf("Files::Write: cannot replace '{}': {}", path.string(), ec.message());
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

std::optional<std::vector<uint8_t>> ReadFile(const fs::path& path)
{
    std::error_code ec;
    // Folders are turned away here, since opening one as a stream can succeed on some systems. An
    // empty file gives an empty vector, not none.
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

// A variable counts only when it holds an absolute path; unset, empty or relative ones fall
// through to the next choice, and last to a folder under the current directory. HOME=/home/u gives
// /home/u/.local/state/zarvok.
std::string Files::DefaultStateDirectory()
{
    const char* xdg = std::getenv("XDG_STATE_HOME");
    if (xdg && *xdg == '/') return (fs::path(xdg) / "zarvok").string();
    const char* home = std::getenv("HOME");
    if (home && *home == '/') return (fs::path(home) / ".local/state/zarvok").string();
    return (fs::current_path() / ".zarvok-state").string();
}

std::string Files::stateDirectory()
{
    std::lock_guard lock(StateMutex());
    return StateDir();
}

// Affects paths resolved from now on; existing files are not moved.
void Files::SetStateDirectory(std::string path)
{
    if (path.empty() || path.find('\0') != std::string::npos)
    {
        Log::Error("Files::SetStateDirectory: the path is empty or contains NUL; unchanged");
        return;
    }
    std::lock_guard lock(StateMutex());
    StateDir() = std::move(path);
}

// Takes StateMutex through stateDirectory(), so it must not be called with that lock held.
std::string Files::FolderPath(AppFolder folder)
{
    return (fs::path(stateDirectory()) / FolderName(folder)).string();
}

std::optional<std::string> Files::FullPath(AppFolder folder, std::string_view shortPath)
{
    const auto p = Resolve("FullPath", folder, shortPath);
    return p ? std::optional<std::string>(p->string()) : std::nullopt;
}

bool Files::Write(AppFolder folder, std::string_view shortPath, const std::vector<uint8_t>& bytes)
{
    const auto p = Resolve("Write", folder, shortPath);
    return p && WriteFile(*p, bytes.data(), bytes.size());
}

bool Files::WriteText(AppFolder folder, std::string_view shortPath, std::string_view text)
{
    const auto p = Resolve("WriteText", folder, shortPath);
    return p && WriteFile(*p, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

std::optional<std::vector<uint8_t>> Files::Read(AppFolder folder, std::string_view shortPath)
{
    const auto p = Resolve("Read", folder, shortPath);
    return p ? ReadFile(*p) : std::nullopt;
}

std::optional<std::string> Files::ReadText(AppFolder folder, std::string_view shortPath)
{
    const auto p = Resolve("ReadText", folder, shortPath);
    if (!p) return std::nullopt;
    auto bytes = ReadFile(*p);
    return bytes ? std::optional<std::string>(std::string(bytes->begin(), bytes->end())) : std::nullopt;
}

bool Files::Exists(AppFolder folder, std::string_view shortPath)
{
    const auto p = Resolve("Exists", folder, shortPath);
    std::error_code ec;
    // True for folders as well; a status that cannot be read counts as absent.
    return p && fs::exists(*p, ec);
}

bool Files::Delete(AppFolder folder, std::string_view shortPath)
{
    const auto p = Resolve("Delete", folder, shortPath, Last::Keep);
    std::error_code ec;
    if (!p) return false;
    // symlink_status looks at the link itself, so even a link whose target is gone can be removed.
    // A real folder gives false and is left to DeleteFolder.
    const auto status = fs::symlink_status(*p, ec);
    return (fs::is_regular_file(status) || fs::is_symlink(status)) && fs::remove(*p, ec);
}

bool Files::CreateFolder(AppFolder folder, std::string_view shortPath)
{
    const auto p = Resolve("CreateFolder", folder, shortPath);
    if (!p) return false;
    std::error_code ec;
    // The return value is false for a folder that was already there, so success is judged by ec
    // and by looking at the result.
    fs::create_directories(*p, ec);
    if (ec || !fs::is_directory(*p, ec))
    {
        Log::Errorf("Files::CreateFolder: cannot create '{}'", p->string());
        return false;
    }
    return true;
}

bool Files::DeleteFolder(AppFolder folder, std::string_view shortPath)
{
    const auto p = Resolve("DeleteFolder", folder, shortPath, Last::Keep);
    std::error_code ec;
    // A link to a folder is not a directory by this test and gives false; Delete removes such
    // links.
    if (!p || !fs::is_directory(fs::symlink_status(*p, ec))) return false;
    fs::remove_all(*p, ec); // never follows links inside
    if (ec)
    {
        Log::Errorf("Files::DeleteFolder: cannot delete '{}': {}", p->string(), ec.message());
        return false;
    }
    return true;
}

Task<bool> Files::WriteAsync(AppFolder folder, std::string_view shortPath, std::vector<uint8_t> bytes)
{
    auto p = Resolve("WriteAsync", folder, shortPath);
    // The task owns the path and the bytes, so the caller's shortPath need not outlive the call. A
    // refused path also arrives as false through the task.
    return RunTask([p = std::move(p), bytes = std::move(bytes)]
                   { return p && WriteFile(*p, bytes.data(), bytes.size()); });
}

Task<std::optional<std::vector<uint8_t>>> Files::ReadAsync(AppFolder folder, std::string_view shortPath)
{
    auto p = Resolve("ReadAsync", folder, shortPath);
    return RunTask([p = std::move(p)] { return p ? ReadFile(*p) : std::optional<std::vector<uint8_t>>(); });
}

} // namespace engine
