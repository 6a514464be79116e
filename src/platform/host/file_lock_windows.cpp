// Exclusive locks on Windows: LockFileEx on the first byte of an open lock file, let go when the
// handle is closed (also when the process ends). (The Linux version is file_lock.cpp.)
#include "platform/host/file_lock.h"

#include <windows.h>

#include "platform/host/windows_text.h"

intptr_t hostLockFile(const std::string& path) {
    HANDLE handle = CreateFileW(wideFromUtf8(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return -1;
    OVERLAPPED whole{};
    LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &whole);
    return reinterpret_cast<intptr_t>(handle);
}

intptr_t hostTryLockFile(const std::string& path) {
    HANDLE handle = CreateFileW(wideFromUtf8(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return -1;
    OVERLAPPED whole{};
    if (GetFileType(handle) != FILE_TYPE_DISK ||
        !LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) {
        CloseHandle(handle);
        return -1;
    }
    return reinterpret_cast<intptr_t>(handle);
}

void hostUnlockFile(intptr_t lock) {
    if (lock != -1) CloseHandle(reinterpret_cast<HANDLE>(lock));
}
