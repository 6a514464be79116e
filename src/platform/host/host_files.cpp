// Where the game's files are found on the host. The game opens them by the names it has always
// used; the backend chooses the folders once at start (from the command line, the install and
// the player's data folder), and the game never needs to know which it got.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/host_paths.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"

namespace {

std::string dataFolder;
std::string saveFolder;
std::vector<std::string> dataFoldersTried;

// With the host's own separator ("\\" on Windows), as the player reads paths there.
std::string inFolder(const std::string& folder, const char* name) {
    if (folder.empty()) return name;
    return utf8FromPath(pathFromUtf8(folder) / name);
}

}  // namespace

std::string platformDataPath(const char* name) { return inFolder(dataFolder, name); }
std::string platformSavePath(const char* name) { return inFolder(saveFolder, name); }

std::string platformDataFolder() {
    std::error_code failed;
    std::filesystem::path folder =
        std::filesystem::absolute(pathFromUtf8(dataFolder.empty() ? "." : dataFolder), failed)
            .lexically_normal();
    if (!folder.has_filename() && folder.has_relative_path()) folder = folder.parent_path();
    return utf8FromPath(folder);
}

std::string platformDataFoldersTried() {
    if (dataFoldersTried.empty()) return platformDataFolder();
    std::string list;
    for (const std::string& folder : dataFoldersTried) list += (list.empty() ? "" : ", ") + folder;
    return list;
}

void pcSetDataFolder(const std::string& folder) { dataFolder = folder; }
void pcSetSaveFolder(const std::string& folder) { saveFolder = folder; }
void pcSetDataFoldersTried(const std::vector<std::string>& folders) { dataFoldersTried = folders; }
