#include "vek/revisions/Internal/SQLite3SideFiles.h"

#include "vek/revisions/SideFileRefusedException.h"

#include <sqlcipher/sqlite3.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vek::internal {

namespace {

const char* const SideFileVfsName = "vek-side-files";
const int SideFileOpenFlags = SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL | SQLITE_OPEN_MASTER_JOURNAL;

using OpenCall = int (*)(const char*, int, int);

// The default layer opens every file through one replaceable open call. It is replaced once by one that guards the
// file this layer is opening (the name given to its open, not the library's own fillers and folders): whatever is
// neither a regular file nor a folder there is refused without waiting (a pipe would hold the opening up for good),
// and a journal or log is not opened through a link (O_NOFOLLOW). The kernel decides at the very moment of the opening,
// where a look before it would leave a moment for another file to be put in place. The database itself is opened as
// named, since its user may reach it through a link of their own.
OpenCall systemOpen = nullptr;

using FchownCall = int (*)(int, uid_t, gid_t);

// Run as root, the default layer gives every journal it opens to the database's owner, also one that lies there
// already: another user's unfinished change, which only looking at it must leave as it is. Only a file it has just made
// (still empty) is given away.
FchownCall systemFchown = nullptr;

int GuardedSystemFchown(int i_descriptor, uid_t i_owner, gid_t i_group)
{
    struct stat status
    {
    };
    if (::fstat(i_descriptor, &status) == 0 && status.st_size > 0) {
        return 0;
    }
    return systemFchown(i_descriptor, i_owner, i_group);
}

// The file this layer is opening on this thread, if any.
struct Opening
{
    const char* name = nullptr;
    bool sideFile = false;
};
thread_local Opening opening;
thread_local vek::optional<RefusedFile> refusedFile;

void Refuse(const char* ip_path, SideFileRefusedException::Reason i_reason)
{
    // Called from the library's C code: nothing may leave by an exception.
    try {
        refusedFile = RefusedFile{std::string(ip_path), i_reason};
    } catch (...) {
    }
}

int GuardedSystemOpen(const char* ip_path, int i_flags, int i_mode)
{
    if (!opening.name || std::strcmp(ip_path, opening.name) != 0) {
        return systemOpen(ip_path, i_flags, i_mode);
    }
    const int descriptor = systemOpen(ip_path, i_flags | O_NONBLOCK | (opening.sideFile ? O_NOFOLLOW : 0), i_mode);
    if (descriptor < 0) {
        const int code = errno;
        if (opening.sideFile && code == ELOOP) {
            Refuse(ip_path, SideFileRefusedException::Reason::Link);
        }
        errno = code;
        return descriptor;
    }
    struct stat status
    {
    };
    // A folder does not hold the opening up: the library fails on it with the system's own reason.
    if (::fstat(descriptor, &status) != 0 || (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode))) {
        ::close(descriptor);
        Refuse(ip_path, opening.sideFile ? SideFileRefusedException::Reason::Unusable
                                         : SideFileRefusedException::Reason::NotAFile);
        errno = EINVAL;
        return -1;
    }
    if ((i_flags & O_NONBLOCK) == 0) {
        const int flags = ::fcntl(descriptor, F_GETFL);
        if (flags >= 0) {
            ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
        }
    }
    return descriptor;
}

// The library's file object followed by the default layer's own.
struct GuardedFile
{
    sqlite3_file base;
    sqlite3_file* inner;
};

sqlite3_file* InnerFile(sqlite3_file* ip_file)
{
    return reinterpret_cast<GuardedFile*>(ip_file)->inner;
}

int GuardedClose(sqlite3_file* ip_file)
{
    return InnerFile(ip_file)->pMethods->xClose(InnerFile(ip_file));
}

int GuardedRead(sqlite3_file* ip_file, void* o_buffer, int i_amount, sqlite3_int64 i_offset)
{
    return InnerFile(ip_file)->pMethods->xRead(InnerFile(ip_file), o_buffer, i_amount, i_offset);
}

int GuardedWrite(sqlite3_file* ip_file, const void* ip_buffer, int i_amount, sqlite3_int64 i_offset)
{
    return InnerFile(ip_file)->pMethods->xWrite(InnerFile(ip_file), ip_buffer, i_amount, i_offset);
}

int GuardedTruncate(sqlite3_file* ip_file, sqlite3_int64 i_size)
{
    return InnerFile(ip_file)->pMethods->xTruncate(InnerFile(ip_file), i_size);
}

int GuardedSync(sqlite3_file* ip_file, int i_flags)
{
    return InnerFile(ip_file)->pMethods->xSync(InnerFile(ip_file), i_flags);
}

int GuardedFileSize(sqlite3_file* ip_file, sqlite3_int64* o_size)
{
    return InnerFile(ip_file)->pMethods->xFileSize(InnerFile(ip_file), o_size);
}

int GuardedLock(sqlite3_file* ip_file, int i_level)
{
    return InnerFile(ip_file)->pMethods->xLock(InnerFile(ip_file), i_level);
}

