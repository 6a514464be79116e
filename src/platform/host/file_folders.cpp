#include "platform/host/file_folders.h"

#include <cstdio>
#include <filesystem>

#include "platform/host/folder_places.h"
#include "platform/host/host_paths.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"

namespace {

namespace fs = std::filesystem;

std::string normal(const std::string& path) {
    fs::path normalised = pathFromUtf8(path).lexically_normal();
    // No separator at the end, except the root's own ("/", "C:\\").
    if (!normalised.has_filename() && normalised.has_relative_path())
        normalised = normalised.parent_path();
    return utf8FromPath(normalised);
}

std::string inFolder(const std::string& folder, const char* name) {
    return folder.empty() ? std::string(name) : utf8FromPath(pathFromUtf8(folder) / name);
}

// As the player would read it in a message: absolute.
std::string shown(const std::string& folder, const FolderPlaces& places) {
    if (folder.empty()) return places.current;
    if (pathFromUtf8(folder).is_absolute()) return normal(folder);
    return normal(utf8FromPath(pathFromUtf8(places.current) / pathFromUtf8(folder)));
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
        // Something that only bears the name (a FIFO, a folder) ends the search too: the
        // player put it there, and the message says what it is rather than "cannot find".
        if (hostExists(inFolder(folder, kDataFileName))) {
            chosen.dataFound = true;
            chosen.data = folder;
            return;
        }
    }
}

std::string playerDataFolder(const FolderPlaces& places) {
    if (!places.appData.empty()) return utf8FromPath(pathFromUtf8(places.appData) / "Hoofstorm");
    if (!places.xdgDataHome.empty() && places.xdgDataHome.front() == '/')
        return normal(places.xdgDataHome) + "/hoofstorm";
    if (places.home.empty()) return "";
    return normal(places.home) + "/.local/share/hoofstorm";
}

// Windows: the copy's mark alone decides, wherever it was started and whoever started it.
void chooseMarkedSave(const FolderPlaces& places, FileFolders& chosen) {
    if (places.mark == CopyMark::portable && !places.program.empty()) {
        chosen.save = places.program;
        return;
    }
    chosen.save = playerDataFolder(places);
    if (places.mark == CopyMark::installed && !places.program.empty())
        chosen.formerSave = places.program;
    std::string why;
    if (!hostMakeFolders(chosen.save, true, why)) {
        chosen.saveWarning = "cannot make the save folder '" + chosen.save + "': " + why;
        chosen.saveNotice = "Save folder cannot be made";
    }
}

void chooseSave(const FolderPlaces& places, FileFolders& chosen) {
    if (!places.appData.empty()) {
        chooseMarkedSave(places, chosen);
        return;
    }
    std::string here = inFolder("", kSaveFileName);
    bool writableSave = hostIsFile(here) && hostMayWriteFile(here);
    bool portable = hostMayMakeFilesIn("") && hostSameFolder("", chosen.data);
    if (writableSave || portable) {
        chosen.save = "";
        return;
    }
    chosen.save = playerDataFolder(places);
    std::string why;
    if (chosen.save.empty()) {
        chosen.saveWarning = "no home folder to keep ZOVI.DAT in; using the current folder";
        chosen.saveNotice = "Saves kept in the current folder";
    } else if (!hostMakeFolders(chosen.save, true, why)) {
        chosen.saveWarning = "cannot make the save folder '" + chosen.save + "': " + why;
        chosen.saveNotice = "Save folder cannot be made";
    }
}

}  // namespace

bool chooseFileFolders(const FolderOptions& options, const FolderPlaces& places,
                       FileFolders& chosen, std::string& error) {
    chosen = FileFolders{};
    // A portable copy's settings stay beside it too, whatever folder its saves are kept in.
    if (!places.appData.empty() && places.mark == CopyMark::portable) chosen.settings = places.program;
    if (!options.data.empty() && !hostIsFolder(options.data)) {
        error = "--data: '" + options.data + "' is not a folder";
        return false;
    }
    if (!options.save.empty()) {
        std::string why;
        if (!hostMakeFolders(options.save, false, why)) {
            error = "--save-dir: cannot make the folder '" + options.save + "': " + why;
            return false;
        }
        chosen.save = options.save;
    }
    findData(options, places, chosen);
    // Without images.dat the game stops at once with a word about it: no folder is made for
    // saves it will never write.
    if (options.save.empty() && chosen.dataFound && !options.noSaveFolder)
        chooseSave(places, chosen);
    return true;
}

namespace {
FileFolders lastChosen;
}  // namespace

const FileFolders& chosenFileFolders() { return lastChosen; }

bool setUpFileFolders(const FolderOptions& options, std::string& error) {
    FileFolders& chosen = lastChosen;
    if (!chooseFileFolders(options, hostFolderPlaces(), chosen, error)) return false;
    pcSetDataFolder(chosen.data);
    pcSetDataFoldersTried(chosen.dataTried);
    pcSetSaveFolder(chosen.save);
    if (!chosen.saveWarning.empty())
        platformTellPlayer(chosen.saveNotice, "hoofstorm: " + chosen.saveWarning);
    return true;
}
