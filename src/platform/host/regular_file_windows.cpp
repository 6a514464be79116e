// Files that are files, on Windows: opened through the wide calls, shared with other programs
// for reading, writing, renaming and removing as a file is on POSIX hosts, and refused when
// the name is a folder or belongs to a device or a pipe. (The POSIX version is
// regular_file_posix.cpp.)
#include "platform/host/regular_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "platform/host/windows_text.h"
#include "platform/machine/platform.h"

namespace {

HANDLE handleOf(HostFile file) { return reinterpret_cast<HANDLE>(file); }

std::string whyNotOpened(const std::wstring& path, DWORD error) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return "is a folder, not a file";
    }
    return windowsErrorText(error);
}

// Keeps `handle` when it is a file on a disk; closes it and says what it is otherwise.
bool keepIfOnDisk(HANDLE handle, std::string& problem) {
    DWORD type = GetFileType(handle);
    if (type == FILE_TYPE_DISK) return true;
    problem = type == FILE_TYPE_CHAR   ? "is a device, not a file"
              : type == FILE_TYPE_PIPE ? "is a pipe, not a file"
                                       : "is not a file of any kind the game knows";
    CloseHandle(handle);
    return false;
}

}  // namespace

RegularOpen openRegularFile(const std::string& path, bool forWriting, HostFile& file,
                            std::string& problem) {
    file = kNoHostFile;
    const std::wstring wide = wideFromUtf8(path);
    // Read-only means kept as it is: the player (or whoever installed it) made it so. Asked
    // first, since an administrator's open for writing may pass over the attribute.
    DWORD attributes = GetFileAttributesW(wide.c_str());
    if (forWriting && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) ==
            FILE_ATTRIBUTE_READONLY) {
        problem = "is read-only";
        return RegularOpen::kRefused;
    }
    HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ | (forWriting ? GENERIC_WRITE : 0),
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        problem = whyNotOpened(wide, error);
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                   ? RegularOpen::kMissing
                   : RegularOpen::kRefused;
    }
    if (!keepIfOnDisk(handle, problem)) return RegularOpen::kRefused;
    file = reinterpret_cast<HostFile>(handle);
    return RegularOpen::kOpen;
}

RegularOpen createRegularFile(const std::string& path, HostFile& file, std::string& problem) {
    file = kNoHostFile;
    const std::wstring wide = wideFromUtf8(path);
    HANDLE handle = CreateFileW(wide.c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        problem = whyNotOpened(wide, GetLastError());
        return RegularOpen::kRefused;
    }
    if (!keepIfOnDisk(handle, problem)) return RegularOpen::kRefused;
    if (!SetEndOfFile(handle)) {
        problem = windowsErrorText(GetLastError());
        CloseHandle(handle);
        return RegularOpen::kRefused;
    }
    file = reinterpret_cast<HostFile>(handle);
    return RegularOpen::kOpen;
}

std::string hostNotAFile(const std::string& path) {
    DWORD attributes = GetFileAttributesW(wideFromUtf8(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return "is a folder, not a file";
    return "";
}

std::string hostKindOf(const std::string& path) {
    DWORD attributes = GetFileAttributesW(wideFromUtf8(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return "";
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? "a folder" : "a file";
}

void closeHostFile(HostFile file) {
    if (file != kNoHostFile) CloseHandle(handleOf(file));
}

std::FILE* platformOpenForReading(const std::string& path, bool& missing,
                                  std::string& problem) {
    HostFile handle = kNoHostFile;
    RegularOpen opened = openRegularFile(path, false, handle, problem);
    missing = opened == RegularOpen::kMissing;
    if (opened != RegularOpen::kOpen) return nullptr;
    int descriptor = _open_osfhandle(handle, _O_RDONLY | _O_BINARY);
    std::FILE* file = descriptor < 0 ? nullptr : _fdopen(descriptor, "rb");
    if (file == nullptr) {
        problem = "cannot be read";
        if (descriptor < 0) closeHostFile(handle);
        else _close(descriptor);  // closes the handle with it
    }
    return file;
}

std::FILE* platformOpenForWriting(const std::string& path, std::string& problem) {
    HostFile handle = kNoHostFile;
    if (createRegularFile(path, handle, problem) != RegularOpen::kOpen) return nullptr;
    int descriptor = _open_osfhandle(handle, _O_WRONLY | _O_BINARY);
    std::FILE* file = descriptor < 0 ? nullptr : _fdopen(descriptor, "wb");
    if (file == nullptr) {
        problem = "cannot be written";
        if (descriptor < 0) closeHostFile(handle);
        else _close(descriptor);
    }
    return file;
}