int GuardedUnlock(sqlite3_file* ip_file, int i_level)
{
    return InnerFile(ip_file)->pMethods->xUnlock(InnerFile(ip_file), i_level);
}

int GuardedCheckReservedLock(sqlite3_file* ip_file, int* o_reserved)
{
    return InnerFile(ip_file)->pMethods->xCheckReservedLock(InnerFile(ip_file), o_reserved);
}

int GuardedFileControl(sqlite3_file* ip_file, int i_operation, void* io_argument)
{
    return InnerFile(ip_file)->pMethods->xFileControl(InnerFile(ip_file), i_operation, io_argument);
}

int GuardedSectorSize(sqlite3_file* ip_file)
{
    return InnerFile(ip_file)->pMethods->xSectorSize(InnerFile(ip_file));
}

int GuardedDeviceCharacteristics(sqlite3_file* ip_file)
{
    return InnerFile(ip_file)->pMethods->xDeviceCharacteristics(InnerFile(ip_file));
}

// Version 1: no shared memory and no memory mapping. Without shared memory the library cannot use a write-ahead
// log (outside exclusive locking, which the store never asks for): it neither makes one nor reads one.
sqlite3_io_methods MakeGuardedMethods()
{
    sqlite3_io_methods methods{};
    methods.iVersion = 1;
    methods.xClose = &GuardedClose;
    methods.xRead = &GuardedRead;
    methods.xWrite = &GuardedWrite;
    methods.xTruncate = &GuardedTruncate;
    methods.xSync = &GuardedSync;
    methods.xFileSize = &GuardedFileSize;
    methods.xLock = &GuardedLock;
    methods.xUnlock = &GuardedUnlock;
    methods.xCheckReservedLock = &GuardedCheckReservedLock;
    methods.xFileControl = &GuardedFileControl;
    methods.xSectorSize = &GuardedSectorSize;
    methods.xDeviceCharacteristics = &GuardedDeviceCharacteristics;
    return methods;
}

const sqlite3_io_methods GuardedMethods = MakeGuardedMethods();

sqlite3_vfs* InnerVfs(sqlite3_vfs* ip_vfs)
{
    return static_cast<sqlite3_vfs*>(ip_vfs->pAppData);
}

int OpenGuarded(sqlite3_vfs* ip_vfs, const char* ip_name, sqlite3_file* ip_file, int i_flags, int* o_flags)
{
    auto* guarded = reinterpret_cast<GuardedFile*>(ip_file);
    guarded->base.pMethods = nullptr;
    guarded->inner = reinterpret_cast<sqlite3_file*>(guarded + 1);
    guarded->inner->pMethods = nullptr;
    sqlite3_vfs* inner = InnerVfs(ip_vfs);
    opening = Opening{ip_name, ip_name != nullptr && (i_flags & SideFileOpenFlags) != 0};
    const int result = inner->xOpen(inner, ip_name, guarded->inner, i_flags, o_flags);
    opening = Opening{};
    // The library closes what has methods, also after a failed open.
    if (guarded->inner->pMethods) {
        guarded->base.pMethods = &GuardedMethods;
    }
    return result;
}

int GuardedDelete(sqlite3_vfs* ip_vfs, const char* ip_name, int i_syncDirectory)
{
    return InnerVfs(ip_vfs)->xDelete(InnerVfs(ip_vfs), ip_name, i_syncDirectory);
}

int GuardedAccess(sqlite3_vfs* ip_vfs, const char* ip_name, int i_flags, int* o_result)
{
    return InnerVfs(ip_vfs)->xAccess(InnerVfs(ip_vfs), ip_name, i_flags, o_result);
}

int GuardedFullPathname(sqlite3_vfs* ip_vfs, const char* ip_name, int i_size, char* o_path)
{
    return InnerVfs(ip_vfs)->xFullPathname(InnerVfs(ip_vfs), ip_name, i_size, o_path);
}

void* GuardedDlOpen(sqlite3_vfs* ip_vfs, const char* ip_name)
{
    return InnerVfs(ip_vfs)->xDlOpen(InnerVfs(ip_vfs), ip_name);
}

void GuardedDlError(sqlite3_vfs* ip_vfs, int i_size, char* o_message)
{
    InnerVfs(ip_vfs)->xDlError(InnerVfs(ip_vfs), i_size, o_message);
}

void (*GuardedDlSym(sqlite3_vfs* ip_vfs, void* ip_library, const char* ip_symbol))(void)
{
    return InnerVfs(ip_vfs)->xDlSym(InnerVfs(ip_vfs), ip_library, ip_symbol);
}

void GuardedDlClose(sqlite3_vfs* ip_vfs, void* ip_library)
{
    InnerVfs(ip_vfs)->xDlClose(InnerVfs(ip_vfs), ip_library);
}

