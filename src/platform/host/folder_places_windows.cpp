// Where the game's files are and what the player may do with them, on Windows. The saves go to
// %APPDATA%\Hoofstorm, or beside the program of a copy marked portable; images.dat is looked for
// beside the program (where the installer and the zip put it). (The Linux version is
// folder_places.cpp.)
#include "platform/host/folder_places.h"

#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/host/file_folders.h"
#include "platform/host/host_paths.h"
#include "platform/host/windows_text.h"

namespace {

// The folder's volume and file index: the same pair is the same folder, whatever the path.
bool folderIdentity(const std::string& folder, BY_HANDLE_FILE_INFORMATION& info) {
    HANDLE handle = CreateFileW(wideFromUtf8(folder.empty() ? "." : folder).c_str(),
                                FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    bool known = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    return known;
}

std::string programFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return "";
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return utf8FromPath(std::filesystem::path(path).parent_path());
}

}  // namespace

bool hostSameFolder(const std::string& a, const std::string& b) {
    BY_HANDLE_FILE_INFORMATION first{}, second{};
    return folderIdentity(a, first) && folderIdentity(b, second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
}

// The read-only attribute is the player's own "keep it as it is"; the rights are asked by
// opening the file for writing (and closing it again untouched).
bool hostMayWriteFile(const std::string& path) {
    std::wstring wide = wideFromUtf8(path);
    DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        return false;
    HANDLE handle = CreateFileW(wide.c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    CloseHandle(handle);
    return true;
}

// Folder rights on Windows are access lists that no attribute shows (Program Files takes no
// new file from a player), so the folder is asked the only sure way: a file of our own made in
// it, deleted again as it is closed.
bool hostMayMakeFilesIn(const std::string& folder) {
    std::filesystem::path probe =
        pathFromUtf8(folder.empty() ? "." : folder) /
        (L"hoofstorm-probe-" + std::to_wstring(GetCurrentProcessId()) + L".tmp");
    HANDLE handle = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    CloseHandle(handle);
    return true;
}

FolderPlaces hostFolderPlaces() {
    FolderPlaces places;
    std::error_code failed;
    places.current = utf8FromPath(std::filesystem::current_path(failed));
    places.program = programFolder();
    places.appData = hostEnvironment("APPDATA");
    places.home = hostEnvironment("USERPROFILE");
    // The installer's mark wins: a zip unpacked over an install leaves the install installed.
    auto marked = [&places](const char* name) {
        return !places.program.empty() &&
               hostIsFile(utf8FromPath(pathFromUtf8(places.program) / name));
    };
    if (marked(kInstalledMarkName)) places.mark = CopyMark::installed;
    else if (marked(kPortableMarkName)) places.mark = CopyMark::portable;
    return places;
}
