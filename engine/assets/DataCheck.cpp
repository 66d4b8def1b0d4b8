/*
 * Runs the JSON files of the data folders through the regular loaders and returns the error lines
 * logged meanwhile. An ErrorCollector listens to the log for the length of the run, and
 * EntriesUnder turns each folder into sorted names for the loaders. What the loaders return is
 * ignored, so a problem that logs no error does not show up in the list.
 */
#include "engine/assets/DataCheck.h"

#include "engine/animation/AnimatorController.h"
#include "engine/assets/Catalogue.h"
#include "engine/assets/ClipFile.h"
#include "engine/assets/DataLoader.h"
#include "engine/assets/ProjectSettings.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/script/Script.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <thread>

namespace engine
{
namespace
{

namespace fs = std::filesystem;

// Error lines logged on the creating thread while alive.
class ErrorCollector
{
public:
    ErrorCollector()
        : thread_(std::this_thread::get_id()),
          sink_(Log::AddSink(
              [this](LogLevel level, std::string_view text)
              {
                  // Lines that other threads log during the check are not counted as its findings.
                  if (level != LogLevel::Error || std::this_thread::get_id() != thread_) return;
                  std::lock_guard lock(mutex_);
                  lines_.emplace_back(text);
              }))
    {
    }
    ~ErrorCollector() { Log::RemoveSink(sink_); }
    ErrorCollector(const ErrorCollector&) = delete;
    ErrorCollector& operator=(const ErrorCollector&) = delete;

    std::vector<std::string> Lines() const
    {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    const std::thread::id thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    // Declared last because members initialise in this order: the sink may be called as soon as it
    // is added and needs the mutex and list ready.
    const int sink_;
};

// Catalogue paths ("Heroes/spiderHero") of the .json files under `folder`, sorted.
std::vector<std::string> EntriesUnder(const fs::path& folder, bool recursive)
{
    std::vector<std::string> out;
    std::error_code ec;
    const auto add = [&](const fs::directory_entry& e)
    {
        // With templates as the folder, templates/Heroes/spiderHero.json becomes
        // Heroes/spiderHero, with forward slashes on every platform.
        if (e.is_regular_file(ec) && e.path().extension() == ".json")
            out.push_back(fs::relative(e.path(), folder, ec).replace_extension().generic_string());
    };
    // An iteration error, such as a missing folder, ends the loop and keeps what was found so far.
    if (recursive)
        for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            add(*it);
    else
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            add(*it);
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

std::vector<std::string> CheckDataFiles()
{
    ErrorCollector errors;
    const fs::path data = DataLoader::dataDirectory();
    Engine& engine = Engine::Current();
    ProjectSettings::Load();

    for (const auto& name : EntriesUnder(data / "scenes", false))
        DataLoader::LoadScene(name, engine.prototypeScene());
    // A path whose object the catalogue still holds is not read again, so errors logged before
    // this call do not reappear.
    for (const auto& path : EntriesUnder(data / "templates", true))
        Catalogue::LoadTemplate(path);
    for (const auto& path : EntriesUnder(data / "assets", true))
        Catalogue::LoadAsset(path);
    for (const auto& name : EntriesUnder(data / "clips", false))
        ClipFile::Read(name, "Clip");
    for (const auto& name : EntriesUnder(data / "animators", false))
        AnimatorController::Load(name);
    for (const auto& name : EntriesUnder(data / "scripts", false))
        Script::Load((data / "scripts" / (name + ".json")).string());
    SceneManager::sceneNames();
    return errors.Lines();
}

DataCheckResult CheckDataFilesAndLeftOut()
{
    // Discards what earlier loads left, so the second take covers this check.
    DataLoader::TakeLeftOut();
    DataCheckResult result;
    result.errors = CheckDataFiles();
    result.leftOut = DataLoader::TakeLeftOut();
    return result;
}

} // namespace engine
