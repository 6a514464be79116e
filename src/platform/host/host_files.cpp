// Where the game's files are found on the host. The game opens them by the names it has always
// used; the backend chooses the folders once at start (from the command line, the install and
// the player's data folder), and the game never needs to know which it got.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"

namespace {

std::string dataFolder;
std::string saveFolder;
std::vector<std::string> dataFoldersTried;
void (*saveWrittenHook)() = nullptr;

std::string inFolder(const std::string& folder, const char* name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + '/' + name;
}

}  // namespace

std::string platformDataPath(const char* name) { return inFolder(dataFolder, name); }
std::string platformSavePath(const char* name) { return inFolder(saveFolder, name); }

std::string platformDataFoldersTried() {
    if (dataFoldersTried.empty()) {
        std::error_code failed;
        std::string folder =
            std::filesystem::absolute(dataFolder.empty() ? "." : dataFolder, failed)
                .lexically_normal()
                .string();
        if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        return folder;
    }
    std::string list;
    for (const std::string& folder : dataFoldersTried) list += (list.empty() ? "" : ", ") + folder;
    return list;
}

void platformSaveWritten() {
    if (saveWrittenHook != nullptr) saveWrittenHook();
}

void pcSetDataFolder(const std::string& folder) { dataFolder = folder; }
void pcSetSaveFolder(const std::string& folder) { saveFolder = folder; }
void pcSetDataFoldersTried(const std::vector<std::string>& folders) { dataFoldersTried = folders; }
void pcSetSaveWrittenHook(void (*hook)()) { saveWrittenHook = hook; }
