// Where the game's files are and what the player may do with them, on Linux and other POSIX
// hosts. (The Windows version is folder_places_windows.cpp.)
#include "platform/host/folder_places.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/host/file_folders.h"
#include "platform/host/host_paths.h"

// Where `cmake --install` puts the data, fixed when the program is built, and the way from the
// installed program's folder to it, for an install moved elsewhere (--prefix at install time,
// a staging folder, an unpacked package).
#ifndef HOOFSTORM_INSTALL_DATA_DIR
#define HOOFSTORM_INSTALL_DATA_DIR "/usr/local/share/hoofstorm"
#endif
#ifndef HOOFSTORM_INSTALL_BIN_DIR
#define HOOFSTORM_INSTALL_BIN_DIR "/usr/local/bin"
#endif
#ifndef HOOFSTORM_BIN_TO_DATA_DIR
#define HOOFSTORM_BIN_TO_DATA_DIR "../share/hoofstorm"
#endif

namespace {

namespace fs = std::filesystem;

std::string normal(const std::string& path) {
    std::string text = fs::path(path).lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

std::string programFolder() {
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "";
    return fs::path(std::string(path, static_cast<size_t>(length))).parent_path().string();
}

}  // namespace

bool hostSameFolder(const std::string& a, const std::string& b) {
    struct stat first {}, second {};
    return stat(a.empty() ? "." : a.c_str(), &first) == 0 &&
           stat(b.empty() ? "." : b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// The game runs with the player's own ids, so access() answers for the player.
bool hostMayWriteFile(const std::string& path) { return access(path.c_str(), W_OK) == 0; }

bool hostMayMakeFilesIn(const std::string& folder) {
    return access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0;
}

FolderPlaces hostFolderPlaces() {
    FolderPlaces places;
    std::error_code failed;
    places.current = fs::current_path(failed).string();
    places.program = programFolder();
    // An install that was moved keeps its layout: the program's bin folder beside share.
    const std::string binDir = HOOFSTORM_INSTALL_BIN_DIR;
    if (!places.program.empty() &&
        fs::path(places.program).filename() == fs::path(binDir).filename())
        places.installed.push_back(normal(places.program + "/" + HOOFSTORM_BIN_TO_DATA_DIR));
    places.installed.push_back(normal(HOOFSTORM_INSTALL_DATA_DIR));
    places.xdgDataHome = hostEnvironment("XDG_DATA_HOME");
    places.home = hostEnvironment("HOME");
    if (places.home.empty()) {
        const passwd* account = getpwuid(getuid());
        if (account != nullptr && account->pw_dir != nullptr) places.home = account->pw_dir;
    }
    return places;
}
