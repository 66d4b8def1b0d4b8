/*
 * Serves preferences from an in-memory MemoryPrefs and writes changes back to a SQLite file in one
 * transaction per save. Open connects, checks and loads the file; a corrupt one is moved aside and
 * replaced, and one that cannot be written is loaded read-only or given up for memory alone.
 * Setters change the map and mark the key dirty, and Commit later reads the current value of each
 * dirty key. A null db_ means there is nothing to save to: writes still work in memory but are not
 * tracked.
 */
#include "engine/prefs/SqlitePrefs.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <limits>
#include <optional>
#include <sqlite3.h>
#include <system_error>
#include <type_traits>
#include <variant>

namespace engine
{
namespace
{

namespace fs = std::filesystem;

constexpr int32_t kApplicationId = 0x5A4B5052; // "ZKPR" in the file header marks a preferences file
// Initialize treats any other version in an existing file as corrupt, so raising this number makes
// Open move existing files aside unless a migration is added.
constexpr int32_t kSchemaVersion = 1;
// STRICT keeps each value in the storage class it was written with; the CHECK ties it to its type
// (SQLite stores a NaN float as NULL).
constexpr const char* kCreateTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value ANY, "
    "CHECK((type = 'int' AND typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647) OR "
    "(type = 'float' AND typeof(value) IN ('real', 'null')) OR (type = 'text' AND typeof(value) = 'text'))) "
    "STRICT, WITHOUT ROWID";
constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

bool IsCorruption(int rc)
{
    // Extended result codes carry the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779,
    // and 779 & 0xff is 11, SQLITE_CORRUPT.
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// One prepared statement, finalised on scope exit.
class Statement
{
public:
    Statement(sqlite3* db, const char* sql) : rc_(sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr)) {}
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int prepareResult() const { return rc_; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    // Must stay declared before rc_: members initialise in declaration order, and the prepare call
    // that fills rc_ also writes this pointer. The other way round, the nullptr initialiser would
    // wipe the handle.
    sqlite3_stmt* stmt_ = nullptr;
    int rc_;
};

// Runs sql and reads the first column of its first row; returns SQLITE_ROW, SQLITE_DONE (no row) or an error.
int QueryText(sqlite3* db, const char* sql, std::string& out)
{
    Statement s(db, sql);
    if (s.prepareResult() != SQLITE_OK) return s.prepareResult();
    const int rc = sqlite3_step(s.get());
    if (rc == SQLITE_ROW)
    {
        // Text is fetched before its byte count, so the count is for the UTF-8 form. The pointer
        // dies with the statement, hence the copy into out.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
        out.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s.get(), 0)));
    }
    return rc;
}

// Like QueryText for an integer; out is left alone unless a row arrives, so callers initialise it.
int QueryInt(sqlite3* db, const char* sql, int64_t& out)
{
    Statement s(db, sql);
    if (s.prepareResult() != SQLITE_OK) return s.prepareResult();
    const int rc = sqlite3_step(s.get());
    if (rc == SQLITE_ROW) out = sqlite3_column_int64(s.get(), 0);
    return rc;
}

std::string UtcTimestamp()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

