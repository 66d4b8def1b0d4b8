/*
 * Exercises the preference stores and the PlayerPrefs facade with real files, injected storage
 * faults and killed processes. One typed contract suite runs the same tests against memory, an
 * open SQLite store and a SQLite store reopened at each reload; further tests cover damaged files,
 * unusable or read-only folders, failing storage and SIGKILL. Tests that need a process of their
 * own start this same binary through Child, with the role passed in the environment and results
 * coming back through a pipe or the exit code. The key and value helpers are shared by the child
 * that writes and the parent that checks, so both sides must derive the same data from an index.
 */
#include "engine/core/Log.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/SqlitePrefs.h"
#include "tests/testkit/FaultVfs.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <mutex>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

// Child copies this environment for the process it starts, leaving out the entries that begin with
// ZK_PREFS_.
extern char** environ;

namespace engine
{
namespace
{

namespace fs = std::filesystem;
using namespace std::string_view_literals;

// ---------------------------------------------------------------------------------------------------------------
// Helpers

// A fresh folder under the test temp dir, removed with its contents.
class TempFolder
{
public:
    TempFolder()
    {
        // The process id keeps test processes running side by side apart, and the counter
        // separates folders within one process. Clearing the path first removes leftovers from an
        // earlier process that had the same id.
        static std::atomic<int> counter{0};
        path_ = fs::path(testing::TempDir()) / fmt::format("zk_prefs_{}_{}", getpid(), counter++);
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempFolder()
    {
        // The error_code overload reports a failed removal through ec instead of throwing out of
        // the destructor.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Records the log lines written while it is alive.
class LogCapture
{
public:
    LogCapture()
        : id_(Log::AddSink(
              [this](LogLevel level, std::string_view text)
              {
                  std::lock_guard lock(mutex_);
                  lines_.emplace_back(level, std::string(text));
              }))
    {
    }
    // The sink holds this object's address, so it is removed before the mutex and the lines are
    // destroyed. The same address is why copying is deleted.
    ~LogCapture() { Log::RemoveSink(id_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Returns copies made under the lock, so the caller can inspect them while other threads keep
    // logging.
    std::vector<std::string> Lines(LogLevel level) const
    {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (const auto& [lineLevel, text] : lines_)
            if (lineLevel == level) out.push_back(text);
        return out;
    }
    std::vector<std::string> Errors() const { return Lines(LogLevel::Error); }

private:
    // The mutex and lines_ must stay declared before id_: initialising id_ registers the sink, and
    // a line logged from then on already uses both.
    mutable std::mutex mutex_;
    std::vector<std::pair<LogLevel, std::string>> lines_;
    int id_;
};

// A file that cannot be opened reads as an empty string, so callers that must tell missing from
// empty check for existence themselves.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Repeatable pseudo-random bytes: the same size and seed give the same result, so a failing case
// can be rerun. The seed wraps modulo 2^32 and its top byte is taken. Seed 1 becomes 1015568748,
// whose top byte is 60, so that block does not begin with the S of a SQLite header.
std::string Garbage(size_t size, uint32_t seed)
{
    std::string bytes(size, '\0');
    for (char& c : bytes)
    {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
    }
    return bytes;
}

// Runs sql on the file through a separate connection (to build fixtures the store itself would never write).
void ExecRaw(const fs::path& path, const char* sql)
{
    sqlite3* db = nullptr;
    // A failed assertion returns from this helper only; the calling test carries on with the
    // failure recorded.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    // The message stays null when the statement succeeds, and sqlite3_free accepts null.
    sqlite3_free(error);
    sqlite3_close(db);
}

// Bit-exact, except that any NaN matches any NaN.
bool SameFloat(float a, float b)
{
    // Comparing with == would treat 0.0 and -0.0 as equal and a NaN as different from itself.
    // Comparing bits tells the zeros apart, and the isnan branch accepts a NaN whose payload
    // changed.
    return std::isnan(a) ? std::isnan(b) : std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

// ---------------------------------------------------------------------------------------------------------------
// Child processes. The test binary doubles as the child of the crash and once-per-process tests: started again with
// ZK_PREFS_CHILD set, it plays that role from a static initialiser and exits before any test runs.

constexpr int kReportFd = 3;   // where a crash writer reports the index of each completed save
// With 25, the saves come after indices 24, 49, 74 and so on, so a last index is a valid save
// point when last + 1 divides by 25.
constexpr int kSaveEvery = 25; // indices written between two saves (four writes each, plus a delete every fifth)
// Has to remain a multiple of 5. The writer deletes i - kDeleteLag when i is a multiple of 5, and
// TextDeletedBy expects the deleted index to be one too.
constexpr int kDeleteLag = 10; // index i % 5 == 0 deletes the text of index i - kDeleteLag
// Ends a writer that nobody kills. It then exits with 14, which the parent can tell apart from
// death by signal.
constexpr int kMaxIndex = 1000000;

// The round in each key keeps rounds apart within one file, so what earlier rounds saved can be
// checked again after later kills.
std::string IntKey(int round, int i)
{
    return fmt::format("r{}/int/{}", round, i);
}
std::string FloatKey(int round, int i)
{
    return fmt::format("r{}/float/{}", round, i);
}
std::string TextKey(int round, int i)
{
    return fmt::format("r{}/text/{}", round, i);
}
std::string LastKey(int round)
{
    return fmt::format("r{}/last", round);
}
float FloatValue(int i)
{
    // Halves of integers in this range are exact in a float, so the parent can compare bit for
    // bit. Index 7 gives 3.5.
    return static_cast<float>(i) * 0.5f;
}
// Texts of varying length, so the file grows over many pages and the journal gets checkpointed.
std::string TextValue(int i)
{
    // Index 27 gives "27:" followed by 77 letters b, since 50 + 27 is 77 and 27 % 26 is 1. The
    // index in front makes a text stored under the wrong key show up.
    return fmt::format("{}:", i) + std::string(50 + i % 200, static_cast<char>('a' + i % 26));
}
// Mirrors the delete step in RunCrashWriter and must change with it. With last = 24, the texts of
// 0, 5 and 10 are gone, deleted at indices 10, 15 and 20, while the text of 15 is still there
// because index 25 was not reached.
bool TextDeletedBy(int i, int last)
{
    return i % 5 == 0 && i + kDeleteLag <= last;
}

// Writes indices forever, saving every kSaveEvery, until the parent kills it.
int RunCrashWriter()
{
    const char* path = std::getenv("ZK_PREFS_PATH");
    const char* roundText = std::getenv("ZK_PREFS_ROUND");
    // Each way out has its own exit code, so the status printed by the parent tells which step
    // stopped the writer.
    if (!path || !roundText) return 10;
    const int round = std::atoi(roundText);
    const auto prefs = SqlitePrefs::Open(path);
    if (!prefs->persistent()) return 11;
    for (int i = 0; i < kMaxIndex; ++i)
    {
        prefs->SetInt(IntKey(round, i), i);
        prefs->SetFloat(FloatKey(round, i), FloatValue(i));
        prefs->SetString(TextKey(round, i), TextValue(i));
        if (i % 5 == 0 && i >= kDeleteLag) prefs->DeleteKey(TextKey(round, i - kDeleteLag));
        // Written in the same batch as the values, so after a kill this key names the index up to
        // which the file should be complete.
        prefs->SetInt(LastKey(round), i);
        if ((i + 1) % kSaveEvery != 0) continue;
        // The commit comes before the report, so an index the parent has read is one whose save
        // returned success. A kill between the two leaves a save on disk that was not reported.
        if (!prefs->Commit()) return 12;
        if (write(kReportFd, &i, sizeof i) != sizeof i) return 13;
    }
    return 14;
}

// Drops writes through PlayerPrefs with no store; the exit code is the number of warnings logged.
int RunWriterWithoutStore()
{
    std::atomic<int> warnings{0};
    // Counts warnings only, and is removed before returning because the lambda refers to a local
    // variable.
    const int sink = Log::AddSink(
        [&warnings](LogLevel level, std::string_view)
        {
            if (level == LogLevel::Warning) ++warnings;
        });
    PlayerPrefs::SetStore(nullptr);
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetFloat("b", 2.0f);
    PlayerPrefs::SetString("c", "x");
    PlayerPrefs::DeleteKey("a");
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt("a", 3);
    Log::RemoveSink(sink);
    return warnings;
}

// Opens a store whose folder it cannot write (as "nobody" when started as root). Exit 0: the saved values are
// readable, one error line says saves will fail, a save returns false and the new value stays in memory.
int RunReadOnlyReader()
{
    const char* path = std::getenv("ZK_PREFS_PATH");
    if (!path) return 30;
    // Root passes permission checks regardless of the mode bits, so the read-only folder would not
    // stop it. The group has to be dropped first, because after setuid the process may no longer
    // change it.
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 31;
    int errors = 0;
    bool said = false;
    const int sink = Log::AddSink(
        [&](LogLevel level, std::string_view text)
        {
            if (level != LogLevel::Error) return;
            ++errors;
            said = said || text.find("saves will fail") != std::string_view::npos;
        });
    const auto prefs = SqlitePrefs::Open(path);
    // Has to run before the SetInt below, which replaces the loaded sound value in memory.
    const bool loaded = prefs->GetInt("sound", 0) == 1 && prefs->GetString("Language", "") == "vi";
    prefs->SetInt("sound", 0);
    const bool saved = prefs->Commit();
    // The value in the file and the default here are both 1, so 0 can come only from the write
    // that failed to save.
    const bool kept = prefs->GetInt("sound", 1) == 0;
    Log::RemoveSink(sink);
    if (!loaded) return 32;
    if (saved) return 33;
    if (!kept) return 34;
    // The count covers opening, writing and the failed Commit together, so a second error line at
    // the save fails this check as well.
    if (errors != 1 || !said) return 35;
    return 0;
}

int RunChild(std::string_view role)
{
    if (role == "crash-writer") return RunCrashWriter();
    if (role == "read-only-reader") return RunReadOnlyReader();
    if (role == "no-store") return RunWriterWithoutStore();
    return 20;
}

// Runs during static initialisation, before main, so a child does not reach the test runner.
// RunChild returns first, which destroys its local store, and _Exit then skips the static
// destructors. Roles must not use kCorruptCases or other dynamically initialised objects defined
// further down, which are not constructed yet.
[[maybe_unused]] const bool childRoleDone = []
{
    if (const char* role = std::getenv("ZK_PREFS_CHILD")) std::_Exit(RunChild(role));
    return false;
}();

// This test binary started in a child role; killed (SIGKILL) and reaped on destruction if still running.
class Child
{
public:
    Child(std::string_view role, const std::vector<std::pair<std::string, std::string>>& env)
    {
        int fds[2];
        // Close-on-exec keeps both original pipe ends out of the child. The duplicate made on
        // kReportFd does not carry the flag and survives the exec. If the pipe fails, both members
        // stay -1 and started() is false.
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        reports_ = fds[0];

        std::vector<std::string> vars = {fmt::format("ZK_PREFS_CHILD={}", role)};
        for (const auto& [name, value] : env)
            vars.push_back(name + "=" + value);
        // Filled only once vars is complete: adding another string could move the earlier ones and
        // leave these pointers dangling.
        std::vector<char*> envp;
        for (auto& var : vars)
            envp.push_back(var.data());
        // Settings inherited from this process are dropped, so the child sees just the role and
        // the values passed in.
        for (char** e = environ; *e; ++e)
            if (!std::string_view(*e).starts_with("ZK_PREFS_")) envp.push_back(*e);
        envp.push_back(nullptr);

        // The link names the running executable whatever the working directory or argv[0] is.
        const std::string self = fs::read_symlink("/proc/self/exe").string();
        std::string name = "prefs-child";
        char* argv[] = {name.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], kReportFd);
        // posix_spawn returns an error number and may leave pid_ unspecified on failure, so it is
        // set back to -1 for started() and the destructor.
        if (posix_spawn(&pid_, self.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]); // the child holds the only write end: its death ends the stream
    }
    ~Child()
    {
        // Wait sets pid_ to -1, so a child already reaped is not signalled again through a process
        // id the system may have given to another process.
        if (pid_ > 0) Kill();
        if (reports_ >= 0) close(reports_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid_ > 0; }

    // The next reported save index, waiting up to timeoutMs; none once the stream ends or times out.
    std::optional<int> NextReport(int timeoutMs)
    {
        pollfd p{reports_, POLLIN, 0};
        // A closed stream also wakes poll; the read below then returns 0 and the result is none. A
        // timeout of 0 takes a report that is already waiting without blocking.
        if (poll(&p, 1, timeoutMs) <= 0) return std::nullopt;
        int index = 0;
        size_t got = 0;
        // Read may deliver fewer bytes than asked for, so the loop gathers all of an int before
        // returning it. A stream that ends partway yields none rather than a partial number.
        while (got < sizeof index)
        {
            const ssize_t n = read(reports_, reinterpret_cast<char*>(&index) + got, sizeof index - got);
            if (n <= 0) return std::nullopt;
            got += static_cast<size_t>(n);
        }
        return index;
    }

    // Sends SIGKILL and reaps; returns the wait status.
    int Kill()
    {
        // A child that has already exited stays a zombie until reaped, so the signal changes
        // nothing and Wait returns its own exit status. Callers use that to tell a kill from an
        // early exit.
        kill(pid_, SIGKILL);
        return Wait();
    }

    // Blocks until the child ends. Afterwards started() is false, so tests ask it before waiting.
    int Wait()
    {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
    int reports_ = -1;
};

// ---------------------------------------------------------------------------------------------------------------
// The contract every store keeps, run against the memory store, the SQLite store, and the SQLite store closed and
// reopened from its file at every reload.

struct MemoryStore
{
    static constexpr bool reopens = false;
    static std::unique_ptr<PrefsStore> Open(const fs::path&) { return std::make_unique<MemoryPrefs>(); }
};

struct SqliteStore
{
    // The store stays open across a reload, so reads after a save go to the same object that took
    // the writes.
    static constexpr bool reopens = false;
    static std::unique_ptr<PrefsStore> Open(const fs::path& path) { return SqlitePrefs::Open(path); }
};

struct SqliteStoreReopened
{
    // Makes SaveAndReload close and reopen the store, so the values read back have to come from
    // the file.
    static constexpr bool reopens = true;
    static std::unique_ptr<PrefsStore> Open(const fs::path& path) { return SqlitePrefs::Open(path); }
};

struct StoreKindName
{
    template <class T> static std::string GetName(int)
    {
        if constexpr (std::is_same_v<T, MemoryStore>)
            return "Memory";
        else if constexpr (std::is_same_v<T, SqliteStore>)
            return "Sqlite";
        else
            return "SqliteReopened";
    }
};

template <class Kind> class PrefsContract : public testing::Test
{
protected:
    PrefsContract() : store_(Kind::Open(path())) {}
    // Runs before the members are destroyed, so it covers the lines logged while the test body
    // ran, reloads included. A contract test thus also fails on an error line that no assertion
    // looked at.
    ~PrefsContract() override { EXPECT_EQ(log_.Errors(), std::vector<std::string>{}); }

    fs::path path() const { return folder_.path() / "prefs.sqlite"; }
    // The reference dies at a reload of the reopening kind, so tests call this again after
    // SaveAndReload instead of keeping the old one.
    PrefsStore& store() { return *store_; }

    // Saves; the reopening kind then closes the store and opens it again from its file.
    void SaveAndReload()
    {
        store_->Save();
        if constexpr (Kind::reopens)
        {
            // Closed before the next Open: assigning directly would open the new store while the
            // old one still held the file.
            store_.reset();
            store_ = Kind::Open(path());
        }
    }

private:
    // The order matters both ways. The constructor opens store_ at a path inside folder_, so the
    // folder must exist first, and in reverse the store closes before its folder is deleted, with
    // log_ outliving both.
    LogCapture log_;
    TempFolder folder_;
    std::unique_ptr<PrefsStore> store_;
};

using StoreKinds = testing::Types<MemoryStore, SqliteStore, SqliteStoreReopened>;
TYPED_TEST_SUITE(PrefsContract, StoreKinds, StoreKindName);

TYPED_TEST(PrefsContract, MissingKeyReadsDefaults)
{
    // Saves and reloads with nothing written, so an empty store must survive the trip too.
    this->SaveAndReload();
    auto& prefs = this->store();
    EXPECT_FALSE(prefs.HasKey("absent"));
    EXPECT_EQ(prefs.GetInt("absent", 7), 7);
    EXPECT_EQ(prefs.GetFloat("absent", 2.5f), 2.5f);
    EXPECT_EQ(prefs.GetString("absent", "fallback"), "fallback");
}

TYPED_TEST(PrefsContract, ValuesAndKeysRoundTripExactly)
{
    const int32_t ints[] = {
        0, 1, -1, 1000000, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    // Includes values that a text or rounding conversion could change: the negative zero, the
    // smallest denormal, the limits, the infinities and NaN.
    const float floats[] = {0.0f,
                            -0.0f,
                            0.1f,
                            -37.25f,
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    // The string with an embedded NUL is given its length, 10, because the plain literal
    // constructor would stop after "nul".
    const std::string texts[] = {"",
                                 "x",
                                 "Tiếng Việt, 日本語, emoji 🕷",
                                 std::string("nul\0inside", 10),
                                 "'; DROP TABLE prefs; --",
                                 "{\"json\": [1, 2, 3]}",
                                 std::string(100000, 'z')};
    // Keys are the game's own texts: any bytes, case-sensitive, NUL included.
    const std::string keys[] = {"", "Language", "language", "process_ 7", "ключ ✓", std::string("a\0b", 3), "a"};
    auto& prefs = this->store();
    for (size_t i = 0; i < std::size(ints); ++i)
        prefs.SetInt(fmt::format("int/{}", i), ints[i]);
    for (size_t i = 0; i < std::size(floats); ++i)
        prefs.SetFloat(fmt::format("float/{}", i), floats[i]);
    for (size_t i = 0; i < std::size(texts); ++i)
        prefs.SetString(fmt::format("text/{}", i), texts[i]);
    for (size_t i = 0; i < std::size(keys); ++i)
        prefs.SetInt(keys[i], static_cast<int32_t>(i));

    this->SaveAndReload();
    auto& reloaded = this->store();
    // The defaults 99, "?" and -1 are not among the values written to their group, so a lost key
    // cannot pass for a stored one.
    for (size_t i = 0; i < std::size(ints); ++i)
        EXPECT_EQ(reloaded.GetInt(fmt::format("int/{}", i), 99), ints[i]) << "int " << i;
    for (size_t i = 0; i < std::size(floats); ++i)
    {
        const float read = reloaded.GetFloat(fmt::format("float/{}", i), 99.0f);
        EXPECT_TRUE(SameFloat(read, floats[i])) << "float " << i << ": read " << read << ", wrote " << floats[i];
    }
    for (size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(reloaded.GetString(fmt::format("text/{}", i), "?"), texts[i]) << "text " << i;
    for (size_t i = 0; i < std::size(keys); ++i)
        EXPECT_EQ(reloaded.GetInt(keys[i], -1), static_cast<int32_t>(i)) << "key " << i;
}

// Each key is written with one type (a 32-bit float is no int: no conversion), then with the next; a read of any
// other type returns the default.
TYPED_TEST(PrefsContract, ReadOfAnotherTypeReturnsDefaultAndLatestWriteWins)
{
    enum class Type
    {
        Int,
        Float,
        Text
    };
    // All three types store the same 42, so a hidden conversion is caught: reading the text "42"
    // as an int must give the default -5 and not 42.
    const auto write = [](PrefsStore& prefs, std::string_view key, Type type)
    {
        switch (type)
        {
        case Type::Int:
            prefs.SetInt(key, 42);
            break;
        case Type::Float:
            prefs.SetFloat(key, 42.0f);
            break;
        case Type::Text:
            prefs.SetString(key, "42");
            break;
        }
    };
    const auto expectOnly = [](PrefsStore& prefs, std::string_view key, Type type)
    {
        SCOPED_TRACE(fmt::format("key {}", key));
        EXPECT_TRUE(prefs.HasKey(key));
        EXPECT_EQ(prefs.GetInt(key, -5), type == Type::Int ? 42 : -5);
        EXPECT_EQ(prefs.GetFloat(key, -5.0f), type == Type::Float ? 42.0f : -5.0f);
        EXPECT_EQ(prefs.GetString(key, "default"), type == Type::Text ? "42" : "default");
    };
    const Type types[] = {Type::Int, Type::Float, Type::Text};
    const auto keyOf = [](int i) { return fmt::format("k{}", i); };

    for (int i = 0; i < 3; ++i)
        write(this->store(), keyOf(i), types[i]);
    this->SaveAndReload();
    for (int i = 0; i < 3; ++i)
        expectOnly(this->store(), keyOf(i), types[i]);

    // Shifts each key to the next type: k0 goes from int to float, k1 from float to text and k2
    // from text to int. Reads of the old type must now return the default.
    for (int i = 0; i < 3; ++i)
        write(this->store(), keyOf(i), types[(i + 1) % 3]);
    this->SaveAndReload();
    for (int i = 0; i < 3; ++i)
        expectOnly(this->store(), keyOf(i), types[(i + 1) % 3]);

    // Two writes to one key between saves, the second text shorter than the first, so neither the
    // earlier value nor its tail may remain.
    this->store().SetInt("k0", 1);
    this->store().SetInt("k0", 2);
    this->store().SetString("k2", "a much longer text than before");
    this->store().SetString("k2", "short");
    this->SaveAndReload();
    EXPECT_EQ(this->store().GetInt("k0", 0), 2);
    EXPECT_EQ(this->store().GetString("k2", ""), "short");
}

TYPED_TEST(PrefsContract, DeleteKeyRemovesOnlyThatKey)
{
    auto& prefs = this->store();
    prefs.SetInt("a", 1);
    prefs.SetFloat("b", 2.0f);
    prefs.SetString("c", "3");
    this->SaveAndReload();

    this->store().DeleteKey("a");
    // Deleting a key that does not exist must be harmless and must not create it.
    this->store().DeleteKey("never written");
    this->store().SetInt("pending", 4); // deleted before any save
    this->store().DeleteKey("pending");
    // The order of the two calls has to hold up to the save: a store that wrote values first and
    // then applied its deletes would lose this one.
    this->store().DeleteKey("b"); // deleted, then written again
    this->store().SetFloat("b", 5.0f);
    this->SaveAndReload();

    auto& reloaded = this->store();
    EXPECT_FALSE(reloaded.HasKey("a"));
    EXPECT_EQ(reloaded.GetInt("a", -1), -1);
    EXPECT_FALSE(reloaded.HasKey("pending"));
    EXPECT_FALSE(reloaded.HasKey("never written"));
    EXPECT_EQ(reloaded.GetFloat("b", 0.0f), 5.0f);
    EXPECT_EQ(reloaded.GetString("c", ""), "3");
}

TYPED_TEST(PrefsContract, DeleteAllRemovesSavedAndPendingValues)
{
    this->store().SetInt("saved", 1);
    this->store().SetString("also saved", "x");
    this->SaveAndReload();

    this->store().SetInt("pending", 2);
    // Has to clear both the values already saved and the one still waiting, but not the write that
    // follows it.
    this->store().DeleteAll();
    this->store().SetInt("after", 3);
    this->SaveAndReload();
    EXPECT_FALSE(this->store().HasKey("saved"));
    EXPECT_FALSE(this->store().HasKey("also saved"));
    EXPECT_FALSE(this->store().HasKey("pending"));
    EXPECT_EQ(this->store().GetInt("after", 0), 3);

    // Here the clear is the sole change since the last save, so the save must not treat it as
    // nothing to do.
    this->store().DeleteAll();
    this->SaveAndReload();
    EXPECT_FALSE(this->store().HasKey("after"));
}

// ---------------------------------------------------------------------------------------------------------------
// SqlitePrefs: the file

TEST(SqlitePrefsTest, ClosingTheStoreSavesPendingWrites)
{
    const TempFolder folder;
    const fs::path path = folder.path() / "state" / "prefs.sqlite"; // the folder is created on open
    {
        const auto prefs = SqlitePrefs::Open(path);
        ASSERT_TRUE(prefs->persistent());
        prefs->SetInt("best_game", 12);
        prefs->SetString("Language", "vi");
    }
    const auto reopened = SqlitePrefs::Open(path);
    EXPECT_EQ(reopened->GetInt("best_game", 0), 12);
    EXPECT_EQ(reopened->GetString("Language", ""), "vi");
}

// Each fixture leaves a file (and maybe a -wal) at the path that is not a usable preferences file.
struct CorruptCase
{
    const char* name;
    // Called with a path in an empty folder. A failed assertion inside returns from the callable
    // only.
    std::function<void(const fs::path&)> make;
};

// Saves by closing the store on return. The texts alone hold about 39,850 letters, well past the
// 16,384 bytes the damaged page case asks for. Key "a" is the row that the wrong type case alters
// and that the test later expects to be absent.
void WriteManyValues(const fs::path& path)
{
    const auto prefs = SqlitePrefs::Open(path);
    for (int i = 0; i < 300; ++i)
        prefs->SetString(TextKey(0, i), TextValue(i));
    prefs->SetInt("a", 1);
}

const CorruptCase kCorruptCases[] = {
    {"garbage bytes",
     [](const fs::path& path)
     {
         WriteFile(path, Garbage(8192, 1));
         WriteFile(path.string() + "-wal", Garbage(1024, 2));
     }},
    {"damaged page",
     [](const fs::path& path)
     {
         WriteManyValues(path);
         std::string bytes = ReadFile(path);
         ASSERT_GT(bytes.size(), 4u * 4096u);
         // Overwrites bytes 8192 to 12287 and leaves the start intact, so the file still has its
         // SQLite header and the damage has to be found further in.
         bytes.replace(2 * 4096, 4096, Garbage(4096, 3));
         WriteFile(path, bytes);
     }},
    {"foreign database", [](const fs::path& path) { ExecRaw(path, "CREATE TABLE scores(name, points)"); }},
    {"value of the wrong type",
     [](const fs::path& path)
     {
         WriteManyValues(path);
         ExecRaw(path, "PRAGMA ignore_check_constraints = 1; UPDATE prefs SET value = 'one' WHERE key = 'a'");
     }},
};

TEST(SqlitePrefsTest, CorruptFileIsMovedAsideAndAFreshStoreOpens)
{
    for (const CorruptCase& c : kCorruptCases)
    {
        SCOPED_TRACE(c.name);
        const TempFolder folder;
        const fs::path path = folder.path() / "prefs.sqlite";
        c.make(path);
        // Taken before Open, which moves the file, so the copy set aside can be compared with what
        // was there.
        const std::string original = ReadFile(path);
        const bool hadWal = fs::exists(path.string() + "-wal");
        const std::string originalWal = hadWal ? ReadFile(path.string() + "-wal") : "";

        LogCapture log;
        {
            const auto prefs = SqlitePrefs::Open(path);
            ASSERT_TRUE(prefs->persistent());
            // Two of the fixtures contain this key, so a fresh store must start empty and not
            // salvage rows from the bad file.
            EXPECT_FALSE(prefs->HasKey("a"));
            prefs->SetInt("fresh", 1);
            prefs->Save();
        }
        const auto errors = log.Errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(path.string()), std::string::npos) << errors[0];
        EXPECT_EQ(errors[0].find('\n'), std::string::npos) << errors[0];

        // The aside copy keeps the main file and its journal byte for byte (the -shm index may come along).
        std::vector<std::string> aside;
        for (const auto& entry : fs::directory_iterator(folder.path()))
            if (entry.path().filename().string().starts_with("prefs.sqlite.corrupt-"))
                aside.push_back(entry.path().string());
        // A name sorts before longer names that begin with it, so the main file comes first, ahead
        // of its -wal and -shm companions.
        std::sort(aside.begin(), aside.end());
        ASSERT_FALSE(aside.empty());
        const std::string main = aside[0];
        EXPECT_EQ(ReadFile(main), original);
        if (hadWal)
        {
            EXPECT_EQ(ReadFile(main + "-wal"), originalWal);
        }
        // Every file found must belong to that one main file, so a second set of copies also fails
        // here.
        for (const std::string& file : aside)
            EXPECT_TRUE(file == main || file == main + "-wal" || file == main + "-shm") << file;

        const auto reopened = SqlitePrefs::Open(path);
        EXPECT_EQ(reopened->GetInt("fresh", 0), 1);
        // The same capture is still running, so reopening the fresh file must add no error to the
        // one from the first Open.
        EXPECT_EQ(log.Errors().size(), 1u);
    }
}

TEST(SqlitePrefsTest, UnusableLocationKeepsWorkingInMemory)
{
    const TempFolder folder;
    const fs::path blocker = folder.path() / "blocker";
    WriteFile(blocker, "a file where a folder should be");
    // Two different failures: a parent that is a regular file, so the folder cannot be created,
    // and a path that is itself a folder, so no database can be opened there.
    const fs::path paths[] = {blocker / "prefs.sqlite", folder.path()};
    for (const fs::path& path : paths)
    {
        SCOPED_TRACE(path.string());
        LogCapture log;
        const auto prefs = SqlitePrefs::Open(path);
        const auto errors = log.Errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(path.string()), std::string::npos) << errors[0];
        EXPECT_FALSE(prefs->persistent());

        prefs->SetInt("sound", 1);
        prefs->SetString("Language", "en");
        prefs->Save();
        EXPECT_FALSE(prefs->Commit());
        EXPECT_EQ(prefs->GetInt("sound", 0), 1);
        EXPECT_EQ(prefs->GetString("Language", ""), "en");
    }
    EXPECT_EQ(ReadFile(blocker), "a file where a folder should be");
}

TEST(SqlitePrefsTest, AReadOnlyFolderKeepsItsSavedValuesReadable)
{
    const TempFolder folder;
    const fs::path path = folder.path() / "prefs.sqlite";
    {
        const auto prefs = SqlitePrefs::Open(path);
        prefs->SetInt("sound", 1);
        prefs->SetString("Language", "vi");
        ASSERT_TRUE(prefs->Commit());
    }
    using fs::perms;
    // Read and search bits stay on for everyone, so the child can reach the file even after it has
    // switched to another user. Write is off for all.
    const perms readOnly = perms::owner_read | perms::owner_exec | perms::group_read | perms::group_exec |
                           perms::others_read | perms::others_exec;
    fs::permissions(folder.path(), readOnly);
    Child child("read-only-reader", {{"ZK_PREFS_PATH", path.string()}});
    ASSERT_TRUE(child.started());
    const int status = child.Wait();
    // Comes before the status checks: an assertion that returned early would otherwise leave a
    // folder whose contents TempFolder may not be allowed to delete.
    fs::permissions(folder.path(), readOnly | perms::owner_write);
    ASSERT_TRUE(WIFEXITED(status)) << "child status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "32: values hidden, 33: a save reported success, 34: the write was lost, "
                                         "35: not one error line saying saves fail";
}

// Under a file layer that breaks (one write, sync or lock call failing, and every later one) at each moment of a
// save in turn: the save reports what happened, memory keeps every value, and the next open needs no repair and
// holds one whole state: the last committed one, or the new one where the save did commit.
TEST(SqlitePrefsTest, FailingStorageLosesNoCommittedValue)
{
    using zk::testkit::FaultVfs;
    for (const unsigned kind : {FaultVfs::Write, FaultVfs::Sync, FaultVfs::Lock})
    {
        int faultsSeen = 0;
        // Moves the failing call one step further each time. The loop ends at the first position
        // the save does not reach, where no fault is counted; 200 is just a ceiling.
        for (int at = 1; at < 200; ++at)
        {
            SCOPED_TRACE(fmt::format("kind {} call {}", kind, at));
            const TempFolder folder;
            const fs::path path = folder.path() / "prefs.sqlite";
            bool saved = false;
            bool injected = false;
            {
                // Declared before the store, so it is in place when the store opens and is
                // destroyed after the store has closed.
                FaultVfs vfs;
                LogCapture log;
                auto prefs = SqlitePrefs::Open(path);
                ASSERT_TRUE(prefs->persistent());
                prefs->SetInt("a", 1);
                prefs->SetString("text", "first");
                ASSERT_TRUE(prefs->Commit());
                prefs->SetInt("a", 2);
                prefs->SetString("text", "second");
                prefs->SetFloat("b", 3.5f);
                // Armed after the first commit, so the counted calls begin with the second save
                // and there is a known committed state to fall back to.
                vfs.FailAt(at, kind, true);
                saved = prefs->Commit();
                injected = vfs.faults() > 0;
                EXPECT_EQ(prefs->GetInt("a", 0), 2);
                EXPECT_EQ(prefs->GetString("text", ""), "second");
                EXPECT_EQ(prefs->GetFloat("b", 0), 3.5f);
                if (!injected)
                {
                    EXPECT_TRUE(saved);
                }
                // Closed here while the faulty layer still exists. The block then ends, and the
                // check below opens the file without it.
                prefs.reset(); // closing on the broken layer: the run ends here
            }
            LogCapture log;
            const auto reopened = SqlitePrefs::Open(path);
            EXPECT_TRUE(reopened->persistent());
            EXPECT_EQ(log.Errors(), std::vector<std::string>{}) << "the next open needs no repair";
            // The two states differ in each of the three values, so a mix such as a = 2 with
            // "first" matches neither and fails.
            const bool first =
                reopened->GetInt("a", 0) == 1 && reopened->GetString("text", "") == "first" && !reopened->HasKey("b");
            const bool second = reopened->GetInt("a", 0) == 2 && reopened->GetString("text", "") == "second" &&
                                reopened->GetFloat("b", 0) == 3.5f;
            EXPECT_TRUE(first || second);
            // Holds in one direction only: a save that reported failure may still have reached the
            // disk, so either state is accepted then.
            if (saved)
            {
                EXPECT_TRUE(second) << "a save that reported success is on disk";
            }
            if (!injected) break;
            faultsSeen += !saved;
        }
        // Guards against an empty pass in which no fault of this kind made a commit fail.
        EXPECT_GT(faultsSeen, 0) << "some fault made a save fail";
    }
}

// A child writes and saves until it is killed (SIGKILL) at a different point each round. The file must then open
// cleanly and hold exactly the state of one completed save: every index up to its last one, none after.
TEST(SqlitePrefsTest, KillMidWritesKeepsEverySavedValue)
{
    const TempFolder folder;
    const fs::path path = folder.path() / "prefs.sqlite";
    const int savesBeforeKill[] = {1, 3, 8, 20, 2};
    std::vector<int> lastSaved; // per finished round

    // Counts mismatches instead of asserting on each key, so a broken round prints one line with
    // its first wrong index rather than thousands.
    const auto expectRound = [](const PrefsStore& prefs, int round, int last)
    {
        int wrong = 0;
        int firstWrong = -1;
        const auto check = [&](bool ok, int i)
        {
            // The increment runs just on a failure, and the index is recorded while the earlier
            // count is still zero.
            if (!ok && wrong++ == 0) firstWrong = i;
        };
        for (int i = 0; i <= last; ++i)
        {
            check(prefs.GetInt(IntKey(round, i), -1) == i, i);
            check(SameFloat(prefs.GetFloat(FloatKey(round, i), -1.0f), FloatValue(i)), i);
            if (TextDeletedBy(i, last))
                check(!prefs.HasKey(TextKey(round, i)), i);
            else
                check(prefs.GetString(TextKey(round, i), "") == TextValue(i), i);
        }
        // Looks 500 indices past the last save: with last = 74, those from 75 to 574 must have
        // left no key behind.
        for (int i = last + 1; i <= last + 20 * kSaveEvery; ++i) // written after the last save: never committed
            check(!prefs.HasKey(IntKey(round, i)) && !prefs.HasKey(FloatKey(round, i)) &&
                      !prefs.HasKey(TextKey(round, i)),
                  i);
        EXPECT_EQ(wrong, 0) << "round " << round << ": first wrong index " << firstWrong << " (last saved " << last
                            << ")";
    };

    for (int round = 0; round < static_cast<int>(std::size(savesBeforeKill)); ++round)
    {
        SCOPED_TRACE(fmt::format("round {}", round));
        int lastReported = -1;
        {
            Child child("crash-writer", {{"ZK_PREFS_PATH", path.string()}, {"ZK_PREFS_ROUND", std::to_string(round)}});
            ASSERT_TRUE(child.started());
            for (int saves = 0; saves < savesBeforeKill[round]; ++saves)
            {
                // The long timeout leaves room for a slow machine. If the assertion fails, leaving
                // the block destroys Child, which kills the writer.
                const auto report = child.NextReport(60000);
                ASSERT_TRUE(report) << "the child stopped before its save " << saves;
                lastReported = *report;
            }
            // Waits 0, 700, 1400, 2100 and 2800 microseconds in the five rounds while the child
            // keeps writing.
            usleep(static_cast<useconds_t>(round * 700)); // lands the kill at another point of the write cycle
            const int status = child.Kill();
            // A writer that stopped by itself has an exit code instead of a signal, and that round
            // would not have tested a kill.
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child exit status " << status;
            // Collects the reports still in the pipe from saves made after the last one waited
            // for. The child is dead, so nothing more arrives and the loop ends when the stream
            // does.
            while (const auto report = child.NextReport(0))
                lastReported = *report;
        }

        LogCapture log;
        const auto prefs = SqlitePrefs::Open(path);
        ASSERT_TRUE(prefs->persistent());
        EXPECT_EQ(log.Errors(), std::vector<std::string>{});
        const int last = prefs->GetInt(LastKey(round), -1);
        // The save after the last report may have completed before the kill, but no later one.
        EXPECT_TRUE(last == lastReported || last == lastReported + kSaveEvery)
            << "last saved " << last << ", last reported " << lastReported;
        // With last = 74, 75 % 25 is 0 and the file stands at a save. A value such as 80 would
        // mean that part of an unsaved batch was kept.
        EXPECT_EQ((last + 1) % kSaveEvery, 0) << "state between two saves: " << last;
        expectRound(*prefs, round, last);
        // All rounds write to the same file, so each earlier one is checked again with its own
        // last index: a later kill must not harm older data.
        for (int earlier = 0; earlier < round; ++earlier)
            expectRound(*prefs, earlier, lastSaved[static_cast<size_t>(earlier)]);
        lastSaved.push_back(last);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// PlayerPrefs

// Sets the facade's store for one test and clears it afterwards.
class ScopedStore
{
public:
    // Holds no ownership, so the store must outlive this object. Declaring it after the store
    // clears the facade's pointer before the store is destroyed.
    explicit ScopedStore(PrefsStore* store) { PlayerPrefs::SetStore(store); }
    ~ScopedStore() { PlayerPrefs::SetStore(nullptr); }
    ScopedStore(const ScopedStore&) = delete;
    ScopedStore& operator=(const ScopedStore&) = delete;
};

TEST(PlayerPrefsTest, CallsGoToTheCurrentStore)
{
    MemoryPrefs store;
    const ScopedStore scoped(&store);
    EXPECT_EQ(PlayerPrefs::store(), &store);

    EXPECT_EQ(PlayerPrefs::GetInt("money_spider"), 0);
    EXPECT_EQ(PlayerPrefs::GetFloat("bgm"), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetString("Language"), "");
    PlayerPrefs::SetInt("money_spider", 150);
    PlayerPrefs::SetFloat("bgm", 0.75f);
    PlayerPrefs::SetString("Language", "en");
    // Reads from the store directly, which shows that the facade's writes arrived there; the
    // facade's own reads follow.
    EXPECT_EQ(store.GetInt("money_spider", 0), 150);
    EXPECT_EQ(store.GetFloat("bgm", 0.0f), 0.75f);
    EXPECT_EQ(store.GetString("Language", ""), "en");
    EXPECT_EQ(PlayerPrefs::GetInt("money_spider", 1), 150);
    EXPECT_EQ(PlayerPrefs::GetFloat("bgm", 1.0f), 0.75f);
    EXPECT_EQ(PlayerPrefs::GetString("Language", "vi"), "en");
    // The key holds a text, so an int read through the facade returns the default, as the store
    // contract says.
    EXPECT_EQ(PlayerPrefs::GetInt("Language", 3), 3);
    EXPECT_TRUE(PlayerPrefs::HasKey("bgm"));

    PlayerPrefs::DeleteKey("bgm");
    EXPECT_FALSE(store.HasKey("bgm"));
    EXPECT_TRUE(store.HasKey("Language"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(store.HasKey("Language"));
}

TEST(PlayerPrefsTest, SaveReachesTheStoreFile)
{
    const TempFolder folder;
    const fs::path path = folder.path() / "prefs.sqlite";
    {
        const auto store = SqlitePrefs::Open(path);
        const ScopedStore scoped(store.get());
        PlayerPrefs::SetInt("level_", 4);
        PlayerPrefs::Save();
        // The fresh connection sees what Save committed while the store is still open.
        EXPECT_EQ(SqlitePrefs::Open(path)->GetInt("level_", 0), 4);
    }
}

TEST(PlayerPrefsTest, WithoutStoreReadsDefaultsAndDropsWritesWithOneWarning)
{
    PlayerPrefs::SetStore(nullptr);
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetString("b", "x");
    PlayerPrefs::Save();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    // Reads must show no trace of the SetInt above: without a store the value is gone, and the
    // default comes back.
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("a", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetFloat("a", 1.5f), 1.5f);
    EXPECT_EQ(PlayerPrefs::GetString("b", "d"), "d");

    MemoryPrefs store;
    // The store is attached after the writes were dropped, which is what the next check relies on.
    const ScopedStore scoped(&store);
    EXPECT_FALSE(store.HasKey("a")) << "a dropped write must not be replayed into a later store";

    // The warning is once per process, so count it in a fresh one.
    Child child("no-store", {});
    ASSERT_TRUE(child.started());
    const int status = child.Wait();
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 1) << "warnings logged while dropping six writes";
}

} // namespace
} // namespace engine
