#pragma once
// A SQLite file layer over the default one that fails chosen calls: writes (SQLITE_IOERR_WRITE), syncs
// (SQLITE_IOERR_FSYNC) and lock calls, file and shared-memory (SQLITE_IOERR_LOCK / SQLITE_IOERR_SHMLOCK), at a
// seeded moment. While a FaultVfs lives it is the default file layer of the process.

#include <atomic>

struct sqlite3_vfs;

namespace zk::testkit
{

class FaultVfs
{
public:
    enum Kind : unsigned
    {
        Write = 1,
        Sync = 2,
        Lock = 4,
        All = 7,
    };

    FaultVfs();
    ~FaultVfs();
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    // The `n`-th call of the given kinds from now on fails, and every later one of them while `sticky`
    // (a disk that stays broken); 0 disarms.
    void FailAt(int n, unsigned kinds = All, bool sticky = false);
    void Disarm() { FailAt(0); }
    // Calls of the armed kinds seen since FailAt, and faults injected.
    int calls() const { return calls_.load(); }
    int faults() const { return faults_.load(); }

    // The fault to answer for one call of `kind`, or SQLITE_OK (used by the file methods).
    int Next(Kind kind, int error);

private:
    sqlite3_vfs* base_ = nullptr;
    sqlite3_vfs* vfs_ = nullptr;
    std::atomic<unsigned> kinds_{0};
    std::atomic<int> failAt_{0};
    std::atomic<bool> sticky_{false};
    std::atomic<int> calls_{0};
    std::atomic<int> faults_{0};
};

} // namespace zk::testkit