// SQLite reports (integrity check results) may span lines; the log gets one.
std::string OneLine(std::string text)
{
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

bool Exists(const fs::path& path)
{
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link still counts as present and its
    // name is not reused.
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// Renames path and its sidecar files to "<name>.corrupt-<timestamp>[-n]" (sidecars keep their suffix after it, so
// the aside copy still opens with its journal). Returns the new main path, or none with error set.
std::optional<fs::path> MoveAside(const fs::path& path, std::string& error)
{
    std::string base = path.string() + ".corrupt-" + UtcTimestamp();
    // Tries the plain timestamp name first, then adds -1, -2 and so on until neither the main name
    // nor its -wal name is taken.
    for (int n = 1; Exists(base) || Exists(base + "-wal"); ++n)
        base = path.string() + ".corrupt-" + UtcTimestamp() + "-" + std::to_string(n);

    std::error_code ec;
    // The main file may be absent while sidecars remain; these are still moved.
    if (Exists(path))
    {
        fs::rename(path, base, ec);
        if (ec)
        {
            error = fmt::format("rename to {}: {}", base, ec.message());
            return std::nullopt;
        }
    }
    // A journal left beside a fresh file would be replayed into it, so a sidecar that cannot move is an error too.
    for (const char* suffix : kSidecars)
    {
        const fs::path sidecar = path.string() + suffix;
        if (!Exists(sidecar)) continue;
        fs::rename(sidecar, base + suffix, ec);
        if (ec)
        {
            error = fmt::format("rename {}: {}", sidecar.string(), ec.message());
            return std::nullopt;
        }
    }
    return fs::path(base);
}

} // namespace

std::unique_ptr<SqlitePrefs> SqlitePrefs::Open(const std::filesystem::path& path)
{
    std::unique_ptr<SqlitePrefs> store(new SqlitePrefs(path));
    Attempt attempt = store->Connect();
    // Only corruption leads to a move and a second try. A locked or unreachable file is
    // Unavailable and stays where it is.
    if (attempt.outcome == Outcome::Corrupt)
    {
        std::string error;
        if (const auto aside = MoveAside(path, error))
        {
            Log::Errorf("prefs: {} is corrupt ({}); moved it aside to {} and started with empty preferences",
                        path.string(), OneLine(attempt.reason), aside->string());
            // The old name is free now, so this creates a new file.
            attempt = store->Connect();
            if (attempt.outcome == Outcome::Corrupt) // a fresh file that reads back corrupt: stop trying
                attempt.outcome = Outcome::Unavailable;
        }
        else
        {
            // The file stays in place here, and the outcome leads on to the read-only attempt
            // below.
            attempt = {Outcome::Unavailable,
                       fmt::format("it is corrupt ({}) and could not be moved aside: {}", attempt.reason, error)};
        }
    }
    if (attempt.outcome == Outcome::Unavailable)
    {
        std::error_code ec;
        // The check keeps a missing path or a folder from being opened as a database. Whatever the
        // result, db_ is null afterwards, so later changes stay in memory.
        if (fs::is_regular_file(path, ec) && store->LoadReadOnly().outcome == Outcome::Ready)
            Log::Errorf("prefs: cannot write {} ({}); its values are loaded, saves will fail", path.string(),
                        OneLine(attempt.reason));
        else
            Log::Errorf("prefs: cannot use {} ({}); preferences are kept in memory only", path.string(),
                        OneLine(attempt.reason));
    }
    return store;
}

SqlitePrefs::SqlitePrefs(std::filesystem::path path) : path_(std::move(path)) {}

SqlitePrefs::~SqlitePrefs()
{
    // Writes what is still pending; it must come before Disconnect, which finalises the statements
    // Commit uses.
    if (db_) Commit();
    Disconnect();
}

int32_t SqlitePrefs::GetInt(std::string_view key, int32_t defaultValue) const
{
    return values_.GetInt(key, defaultValue);
}

float SqlitePrefs::GetFloat(std::string_view key, float defaultValue) const
{
    return values_.GetFloat(key, defaultValue);
}

std::string SqlitePrefs::GetString(std::string_view key, std::string_view defaultValue) const
{
    return values_.GetString(key, defaultValue);
}

void SqlitePrefs::SetInt(std::string_view key, int32_t value)
{
    values_.SetInt(key, value);
    // Only the key is recorded. Ten writes to one key between saves cost one row, written with the
    // last value.
    MarkDirty(key);
}

void SqlitePrefs::SetFloat(std::string_view key, float value)
{
    values_.SetFloat(key, value);
    MarkDirty(key);
}

void SqlitePrefs::SetString(std::string_view key, std::string_view value)
{
    values_.SetString(key, value);
    MarkDirty(key);
}

bool SqlitePrefs::HasKey(std::string_view key) const
{
    return values_.HasKey(key);
}

void SqlitePrefs::DeleteKey(std::string_view key)
{
    // An absent key has nothing to remove, so it is not marked. If it was deleted earlier, it is
    // already dirty.
    if (!values_.HasKey(key)) return;
    values_.DeleteKey(key);
    MarkDirty(key);
}

void SqlitePrefs::DeleteAll()
{
    values_.DeleteAll();
    if (!db_) return;
    // Earlier marks are pointless once the whole table is to be emptied. Keys written after this
    // call are marked again and survive, because Commit empties the table before it writes them.
    dirty_.clear();
    clearPending_ = true;
}

void SqlitePrefs::Save()
{
    Commit();
}

// Writes all pending changes or none. Example: SetInt("a", 1), DeleteAll, SetInt("b", 2) leaves
// clearPending_ set and only "b" dirty, so the transaction empties the table and then inserts "b".
// Returns true when nothing is pending and false without a database.
bool SqlitePrefs::Commit()
{
    if (!db_) return false;
    if (dirty_.empty() && !clearPending_) return true;

    const auto fail = [this](const char* step)
    {
        // The message is read before the rollback, which would replace it.
        Log::Errorf("prefs: saving {} failed ({}: {}); the writes stay pending", path_.string(), step,
                    sqlite3_errmsg(db_));
        // Autocommit is off only inside a transaction. Some errors make SQLite roll back by
        // itself, and a failed BEGIN never opened one, so the rollback is conditional.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };

    // IMMEDIATE takes the write lock now, so another writer shows up here, after the busy timeout,
    // rather than halfway through the rows.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("begin");
    if (clearPending_ && sqlite3_exec(db_, "DELETE FROM prefs", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("delete all");
    for (const std::string& key : dirty_)
    {
        const MemoryPrefs::Value* value = values_.Find(key);
        // A dirty key without a value was deleted since the last save, so its row is erased.
        sqlite3_stmt* const stmt = value ? upsert_ : erase_;
        // SQLITE_STATIC makes SQLite keep the pointer without copying. That holds because the key
        // sits in dirty_ and the value in values_, and neither changes before the step.
        sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (value)
        {
            std::visit(
                [stmt](const auto& v)
                {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, int32_t>)
                    {
                        sqlite3_bind_text(stmt, 2, "int", -1, SQLITE_STATIC);
                        sqlite3_bind_int(stmt, 3, v);
                    }
                    else if constexpr (std::is_same_v<T, float>)
                    {
                        sqlite3_bind_text(stmt, 2, "float", -1, SQLITE_STATIC);
                        // Widening float to double is exact, so the value reads back the same. A
                        // NaN is stored as NULL, which Load turns back into NaN.
                        sqlite3_bind_double(stmt, 3, v);
                    }
                    else
                    {
                        sqlite3_bind_text(stmt, 2, "text", -1, SQLITE_STATIC);
                        sqlite3_bind_text64(stmt, 3, v.data(), v.size(), SQLITE_STATIC, SQLITE_UTF8);
                    }
                },
                *value);
        }
        const int rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE)
        {
            const bool failed = fail("write");
            sqlite3_reset(stmt);
            return failed;
        }
        // A stepped statement must be reset before it can be bound again for the next key.
        sqlite3_reset(stmt);
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("commit");

    // Cleared only after COMMIT succeeds, so a failed save leaves everything pending for the next
    // one.
    dirty_.clear();
    clearPending_ = false;
    return true;
}

SqlitePrefs::Attempt SqlitePrefs::Connect()
{
    // Starts from nothing, because Open may call this a second time after moving a corrupt file
    // aside.
    Disconnect();
    values_.DeleteAll();
    dirty_.clear();
    clearPending_ = false;

    std::error_code ec;
    const fs::path folder = path_.parent_path();
    if (!folder.empty()) fs::create_directories(folder, ec);
    if (ec) return {Outcome::Unavailable, fmt::format("cannot create folder {}: {}", folder.string(), ec.message())};

    const int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK)
    {
        // SQLite usually hands back a handle even when opening fails. It holds the message, so the
        // reason is built before Disconnect closes it.
        Attempt failed{IsCorruption(rc) ? Outcome::Corrupt : Outcome::Unavailable,
                       db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)};
        Disconnect();
        return failed;
    }
    // Waits up to 2000 ms for another connection's lock before reporting busy.
    sqlite3_busy_timeout(db_, 2000);
    // Until the file checks out, closing must leave its journal alone: a corrupt file is moved aside whole.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    bool fresh = false;
    Attempt attempt = Initialize(fresh);
    // SQLite may fall back to a read-only connection when the file is write-protected, although
    // read-write was asked for.
    const bool readOnly = sqlite3_db_readonly(db_, "main") == 1;
    // A fresh read-only file has no prefs table and cannot be given one, so Load is not tried.
    if (attempt.outcome == Outcome::Ready && readOnly && fresh)
        attempt = {Outcome::Unavailable, "the file is read-only"};
    if (attempt.outcome == Outcome::Ready) attempt = Load();
    if (attempt.outcome == Outcome::Ready && readOnly)
    {
        // Keep what the file holds; changes live in memory only.
        Disconnect();
        // Unavailable sends Open on to LoadReadOnly, which reads the values again over its own
        // connection.
        return {Outcome::Unavailable, "the file is read-only"};
    }
    // Both statements are kept for the connection's lifetime and reused by each Commit. Key is the
    // primary key, so OR REPLACE overwrites an existing row.
    if (attempt.outcome == Outcome::Ready &&
        (sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", -1, &upsert_,
                            nullptr) != SQLITE_OK ||
         sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &erase_, nullptr) != SQLITE_OK))
        attempt = {Outcome::Unavailable, sqlite3_errmsg(db_)};
    if (attempt.outcome != Outcome::Ready)
    {
        Disconnect();
        // Load may have stored some rows before it failed; a partial set must not remain.
        values_.DeleteAll();
        return attempt;
    }
    // The file checked out, so closing may again fold the write-ahead log into it.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return attempt;
}

