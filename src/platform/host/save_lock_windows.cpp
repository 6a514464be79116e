// The save lock on Windows: LockFileEx on a lock file beside the save file, "ZOVI.DAT.lock".
// Not on the save file itself, as on POSIX hosts: Windows replaces a file by MoveFileEx only
// when no program holds it open (sharing it for deletion is not enough), and the holder of a
// lock on the file, and every copy waiting for one, would hold it open; so the safe save, a
// new file put in the old one's place, could never be made under that lock. The lock file is
// never removed or replaced, and the save file is open only under the lock, so nothing of the
// game's holds ZOVI.DAT open when a copy renames over it. Where no lock file can be made (a
// folder that takes no new file, where no copy can make a temporary either and every save is
// written in place), the lock is on the save file itself, as on POSIX hosts.
//
// The byte locked lies far past any end the file will have: Windows' locks bar other programs
// from the locked bytes themselves, and this way nobody's reading of the files is kept from
// them; only copies of the game wait for each other, as with flock. (The POSIX version is
// save_lock_posix.cpp.)
#include <windows.h>

#include <cstring>

#include "platform/host/save_lock.h"
#include "platform/host/windows_text.h"

namespace {

// A player who removes the lock file meanwhile could in principle keep a copy going round.
constexpr int kMostReplacements = 64;

HANDLE handleOf(HostFile file) { return reinterpret_cast<HANDLE>(file); }

OVERLAPPED lockedByte() {
    OVERLAPPED at{};
    at.Offset = 0xFFFFFFFE;
    at.OffsetHigh = 0x7FFFFFFF;
    return at;
}

bool lock(HostFile file, bool exclusive) {
    OVERLAPPED at = lockedByte();
    return LockFileEx(handleOf(file), exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0, 0, 1, 0, &at) != 0;
}

void unlock(HostFile file) {
    OVERLAPPED at = lockedByte();
    UnlockFileEx(handleOf(file), 0, 1, 0, &at);
}

// The lock file, opened (made, the first time) for nothing but its lock; kNoHostFile where the
// folder takes no new file.
HostFile openLockFile(const std::string& path) {
    HANDLE handle = CreateFileW(wideFromUtf8(path + ".lock").c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK) {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
        return kNoHostFile;
    }
    return reinterpret_cast<HostFile>(handle);
}

// Whether `path` still names the very file that is open: not replaced or removed meanwhile.
bool stillNamed(const std::string& path, HostFile open) {
    HANDLE named = CreateFileW(wideFromUtf8(path).c_str(), FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (named == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION a{}, b{};
    bool same = GetFileInformationByHandle(named, &a) != 0 &&
                GetFileInformationByHandle(handleOf(open), &b) != 0 &&
                a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
                a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
    CloseHandle(named);
    return same;
}

}  // namespace

SaveHold holdSaveFile(const std::string& path, bool exclusive, HeldSaveFile& held,
                      std::string& problem) {
    for (int attempt = 0; attempt < kMostReplacements; ++attempt) {
        HostFile lockFile = openLockFile(path);
        if (lockFile != kNoHostFile) {
            if (!lock(lockFile, exclusive)) {
                problem = "cannot be locked: " + windowsErrorText(GetLastError());
                closeHostFile(lockFile);
                return SaveHold::kRefused;
            }
            if (!stillNamed(path + ".lock", lockFile)) {
                closeHostFile(lockFile);  // removed while this copy waited: start again
                continue;
            }
        }
        HostFile file = kNoHostFile;
        RegularOpen opened = openRegularFile(path, exclusive, file, problem);
        if (opened != RegularOpen::kOpen) {
            closeHostFile(lockFile);
            return opened == RegularOpen::kMissing ? SaveHold::kMissing : SaveHold::kRefused;
        }
        if (lockFile == kNoHostFile) {
            if (!lock(file, exclusive)) {
                problem = "cannot be locked: " + windowsErrorText(GetLastError());
                closeHostFile(file);
                return SaveHold::kRefused;
            }
            if (!stillNamed(path, file)) {
                closeHostFile(file);  // replaced while this copy waited: start again
                continue;
            }
        }
        held.file = file;
        held.lock = lockFile != kNoHostFile ? lockFile : file;
        return SaveHold::kHeld;
    }
    problem = "keeps being replaced by another program";
    return SaveHold::kRefused;
}

bool readHeldSaveFile(const HeldSaveFile& held, void* bytes, size_t count, std::string& why) {
    std::memset(bytes, 0, count);
    char* at = static_cast<char*>(bytes);
    size_t done = 0;
    while (done < count) {
        OVERLAPPED from{};
        from.Offset = static_cast<DWORD>(done);
        DWORD got = 0;
        if (ReadFile(handleOf(held.file), at + done, static_cast<DWORD>(count - done), &got,
                     &from) == 0) {
            DWORD error = GetLastError();
            if (error == ERROR_HANDLE_EOF) break;  // a short file: the rest stays zero
            why = windowsErrorText(error);
            return false;
        }
        if (got == 0) break;
        done += got;
    }
    return true;
}

bool writeHeldSaveFile(const HeldSaveFile& held, size_t offset, const void* bytes, size_t count,
                       bool endsThere, std::string& why) {
    const char* at = static_cast<const char*>(bytes);
    HANDLE file = handleOf(held.file);
    size_t done = 0;
    while (done < count) {
        OVERLAPPED to{};
        to.Offset = static_cast<DWORD>(offset + done);
        DWORD wrote = 0;
        if (WriteFile(file, at + done, static_cast<DWORD>(count - done), &wrote, &to) == 0) {
            why = windowsErrorText(GetLastError());
            return false;
        }
        if (wrote == 0) {
            why = windowsErrorText(ERROR_DISK_FULL);
            return false;
        }
        done += wrote;
    }
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(offset + count);
    bool written = (!endsThere || (SetFilePointerEx(file, end, nullptr, FILE_BEGIN) != 0 &&
                                   SetEndOfFile(file) != 0)) &&
                   FlushFileBuffers(file) != 0;
    if (!written) why = windowsErrorText(GetLastError());
    return written;
}

bool heldSaveFileMayBeReplaced(const HeldSaveFile& held) { return held.lock != held.file; }

void releaseSaveFile(HeldSaveFile& held) {
    if (held.file != held.lock) closeHostFile(held.file);  // before the lock lets another in
    if (held.lock != kNoHostFile) {
        unlock(held.lock);
        closeHostFile(held.lock);
    }
    held.file = held.lock = kNoHostFile;
}
