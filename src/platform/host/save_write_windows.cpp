// Writing a save file on Windows so that the old one survives anything that can go wrong part
// way: the new bytes go to a temporary of a unique name beside the file, are flushed to the
// disk, and only then take the file's place (replace_file_windows.cpp). The read-only
// attribute means kept as it is. (The Linux version is save_write.cpp.)
#include <windows.h>

#include <string>

#include "platform/host/host_paths.h"
#include "platform/host/replace_file.h"
#include "platform/host/windows_text.h"
#include "platform/machine/platform.h"

namespace {

// The whole record over the old one, for a folder that takes no new file (an install where
// only the file itself may be written).
bool writeInPlace(const std::string& path, const void* bytes, size_t count, std::string& failure) {
    HANDLE handle = CreateFileW(wideFromUtf8(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        failure = "cannot write " + path + ": " + windowsErrorText(GetLastError());
        return false;
    }
    DWORD written = 0;
    bool ok = WriteFile(handle, bytes, static_cast<DWORD>(count), &written, nullptr) != 0 &&
              written == count && SetEndOfFile(handle) != 0 && FlushFileBuffers(handle) != 0;
    DWORD error = ok ? 0 : GetLastError();
    CloseHandle(handle);
    if (!ok) failure = "cannot write " + path + ": " + windowsErrorText(error);
    return ok;
}

}  // namespace

bool platformWriteSaveFile(const char* name, const char* temporaryName, const void* bytes,
                           size_t count, std::string& failure) {
    std::string target = platformSavePath(name);
    DWORD attributes = GetFileAttributesW(wideFromUtf8(target).c_str());
    bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        failure = target + " is not a file";
        return false;
    }
    // Read-only means kept as it is: the player (or whoever installed it) made it so.
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        failure = "cannot write " + target + ": the file is read-only";
        return false;
    }
    std::string why;
    bool noTemporary = false;
    if (hostReplaceFile(target, temporaryName, bytes, count, why, &noTemporary)) return true;
    if (noTemporary && exists) return writeInPlace(target, bytes, count, failure);
    failure = (noTemporary ? "cannot create a file beside " : "cannot replace ") + target + ": " +
              why;
    return false;
}
