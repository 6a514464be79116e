// Paths on Windows: the game's UTF-8 paths go to the wide (UTF-16) functions, never through
// the ANSI code page, which cannot spell most names. (The Linux version is host_paths.cpp.)
#include "platform/host/host_paths.h"
#include "platform/machine/platform.h"

#include <windows.h>
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/host/windows_text.h"

std::filesystem::path pathFromUtf8(const std::string& utf8) {
    return std::filesystem::path(wideFromUtf8(utf8));
}

std::string utf8FromPath(const std::filesystem::path& path) { return utf8FromWide(path.native()); }

std::FILE* platformOpenFile(const std::string& path, const char* mode) {
    return _wfopen(wideFromUtf8(path).c_str(), wideFromUtf8(mode).c_str());
}

std::FILE* hostCreateNewFile(const std::string& path, bool& taken, std::string& why) {
    taken = false;
    // _O_EXCL fails on a name that exists, in the same step that would create it. _O_BINARY keeps
    // line ends as written, matching the "wb" of the stream below.
    int fd = _wopen(wideFromUtf8(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                    _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        taken = errno == EEXIST;
        why = std::strerror(errno);
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, "wb");
    if (file == nullptr) {
        // Taken before _close and the delete, which may change errno. The file was made just
        // above, so deleting it removes nothing that was there before.
        why = std::strerror(errno);
        _close(fd);
        DeleteFileW(wideFromUtf8(path).c_str());
    }
    return file;
}

bool hostCutFile(std::FILE* file, uint64_t length) {
    int fd = _fileno(file);
    // The handle still belongs to the descriptor and must not be closed here. It is used to turn
    // away pipes and consoles, which have no length to cut.
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    return handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK &&
           _chsize_s(fd, static_cast<__int64>(length)) == 0;
}

bool platformRenameFile(const std::string& from, const std::string& to) {
    // Without MOVEFILE_REPLACE_EXISTING a taken target would make the move fail, unlike rename on
    // POSIX hosts. Copying is not allowed for, so a move to another volume fails. Write-through
    // holds the return until the move has reached the disk.
    return MoveFileExW(wideFromUtf8(from).c_str(), wideFromUtf8(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool platformRemoveFile(const std::string& path) {
    return DeleteFileW(wideFromUtf8(path).c_str()) != 0;
}

bool hostIsFolder(const std::string& path) {
    DWORD attributes = GetFileAttributesW(wideFromUtf8(path.empty() ? "." : path).c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would
    // pass as a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The temporary folder is the player's own on Windows; a link (a junction) is never taken.
bool hostOwnFolder(const std::string& path) {
    DWORD attributes = GetFileAttributesW(wideFromUtf8(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

bool hostIsFile(const std::string& path) {
    DWORD attributes = GetFileAttributesW(wideFromUtf8(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

bool hostExists(const std::string& path) {
    return GetFileAttributesW(wideFromUtf8(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A folder in the player's profile is the player's own already: Windows gives new folders the
// rights of the folder they are made in, so `privateToPlayer` asks for nothing more.
bool hostMakeFolders(const std::string& folder, bool, std::string& why) {
    if (folder.empty() || hostIsFolder(folder)) return true;
    std::filesystem::path path = pathFromUtf8(folder);
    std::filesystem::path parent = path.parent_path();
    // The climb stops below the root, which cannot be made: for "C:\a\b" the inner call handles
    // "C:\a" and leaves "C:\" alone. The `true` passed on has no effect, as the parameter is
    // unnamed here.
    if (!parent.empty() && parent != path && parent != path.root_path() &&
        !hostMakeFolders(utf8FromPath(parent), true, why))
        return false;
    if (CreateDirectoryW(path.c_str(), nullptr) != 0) return true;
    DWORD error = GetLastError();
    // Made by another process since the first check, which is as good as made here; a file under
    // that name still fails.
    if (error == ERROR_ALREADY_EXISTS && hostIsFolder(folder)) return true;
    why = windowsErrorText(error);
    return false;
}

// CreateDirectoryW fails on a name already taken, so the folder is always a new one of ours;
// under the player's own %TEMP% it is the player's alone.
std::string platformMakeTemporaryFolder(const std::string& start, std::string& why) {
    wchar_t base[MAX_PATH + 1];
    DWORD length = GetTempPathW(MAX_PATH + 1, base);
    // On success the length leaves out the closing null and is at most MAX_PATH; a larger number
    // is the room that would be needed, and `base` then holds no usable path.
    if (length == 0 || length > MAX_PATH) {
        why = windowsErrorText(GetLastError());
        return "";
    }
    // Kept between calls, so two folders asked for within one clock tick still differ: process 40
    // at tick 1000 tries "40-1000-0" after `start`, then "40-1000-1".
    static unsigned count = 0;
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::filesystem::path folder =
            std::filesystem::path(base) /
            (wideFromUtf8(start) + std::to_wstring(GetCurrentProcessId()) + L"-" +
             std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(count++));
        if (CreateDirectoryW(folder.c_str(), nullptr) != 0) return utf8FromPath(folder);
        // Only a taken name is worth another try; the next round has a new count. Other errors
        // would come back with each name.
        if (GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    why = windowsErrorText(GetLastError());
    return "";
}

void hostUtf8Arguments(int& argc, char**& argv) {
    // Static because the caller's argv points into both vectors after the return. A second call
    // refills them, and pointers from the first must no longer be used.
    static std::vector<std::string> texts;
    static std::vector<char*> pointers;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    // argc and argv are left as main got them.
    if (wide == nullptr) return;
    texts.clear();
    for (int i = 0; i < count; ++i) texts.push_back(utf8FromWide(wide[i]));
    LocalFree(wide);
    pointers.clear();
    // Pointers are taken only once `texts` is complete: a push_back may move the strings, and
    // short ones can keep their characters inside the string object itself.
    for (std::string& text : texts) pointers.push_back(text.data());
    // argv ends with a null pointer by the language's rule, and argc does not count it.
    pointers.push_back(nullptr);
    argc = count;
    argv = pointers.data();
}

std::string hostEnvironment(const char* name) {
    std::wstring wideName = wideFromUtf8(name);
    // Asked without a buffer, the call gives the size with the closing null: 4 for "abc". The
    // second call gives 3, the length without it, to which `value` is cut.
    DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (size == 0) return "";
    std::wstring value(size, L'\0');
    DWORD got = GetEnvironmentVariableW(wideName.c_str(), value.data(), size);
    // A result of `size` or more means the variable grew between the two calls and did not fit; it
    // then reads as unset.
    if (got == 0 || got >= size) return "";
    value.resize(got);
    return utf8FromWide(value);
}
