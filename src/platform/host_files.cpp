// Where the game's files are found on the host. The game opens them by the names it has always
// used; the backend chooses the folders once at start (from the command line, the install and
// the player's data folder), and the game never needs to know which it got.
#include <string>

#include "platform/pc_model.h"
#include "platform/platform.h"

namespace {

std::string dataFolder;
std::string saveFolder;
void (*saveWrittenHook)() = nullptr;

std::string inFolder(const std::string& folder, const char* name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + '/' + name;
}

}  // namespace

std::string platformDataPath(const char* name) { return inFolder(dataFolder, name); }
std::string platformSavePath(const char* name) { return inFolder(saveFolder, name); }

void platformSaveWritten() {
    if (saveWrittenHook != nullptr) saveWrittenHook();
}

void pcSetDataFolder(const std::string& folder) { dataFolder = folder; }
void pcSetSaveFolder(const std::string& folder) { saveFolder = folder; }
void pcSetSaveWrittenHook(void (*hook)()) { saveWrittenHook = hook; }
