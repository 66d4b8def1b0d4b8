/*
 * Turns the command line into a RunOptions, settles which folders the run uses and hands over to
 * RunGame, whose result becomes the exit code. The data directory and its boot.json are checked
 * before any process-wide folder is changed. After that the data folder is set, the file paths
 * that default to it are filled in, and the state folder is created and set. A failed check prints
 * one line to stderr and returns 1 without starting the game.
 */
#include "app/App.h"

#include "app/RunLoop.h"
#include "engine/assets/DataLoader.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/net/Files.h"
#include "engine/prefs/SqlitePrefs.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>

namespace zarvok
{
namespace
{

// Where the repository's data folder is when --data-dir is not given: beside the working directory, else the
// source tree the binary was built from.
std::filesystem::path DefaultDataDir()
{
    // The relative path is tied to the working directory, so the same binary may pick different
    // data when started elsewhere.
    if (std::filesystem::is_directory("data")) return "data";
    return std::filesystem::path(ZK_SOURCE_DIR) / "data";
}

// Returns the exit code so that a caller can report and leave in one `return Fail(...)`.
int Fail(const std::string& line)
{
    std::fprintf(stderr, "zarvok: %s\n", line.c_str());
    return 1;
}

// One line naming the file when boot.json is missing, unreadable, malformed or not an object; empty when sound.
std::string CheckBootFile(const std::filesystem::path& file)
{
    // The order matters: each test makes the next one's dereference valid, text before parsing and
    // a value before its type.
    const engine::JsonInput::File read = engine::JsonInput::ReadFile(file);
    if (!read.text) return file.string() + ": " + read.error + " (the data directory needs a boot.json)";
    const engine::JsonInput::Parsed parsed = engine::JsonInput::Parse(*read.text);
    if (!parsed.value) return file.string() + ": malformed JSON: " + parsed.error;
    if (!parsed.value->is_object()) return file.string() + ": expected a JSON object at the top";
    return {};
}

} // namespace

int RunApp(int argc, char** argv)
{
    CLI::App cli{"zarvok: the open-city hero game, played headless"};
    RunOptions options;
    std::string dataDir;
    // Set before the options are declared, because capture_default_str copies the value held at
    // that moment into the help text.
    options.stateDir = engine::Files::DefaultStateDirectory();
    cli.add_option("--seconds", options.seconds, "Stop after this many seconds of game-clock time (0 = until quit)");
    cli.add_option("--state-dir", options.stateDir, "Folder for preferences and traces")->capture_default_str();
    cli.add_option("--data-dir", dataDir, "Folder of scenes, templates and settings (default: ./data)");
    cli.add_option("--seed", options.seed, "Seed of every random choice")->capture_default_str();
    cli.add_flag("--fast", options.fast, "Run on a manual clock as fast as the machine allows");
    cli.add_option("--sandbox", options.sandboxFile, "Services' sandbox settings (default: DATA/sandbox.json)");
    cli.add_option("--settings", options.settingsFile,
                   "Keys and account ids (default: DATA/settings.json, else DATA/settings.example.json)");
    cli.add_option("--trace", options.traceFile, "Write every service call and callback to FILE as JSON lines");
    cli.add_flag("--quiet", options.quiet, "Print no timeline");
    CLI::App* run = cli.add_subcommand("run", "Run a script (see docs/SCRIPTS.md)");
    // Required only once `run` is given; without the subcommand scriptPath stays empty and RunGame
    // falls back to its autopilot script.
    run->add_option("--script", options.scriptPath, "The script to run")->required();
    run->add_option("--scene", options.scene,
                    "Start at this scene of the build list (default: the script's, else the first)");
    run->add_option("--prefs", options.prefsFile, "Preset preferences from a JSON object of key: value");
    run->add_option("--fps", options.fps, "Frames a second of a --fast run")->capture_default_str();
    run->fallthrough(); // the common flags may follow the subcommand
    // The macro returns from this function on a parse error and also on --help, so nothing below
    // runs then.
    CLI11_PARSE(cli, argc, argv);

    const std::filesystem::path data = dataDir.empty() ? DefaultDataDir() : std::filesystem::path(dataDir);
    if (!std::filesystem::is_directory(data))
        return Fail("cannot read the data directory '" + data.string() + "' (it needs a boot.json)");
    if (const std::string error = CheckBootFile(data / "boot.json"); !error.empty()) return Fail(error);
    // The run leaves the process's folders as it found them: an in-process caller (the app tests) runs again with
    // other folders, and the ones of this run may be gone by then.
    struct FoldersRestore
    {
        // The initialisers read the current folders at construction, so `restore` has to be
        // declared before the first SetDataDirectory below. Its destructor then covers every later
        // return.
        std::filesystem::path data = engine::DataLoader::dataDirectory();
        std::string state = engine::Files::stateDirectory();
        ~FoldersRestore()
        {
            engine::DataLoader::SetDataDirectory(data);
            engine::Files::SetStateDirectory(state);
        }
    } restore;
    engine::DataLoader::SetDataDirectory(data);
    options.dataDir = data.string();
    if (options.sandboxFile.empty()) options.sandboxFile = (data / "sandbox.json").string();
    if (options.settingsFile.empty())
        options.settingsFile =
            (std::filesystem::exists(data / "settings.json") ? data / "settings.json" : data / "settings.example.json")
                .string();

    std::error_code ec;
    // Only a folder made here gets its mode replaced with owner-only access (0700); one that
    // already exists keeps the permissions it has.
    if (!std::filesystem::exists(options.stateDir, ec))
    {
        std::filesystem::create_directories(options.stateDir, ec);
        if (!ec)
            std::filesystem::permissions(options.stateDir, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::replace, ec);
    }
    // Testing `ec` first keeps an error from creating the folder or setting its mode, since
    // is_directory would overwrite it. When the path is an existing plain file `ec` is clear, so
    // the message ends without a reason.
    if (ec || !std::filesystem::is_directory(options.stateDir, ec))
        return Fail("cannot create the state directory '" + options.stateDir + "'" +
                    (ec ? ": " + ec.message() : std::string()));
    engine::Files::SetStateDirectory(options.stateDir);
    return RunGame(options);
}

} // namespace zarvok
