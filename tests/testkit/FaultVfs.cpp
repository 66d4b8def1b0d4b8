/*
 * Wraps SQLite's default file layer in one that can answer chosen calls with an error. The
 * constructor registers a copy of the default vfs whose Open places a File wrapper in front of the
 * real file. SQLite then calls the wrapper's methods, which ask the active FaultVfs for a fault
 * where one can be injected and otherwise forward to the real file. FailAt arms the shared
 * counters and Next counts calls against them. Connections must be closed before the FaultVfs is
 * destroyed, because they keep using its vfs.
 */
#include "tests/testkit/FaultVfs.h"

#include <cstring>
#include <memory>
#include <sqlite3.h>

namespace zk::testkit
{
namespace
{

FaultVfs* active = nullptr; // one at a time

// SQLite sees only a sqlite3_file pointer, so base must stay the first member for the casts in
// Real and Open to hold.
struct File
{
    sqlite3_file base;
    sqlite3_file* real; // follows this struct in the same allocation
};

sqlite3_file* Real(sqlite3_file* f)
{
    return reinterpret_cast<File*>(f)->real;
}

int Fault(FaultVfs::Kind kind, int error)
{
    return active ? active->Next(kind, error) : SQLITE_OK;
}

// An open that failed may leave the real file without methods; there is then nothing to close.
int Close(sqlite3_file* f)
{
    sqlite3_file* real = Real(f);
    return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
}
int Read(sqlite3_file* f, void* out, int n, sqlite3_int64 at)
{
    return Real(f)->pMethods->xRead(Real(f), out, n, at);
}
int Write(sqlite3_file* f, const void* in, int n, sqlite3_int64 at)
{
    // A fault returns before the real call, so none of the bytes reach the file.
    if (const int rc = Fault(FaultVfs::Write, SQLITE_IOERR_WRITE)) return rc;
    return Real(f)->pMethods->xWrite(Real(f), in, n, at);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size)
{
    // Truncation counts as a Write call, so it advances the same counter as xWrite.
    if (const int rc = Fault(FaultVfs::Write, SQLITE_IOERR_TRUNCATE)) return rc;
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags)
{
    if (const int rc = Fault(FaultVfs::Sync, SQLITE_IOERR_FSYNC)) return rc;
    return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return Real(f)->pMethods->xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int level)
{
    if (const int rc = Fault(FaultVfs::Lock, SQLITE_IOERR_LOCK)) return rc;
    return Real(f)->pMethods->xLock(Real(f), level);
}
int Unlock(sqlite3_file* f, int level)
{
    return Real(f)->pMethods->xUnlock(Real(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out)
{
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg)
{
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f)
{
    return Real(f)->pMethods->xSectorSize(Real(f));
}
int DeviceCharacteristics(sqlite3_file* f)
{
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out)
{
    return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    // Only taking a shared-memory lock can fail; releases pass straight through and are not
    // counted.
    if ((flags & SQLITE_SHM_LOCK) != 0)
        if (const int rc = Fault(FaultVfs::Lock, SQLITE_IOERR_SHMLOCK)) return rc;
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f)
{
    Real(f)->pMethods->xShmBarrier(Real(f));
}
int ShmUnmap(sqlite3_file* f, int deleteFlag)
{
    return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
}
int Fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out)
{
    return Real(f)->pMethods->xFetch(Real(f), at, n, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 at, void* p)
{
    return Real(f)->pMethods->xUnfetch(Real(f), at, p);
}

// Version 3 tells SQLite that the shared-memory and memory-mapping entries are present; the order
// is fixed by the struct.
const sqlite3_io_methods Methods = {3,
                                    Close,
                                    Read,
                                    Write,
                                    Truncate,
                                    Sync,
                                    FileSize,
                                    Lock,
                                    Unlock,
                                    CheckReservedLock,
                                    FileControl,
                                    SectorSize,
                                    DeviceCharacteristics,
                                    ShmMap,
                                    ShmLock,
                                    ShmBarrier,
                                    ShmUnmap,
                                    Fetch,
                                    Unfetch};

int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags)
{
    auto* base = static_cast<sqlite3_vfs*>(vfs->pAppData);
    auto* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    // Zeroed so that pMethods reads as null if the real open fails before setting it.
    std::memset(file->real, 0, static_cast<size_t>(base->szOsFile));
    const int rc = base->xOpen(base, name, file->real, flags, outFlags);
    // SQLite calls xClose after a failed open whenever pMethods is set, so the wrapper mirrors the
    // real file's state.
    file->base.pMethods = file->real->pMethods ? &Methods : nullptr;
    return rc;
}

} // namespace

FaultVfs::FaultVfs()
{
    base_ = sqlite3_vfs_find(nullptr);
    vfs_ = new sqlite3_vfs(*base_);
    // SQLite allocates this many bytes per file: the wrapper plus the room the real file needs
    // right behind it.
    vfs_->szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
    vfs_->zName = "zk-fault";
    // Open gets the wrapping vfs and finds the real one through this pointer.
    vfs_->pAppData = base_;
    vfs_->xOpen = Open;
    vfs_->pNext = nullptr;
    active = this;
    sqlite3_vfs_register(vfs_, 1);
}

FaultVfs::~FaultVfs()
{
    // Unregistered before the delete, so SQLite's list never holds a freed vfs; the original then
    // becomes the default again.
    sqlite3_vfs_unregister(vfs_);
    sqlite3_vfs_register(base_, 1);
    active = nullptr;
    delete vfs_;
}

void FaultVfs::FailAt(int n, unsigned kinds, bool sticky)
{
    // Zero kinds make Next return early. Without that, a sticky FailAt(0) would fail every call,
    // since each count is above 0.
    kinds_ = n > 0 ? kinds : 0u;
    sticky_ = sticky;
    calls_ = 0;
    faults_ = 0;
    failAt_ = n;
}

int FaultVfs::Next(Kind kind, int error)
{
    // Calls of other kinds are not counted, so n refers to the armed kinds alone.
    if ((kinds_.load() & kind) == 0) return SQLITE_OK;
    const int call = ++calls_;
    const int at = failAt_.load();
    // With FailAt(3, Write), writes 1 and 2 pass, 3 fails and 4 passes; with sticky set, 4 and
    // later fail too.
    if (call == at || (sticky_ && call > at))
    {
        ++faults_;
        return error;
    }
    return SQLITE_OK;
}

} // namespace zk::testkit
