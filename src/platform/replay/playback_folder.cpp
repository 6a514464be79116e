#include "platform/replay/playback_folder.h"

#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/host/file_lock.h"
#include "platform/host/host_paths.h"
#include "platform/machine/platform.h"

namespace {

constexpr const char* kLockName = ".playing";

intptr_t heldLock = -1;

std::string lockOf(const std::string& folder) {
    return utf8FromPath(pathFromUtf8(folder) / kLockName);
}

// A playback's folder holds files only (ZOVI.DAT, its lock, a save's temporary): each is
// removed by name, never by following anything, and then the folder itself.
void removeFolderAndFiles(const std::string& folder) {
    std::error_code failed;
    std::vector<std::filesystem::path> names;
    for (std::filesystem::directory_iterator entry(pathFromUtf8(folder), failed), end;
         !failed && entry != end; entry.increment(failed))
        names.push_back(entry->path());
    for (const std::filesystem::path& name : names) platformRemoveFile(utf8FromPath(name));
    std::filesystem::remove(pathFromUtf8(folder), failed);
}

}  // namespace

int clearDeadPlaybackFolders() {
    std::error_code failed;
    std::filesystem::path temporary = std::filesystem::temp_directory_path(failed);
    if (failed) return 0;
    std::vector<std::string> dead;
    for (std::filesystem::directory_iterator entry(temporary, failed), end;
         !failed && entry != end; entry.increment(failed)) {
        std::string name = utf8FromPath(entry->path().filename());
        if (name.rfind(kPlaybackFolderStart, 0) != 0) continue;
        std::string folder = utf8FromPath(entry->path());
        if (!hostOwnFolder(folder)) continue;
        // No lock file yet: a playback that is making its folder right now, or one of an older
        // version; neither can be told dead.
        intptr_t lock = hostTryLockFile(lockOf(folder));
        if (lock == -1) continue;
        hostUnlockFile(lock);
        dead.push_back(folder);
    }
    for (const std::string& folder : dead) removeFolderAndFiles(folder);
    return static_cast<int>(dead.size());
}

std::string makePlaybackFolder(std::string& why) {
    clearDeadPlaybackFolders();
    std::string folder = platformMakeTemporaryFolder(kPlaybackFolderStart, why);
    if (folder.empty()) return folder;
    heldLock = hostLockFile(lockOf(folder));
    return folder;
}

void removePlaybackFolder(const std::string& folder) {
    hostUnlockFile(heldLock);
    heldLock = -1;
    removeFolderAndFiles(folder);
}