int GuardedRandomness(sqlite3_vfs* ip_vfs, int i_size, char* o_bytes)
{
    return InnerVfs(ip_vfs)->xRandomness(InnerVfs(ip_vfs), i_size, o_bytes);
}

int GuardedSleep(sqlite3_vfs* ip_vfs, int i_microseconds)
{
    return InnerVfs(ip_vfs)->xSleep(InnerVfs(ip_vfs), i_microseconds);
}

int GuardedCurrentTime(sqlite3_vfs* ip_vfs, double* o_time)
{
    return InnerVfs(ip_vfs)->xCurrentTime(InnerVfs(ip_vfs), o_time);
}

int GuardedLastError(sqlite3_vfs* ip_vfs, int i_size, char* o_message)
{
    return InnerVfs(ip_vfs)->xGetLastError(InnerVfs(ip_vfs), i_size, o_message);
}

int GuardedCurrentTimeInt64(sqlite3_vfs* ip_vfs, sqlite3_int64* o_time)
{
    return InnerVfs(ip_vfs)->xCurrentTimeInt64(InnerVfs(ip_vfs), o_time);
}

sqlite3_vfs sideFileVfs{};

void RegisterSideFileVfs()
{
    sqlite3_vfs* inner = sqlite3_vfs_find(nullptr);
    if (!inner || inner->iVersion < 3 || !inner->xGetSystemCall || !inner->xSetSystemCall ||
        !inner->xCurrentTimeInt64) {
        throw std::runtime_error("The default file system layer of the database library cannot be guarded.");
    }
    systemOpen = reinterpret_cast<OpenCall>(inner->xGetSystemCall(inner, "open"));
    if (!systemOpen ||
        inner->xSetSystemCall(inner, "open", reinterpret_cast<sqlite3_syscall_ptr>(&GuardedSystemOpen)) != SQLITE_OK) {
        throw std::runtime_error("The open call of the database library cannot be replaced.");
    }
    systemFchown = reinterpret_cast<FchownCall>(inner->xGetSystemCall(inner, "fchown"));
    if (systemFchown &&
        inner->xSetSystemCall(inner, "fchown", reinterpret_cast<sqlite3_syscall_ptr>(&GuardedSystemFchown)) !=
            SQLITE_OK) {
        throw std::runtime_error("The fchown call of the database library cannot be replaced.");
    }
    sideFileVfs.iVersion = 2;
    sideFileVfs.szOsFile = static_cast<int>(sizeof(GuardedFile)) + inner->szOsFile;
    sideFileVfs.mxPathname = inner->mxPathname;
    sideFileVfs.zName = SideFileVfsName;
    sideFileVfs.pAppData = inner;
    sideFileVfs.xOpen = &OpenGuarded;
    sideFileVfs.xDelete = &GuardedDelete;
    sideFileVfs.xAccess = &GuardedAccess;
    sideFileVfs.xFullPathname = &GuardedFullPathname;
    sideFileVfs.xDlOpen = &GuardedDlOpen;
    sideFileVfs.xDlError = &GuardedDlError;
    sideFileVfs.xDlSym = &GuardedDlSym;
    sideFileVfs.xDlClose = &GuardedDlClose;
    sideFileVfs.xRandomness = &GuardedRandomness;
    sideFileVfs.xSleep = &GuardedSleep;
    sideFileVfs.xCurrentTime = &GuardedCurrentTime;
    sideFileVfs.xGetLastError = &GuardedLastError;
    sideFileVfs.xCurrentTimeInt64 = &GuardedCurrentTimeInt64;
    if (sqlite3_vfs_register(&sideFileVfs, 0) != SQLITE_OK) {
        throw std::runtime_error("The guarded file system layer cannot be registered.");
    }
}

} // namespace

const char* SideFileSafeVfs()
{
    static std::once_flag registered;
    std::call_once(registered, &RegisterSideFileVfs);
    return SideFileVfsName;
}

vek::optional<RefusedFile> TakeRefusedFile()
{
    vek::optional<RefusedFile> refused = std::move(refusedFile);
    refusedFile = vek::nullopt;
    return refused;
}

void RefuseUnsafeSideFiles(const std::string& i_databasePath)
{
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const std::string path = i_databasePath + suffix;
        struct stat status
        {
        };
        if (::lstat(path.c_str(), &status) != 0) {
            continue;
        }
        if (S_ISLNK(status.st_mode)) {
            throw SideFileRefusedException(path, SideFileRefusedException::Reason::Link, "Failed to open database.");
        }
        // The library takes anything but an empty file at these names for a journal or log to be read (and, run by
        // root, makes it the database owner's); the shared-memory file is never used.
        const bool shared = std::string(suffix) == "-shm";
        const bool log = std::string(suffix) == "-wal";
        if (!shared && (!S_ISREG(status.st_mode) || (log && status.st_size > 0))) {
            throw SideFileRefusedException(path, SideFileRefusedException::Reason::Unusable,
                                           "Failed to open database.");
        }
    }
}

} // namespace vek::internal
