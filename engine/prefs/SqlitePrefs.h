#pragma once
// Preferences kept in one SQLite file: values are read from memory, writes stay pending until Save commits them in
// one transaction, so a crash loses at most the writes since the last Save and the file is never half-written.

#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/PrefsStore.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

struct sqlite3;
struct sqlite3_stmt;

namespace engine
{

class SqlitePrefs final : public PrefsStore
{
public:
    // Opens the store at path, creating the file (and its folder) when missing. Never fails: a corrupt file (not a
    // database, failing its integrity check, or not a preferences file) is moved aside to
    // "<name>.corrupt-<UTC timestamp>" with its -wal/-shm and a fresh file replaces it; a location that cannot be
    // written leaves the store working in memory only, with the values the file holds when it can be read (a
    // read-only folder or file). Each case logs one error naming the file.
    static std::unique_ptr<SqlitePrefs> Open(const std::filesystem::path& path);
    ~SqlitePrefs() override; // commits pending writes

    SqlitePrefs(const SqlitePrefs&) = delete;
    SqlitePrefs& operator=(const SqlitePrefs&) = delete;

    // --- PrefsStore ---
    int32_t GetInt(std::string_view key, int32_t defaultValue) const override;
    float GetFloat(std::string_view key, float defaultValue) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue) const override;
    void SetInt(std::string_view key, int32_t value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    void Save() override; // Commit, failures logged

    // Commits every pending write in one transaction. False (logged) when they did not reach the file: they stay
    // pending for the next try. Always false for a store working in memory only.
    bool Commit();

    // --- State ---
    const std::filesystem::path& path() const { return path_; }
    // True while writes reach the file; false once the store fell back to memory.
    bool persistent() const { return db_ != nullptr; }

private:
    enum class Outcome
    {
        Ready,       // file open, values loaded
        Corrupt,     // the file is not a readable preferences file: move it aside
        Unavailable, // the location cannot be used: work in memory
    };
    struct Attempt
    {
        Outcome outcome;
        std::string reason;
    };

    explicit SqlitePrefs(std::filesystem::path path);
    Attempt Connect();
    // Loads the values of a file that cannot be written, then closes it.
    Attempt LoadReadOnly();
    Attempt Initialize(bool& fresh);
    Attempt Load();
    void Disconnect();
    void MarkDirty(std::string_view key);

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    MemoryPrefs values_;
    std::unordered_set<std::string, PrefsKeyHash, std::equal_to<>> dirty_; // keys written or deleted since the commit
    bool clearPending_ = false;                                            // DeleteAll since the last commit
};

} // namespace engine