// Fills values_ without keeping a connection: each pass opens, checks, loads and disconnects, and
// the first that succeeds ends the search. After a failure the map is emptied so the next pass
// does not mix in leftovers.
SqlitePrefs::Attempt SqlitePrefs::LoadReadOnly()
{
    Disconnect();
    values_.DeleteAll();
    std::string uri = "file:";
    // These three characters have a meaning in a URI, so they are percent-encoded: "a?b" becomes
    // "a%3Fb". Unescaped, the rest of the name would be read as the query.
    for (const char c : path_.string())
        uri += c == '%' || c == '?' || c == '#' ? fmt::format("%{:02X}", static_cast<unsigned char>(c))
                                                : std::string(1, c);
    Attempt attempt{Outcome::Unavailable, {}};
    // Plain read-only first, which sees a write-ahead log left by a killed run; immutable where the folder cannot
    // hold the log's index.
    for (const char* query : {"?mode=ro", "?immutable=1"})
    {
        const int rc = sqlite3_open_v2((uri + query).c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        bool fresh = false;
        attempt = rc != SQLITE_OK ? Attempt{Outcome::Unavailable, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)}
                                  : Initialize(fresh);
        // Initialize accepts a fresh file on a read-only connection without creating the table, so
        // there is nothing to load.
        if (attempt.outcome == Outcome::Ready && fresh) attempt = {Outcome::Unavailable, "the file is empty"};
        if (attempt.outcome == Outcome::Ready) attempt = Load();
        Disconnect();
        if (attempt.outcome == Outcome::Ready) return attempt;
        values_.DeleteAll();
    }
    return attempt;
}

