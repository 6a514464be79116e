// Giving a save file new contents on Windows: a temporary made with CREATE_NEW, written and
// flushed with FlushFileBuffers, then put in the file's place by MoveFileEx with
// MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH. The very first file takes its name by
// MoveFileEx without MOVEFILE_REPLACE_EXISTING, which refuses a name already taken. (The POSIX
// version is save_replace_posix.cpp.)
#include "platform/host/save_replace.h"

#include <windows.h>

#include <atomic>
#include <cstdint>

#include "platform/host/windows_text.h"

namespace {

HANDLE handleOf(HostFile file) { return reinterpret_cast<HANDLE>(file); }

// MoveFileEx cannot replace a file some other program (a virus scanner, a backup, an indexer)
// has open just then; such a look lasts milliseconds, so the replace is tried again a while.
constexpr int kMostReplaceTries = 20;
constexpr DWORD kReplaceRetryMs = 25;

std::atomic<uint64_t> temporaryCount{0};

// Six letters or digits that differ between copies and between calls: CREATE_NEW makes the
// file this copy's own whatever they are, so they only need to clash rarely.
std::string uniqueLetters() {
    static const char kLetters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    uint64_t mix = (uint64_t{GetCurrentProcessId()} << 32) ^ GetTickCount64() ^
                   (temporaryCount++ * 0x9E3779B97F4A7C15u);
    mix ^= mix >> 31;
    mix *= 0xBF58476D1CE4E5B9u;
    mix ^= mix >> 29;
    std::string letters;
    for (size_t i = 0; i < kTemporaryLetters; ++i, mix /= 62) letters += kLetters[mix % 62];
    return letters;
}

bool writeWhole(HANDLE handle, const char* bytes, size_t count) {
    while (count > 0) {
        DWORD chunk = count > 0x40000000 ? 0x40000000 : static_cast<DWORD>(count);
        DWORD written = 0;
        if (WriteFile(handle, bytes, chunk, &written, nullptr) == 0) return false;
        if (written == 0) {
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
        bytes += written;
        count -= written;
    }
    return true;
}

}  // namespace

// Windows: the path as it is. (A link there is a reparse point that only an administrator or
// a developer's machine makes; replacing one puts the file in its place.)
bool followSaveLinks(std::string&, std::string&) { return true; }

bool makeSaveTemporary(const std::string& target, SaveTemporary& temporary, std::string& why) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary.path = target + "." + uniqueLetters();
        HANDLE handle = CreateFileW(wideFromUtf8(temporary.path).c_str(), GENERIC_WRITE, 0,
                                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            temporary.file = reinterpret_cast<HostFile>(handle);
            return true;
        }
        DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            why = windowsErrorText(error);
            break;
        }
        why = windowsErrorText(error);
    }
    temporary.path = target + "." + std::string(kTemporaryLetters, 'X');
    return false;
}

// Windows keeps no permission bits: the new file takes the folder's access rules, as the old
// one did, so `like` has nothing to give.
bool fillSaveTemporary(SaveTemporary& temporary, const HeldSaveFile*, const void* bytes,
                       size_t count, std::string& why) {
    HANDLE handle = handleOf(temporary.file);
    bool written = writeWhole(handle, static_cast<const char*>(bytes), count) &&
                   FlushFileBuffers(handle) != 0;
    DWORD error = written ? 0 : GetLastError();
    bool closed = CloseHandle(handle) != 0;
    temporary.file = kNoHostFile;
    if (written && !closed) error = GetLastError();
    if (written && closed) return true;
    why = windowsErrorText(error);
    return false;
}

bool replaceHeldSaveFile(const SaveTemporary& temporary, const std::string& target,
                         HeldSaveFile& held, std::string& why) {
    // Nothing of this copy's may hold the file open now; the lock (on the lock file) stays.
    closeHostFile(held.file);
    held.file = kNoHostFile;
    const std::wstring from = wideFromUtf8(temporary.path), to = wideFromUtf8(target);
    for (int attempt = 1;; ++attempt) {
        if (MoveFileExW(from.c_str(), to.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0)
            return true;
        DWORD error = GetLastError();
        if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) ||
            attempt == kMostReplaceTries) {
            DWORD attributes = GetFileAttributesW(to.c_str());
            why = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)
                      ? "the file is read-only"
                      : windowsErrorText(error);
            return false;
        }
        Sleep(kReplaceRetryMs);
    }
}

NameTaking giveSaveTemporaryFreeName(const SaveTemporary& temporary, const std::string& target,
                                     std::string& why) {
    if (MoveFileExW(wideFromUtf8(temporary.path).c_str(), wideFromUtf8(target).c_str(),
                    MOVEFILE_WRITE_THROUGH) != 0)
        return NameTaking::kTaken;
    DWORD error = GetLastError();
    // Taken meanwhile (not found: the new file's maker cleared this temporary away).
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ||
        error == ERROR_FILE_NOT_FOUND)
        return NameTaking::kTakenByAnother;
    why = windowsErrorText(error);
    return NameTaking::kFailed;
}
