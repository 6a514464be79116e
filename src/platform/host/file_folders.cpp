#include "platform/host/file_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"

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

std::string inFolder(const std::string& folder, const char* name) {
    return folder.empty() ? std::string(name) : folder + "/" + name;
}

// As the player would read it in a message: absolute.
std::string shown(const std::string& folder, const FolderPlaces& places) {
    if (folder.empty()) return places.current;
    if (folder.front() == '/') return normal(folder);
    return normal(places.current + "/" + folder);
}

bool isFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool sameFolder(const std::string& a, const std::string& b) {
    struct stat first {}, second {};
    return stat(a.empty() ? "." : a.c_str(), &first) == 0 &&
           stat(b.empty() ? "." : b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// Whether the player may do `mode` to the path (the game runs with the player's own ids).
bool allowed(const std::string& path, int mode) {
    return access(path.empty() ? "." : path.c_str(), mode) == 0;
}

// Makes the folder and every missing parent. False with the reason in errno.
bool makeFolders(const std::string& folder, mode_t mode) {
    if (isFolder(folder)) return true;
    std::string parent = fs::path(folder).parent_path().string();
    if (!parent.empty() && parent != folder && !makeFolders(parent, mode)) return false;
    if (mkdir(folder.c_str(), mode) == 0) return true;
    return errno == EEXIST && isFolder(folder);
}

void findData(const FolderOptions& options, const FolderPlaces& places, FileFolders& chosen) {
    std::vector<std::string> candidates;
    if (!options.data.empty()) candidates.push_back(options.data);
    candidates.push_back("");  // the current folder, as the game always used it
    if (!places.program.empty()) candidates.push_back(places.program);
    for (const std::string& folder : places.installed) candidates.push_back(folder);

    for (const std::string& folder : candidates) {
        std::string seen = shown(folder, places);
        bool again = false;
        for (const std::string& tried : chosen.dataTried) again = again || tried == seen;
        if (again) continue;
        chosen.dataTried.push_back(seen);
        if (isFile(inFolder(folder, kDataFileName))) {
            chosen.dataFound = true;
            chosen.data = folder;
            return;
        }
    }
}

std::string playerDataFolder(const FolderPlaces& places) {
    if (!places.xdgDataHome.empty() && places.xdgDataHome.front() == '/')
        return normal(places.xdgDataHome) + "/hoofstorm";
    if (places.home.empty()) return "";
    return normal(places.home) + "/.local/share/hoofstorm";
}

void chooseSave(const FolderPlaces& places, FileFolders& chosen) {
    std::string here = inFolder("", kSaveFileName);
    bool writableSave = isFile(here) && allowed(here, W_OK);
    bool portable = allowed("", W_OK | X_OK) && sameFolder("", chosen.data);
    if (writableSave || portable) {
        chosen.save = "";
        return;
    }
    chosen.save = playerDataFolder(places);
    if (chosen.save.empty()) {
        chosen.saveWarning = "no home folder to keep ZOVI.DAT in; using the current folder";
    } else if (!makeFolders(chosen.save, 0700)) {
        chosen.saveWarning = "cannot make the save folder '" + chosen.save + "': " +
                             std::strerror(errno);
    }
}

std::string programFolder() {
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "";
    return fs::path(std::string(path, static_cast<size_t>(length))).parent_path().string();
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

}  // namespace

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
    places.xdgDataHome = environment("XDG_DATA_HOME");
    places.home = environment("HOME");
    if (places.home.empty()) {
        const passwd* account = getpwuid(getuid());
        if (account != nullptr && account->pw_dir != nullptr) places.home = account->pw_dir;
    }
    return places;
}

bool chooseFileFolders(const FolderOptions& options, const FolderPlaces& places,
                       FileFolders& chosen, std::string& error) {
    chosen = FileFolders{};
    if (!options.data.empty() && !isFolder(options.data)) {
        error = "--data: '" + options.data + "' is not a folder";
        return false;
    }
    if (!options.save.empty()) {
        if (!makeFolders(options.save, 0777)) {
            error = "--save-dir: cannot make the folder '" + options.save + "': " +
                    std::strerror(errno);
            return false;
        }
        chosen.save = options.save;
    }
    findData(options, places, chosen);
    // Without images.dat the game stops at once with a word about it: no folder is made for
    // saves it will never write.
    if (options.save.empty() && chosen.dataFound) chooseSave(places, chosen);
    return true;
}

bool setUpFileFolders(const FolderOptions& options, std::string& error) {
    FileFolders chosen;
    if (!chooseFileFolders(options, hostFolderPlaces(), chosen, error)) return false;
    pcSetDataFolder(chosen.data);
    pcSetDataFoldersTried(chosen.dataTried);
    pcSetSaveFolder(chosen.save);
    if (!chosen.saveWarning.empty()) platformWarning("hoofstorm: " + chosen.saveWarning);
    return true;
}
