// Replacing a file in one step on Windows: a new temporary of a unique name beside it,
// FlushFileBuffers, then MoveFileEx over the old file, written through to the disk. (The Linux
// version is replace_file.cpp.)
#include "platform/host/replace_file.h"

#include <windows.h>

#include <atomic>
#include <filesystem>

#include "platform/host/host_paths.h"
#include "platform/host/windows_text.h"

namespace {

std::atomic<unsigned> temporaryCount{0};

// CREATE_NEW fails on a name already taken, so the file is always our own; the process id,
// the time and a count make a clash unlikely, and a few tries make it harmless.
HANDLE createTemporary(const std::filesystem::path& folder, const std::string& start,
                       std::filesystem::path& made) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::wstring unique = wideFromUtf8(start) + L"." +
                              std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(GetTickCount64()) + L"-" +
                              std::to_wstring(temporaryCount++);
        made = folder / unique;
        HANDLE handle = CreateFileW(made.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return handle;
    }
    return INVALID_HANDLE_VALUE;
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

bool hostReplaceFile(const std::string& path, const std::string& temporaryName,
                     const void* bytes, size_t count, std::string& why, bool* noTemporary) {
    std::filesystem::path target = pathFromUtf8(path);
    std::filesystem::path folder = target.parent_path();
    std::filesystem::path temporary;
    HANDLE handle = createTemporary(folder, temporaryName, temporary);
    if (noTemporary != nullptr) *noTemporary = handle == INVALID_HANDLE_VALUE;
    if (handle == INVALID_HANDLE_VALUE) {
        why = windowsErrorText(GetLastError());
        return false;
    }
    bool ok = writeWhole(handle, static_cast<const char*>(bytes), count) &&
              FlushFileBuffers(handle) != 0;
    DWORD error = ok ? 0 : GetLastError();
    if (CloseHandle(handle) == 0 && ok) {
        ok = false;
        error = GetLastError();
    }
    if (ok && MoveFileExW(temporary.c_str(), target.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
        ok = false;
        error = GetLastError();
    }
    if (!ok) {
        why = windowsErrorText(error);
        DeleteFileW(temporary.c_str());
    }
    return ok;
}