// Checks that the file is sound and is a preferences file, then sets up journalling and, for a
// fresh file, creates the table. Sets fresh for the callers, which must refuse a file that is both
// fresh and read-only.
SqlitePrefs::Attempt SqlitePrefs::Initialize(bool& fresh)
{
    const auto failure = [this](int rc, const char* step)
    {
        return Attempt{IsCorruption(rc) ? Outcome::Corrupt : Outcome::Unavailable,
                       fmt::format("{}: {}", step, sqlite3_errmsg(db_))};
    };

    std::string check;
    // The first read of the file, so one that is not a database already fails here with
    // SQLITE_NOTADB.
    int rc = QueryText(db_, "PRAGMA integrity_check", check);
    if (rc != SQLITE_ROW) return failure(rc, "integrity check");
    if (check != "ok") return {Outcome::Corrupt, "integrity check: " + check};

    int64_t objects = 0;
    int64_t applicationId = 0;
    int64_t version = 0;
    if ((rc = QueryInt(db_, "SELECT count(*) FROM sqlite_master", objects)) != SQLITE_ROW ||
        (rc = QueryInt(db_, "PRAGMA application_id", applicationId)) != SQLITE_ROW ||
        (rc = QueryInt(db_, "PRAGMA user_version", version)) != SQLITE_ROW)
        return failure(rc, "reading the header");
    // A newly created file has no objects and zero for both header numbers. Any other mix must
    // pass the checks below.
    fresh = objects == 0 && applicationId == 0 && version == 0;
    if (!fresh)
    {
        if (applicationId != kApplicationId)
            return {Outcome::Corrupt, fmt::format("not a preferences file: application id {:#x}", applicationId)};
        if (version != kSchemaVersion) return {Outcome::Corrupt, fmt::format("unknown schema version {}", version)};
        std::string table;
        rc = QueryText(db_, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", table);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return failure(rc, "reading the schema");
        // Compares the stored SQL text character by character, so even a change of spacing in
        // kCreateTable makes existing files count as corrupt.
        if (rc == SQLITE_DONE || table != kCreateTable)
            return {Outcome::Corrupt, "wrong schema: unexpected prefs table"};
    }
    // Everything after this point writes to the file or configures writing.
    if (sqlite3_db_readonly(db_, "main") == 1) return {Outcome::Ready, {}};

    std::string mode;
    rc = QueryText(db_, "PRAGMA journal_mode = WAL", mode);
    if (rc != SQLITE_ROW) return failure(rc, "journal mode");
    if (mode != "wal")
        Log::Warningf("prefs: {} keeps journal mode {} (no WAL); saves stay atomic", path_.string(), mode);
    // FULL: a committed save also survives power loss, not only a crash of the process. Saves are rare.
    if ((rc = sqlite3_exec(db_, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return failure(rc, "synchronous mode");
    if (!fresh) return {Outcome::Ready, {}};

    // The header numbers are set in the same transaction as the table, so an interrupted run
    // leaves the file fresh instead of half set up.
    const std::string create = fmt::format("BEGIN IMMEDIATE; {}; PRAGMA application_id = {}; PRAGMA user_version = {}; "
                                           "COMMIT",
                                           kCreateTable, kApplicationId, kSchemaVersion);
    if ((rc = sqlite3_exec(db_, create.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK)
    {
        Attempt failed = failure(rc, "creating the table");
        // sqlite3_exec stops at the first failing statement, which can leave the transaction open.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return failed;
    }
    return {Outcome::Ready, {}};
}

SqlitePrefs::Attempt SqlitePrefs::Load()
{
    Statement s(db_, "SELECT key, type, value FROM prefs");
    int rc = s.prepareResult();
    if (rc == SQLITE_OK)
    {
        sqlite3_stmt* const row = s.get();
        // The loop ends on SQLITE_DONE or on an error, told apart after it.
        while ((rc = sqlite3_step(row)) == SQLITE_ROW)
        {
            const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
            // Points into SQLite's row, valid only until the next step; MemoryPrefs makes its own
            // copy of the key.
            const std::string_view key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(row, 0)));
            const auto* typeText = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
            const std::string_view type(typeText ? typeText : "");
            // Asked before the value is read, since reading a column can convert it and make its
            // type unreliable.
            const int storage = sqlite3_column_type(row, 2);
            if (type == "int" && storage == SQLITE_INTEGER)
            {
                const int64_t value = sqlite3_column_int64(row, 2);
                // Checked before narrowing: 2147483648 would not fit an int32_t.
                if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
                    return {Outcome::Corrupt, fmt::format("int out of range for key \"{}\"", key)};
                values_.SetInt(key, static_cast<int32_t>(value));
            }
            else if (type == "float" && storage == SQLITE_FLOAT)
                values_.SetFloat(key, static_cast<float>(sqlite3_column_double(row, 2)));
            else if (type == "float" && storage == SQLITE_NULL)
                values_.SetFloat(key, std::numeric_limits<float>::quiet_NaN());
            else if (type == "text" && storage == SQLITE_TEXT)
            {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
                values_.SetString(key, {text ? text : "", static_cast<size_t>(sqlite3_column_bytes(row, 2))});
            }
            else
                return {Outcome::Corrupt, fmt::format("value of the wrong type for key \"{}\"", key)};
        }
        if (rc == SQLITE_DONE) return {Outcome::Ready, {}};
    }
    // Reached when preparing fails or when a step ends in an error.
    return {IsCorruption(rc) ? Outcome::Corrupt : Outcome::Unavailable,
            fmt::format("reading values: {}", sqlite3_errmsg(db_))};
}

void SqlitePrefs::Disconnect()
{
    // Statements go before the connection, since sqlite3_close_v2 keeps a connection alive while
    // it still has some. Finalising null does nothing and the pointers are reset, so repeated
    // calls do no harm.
    sqlite3_finalize(upsert_);
    sqlite3_finalize(erase_);
    upsert_ = nullptr;
    erase_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void SqlitePrefs::MarkDirty(std::string_view key)
{
    // Without a database nothing would ever clear the set, so keys are not collected.
    if (db_ && dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

} // namespace engine
