// Every host: the merge of a save file the earlier rule left in another folder (former_save.h).
#include "platform/host/former_save.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/folder_places.h"
#include "platform/host/host_paths.h"
#include "platform/host/replace_file.h"
#include "platform/machine/platform.h"

namespace {

struct Merge {
    std::string former;   // the file found in the former folder
    std::string retired;  // where it went, or the save folder's copy that marks it merged
    const SaveMerge* rule;
    std::string problem;  // why it was not merged
};

std::string fileIn(const std::string& folder, const std::string& name) {
    return utf8FromPath(pathFromUtf8(folder) / pathFromUtf8(name));
}

// The file's first `count` bytes, zeros past its end. False when it is gone (another copy
// merged it just now) or cannot be read (`problem` then says why).
bool readFormer(const std::string& path, std::vector<uint8_t>& bytes, std::string& problem) {
    bool missing = false;
    std::string why;
    std::FILE* file = platformOpenForReading(path, missing, why);
    if (file == nullptr) {
        if (!missing) problem = path + (why.rfind("is ", 0) == 0 ? " " : ": ") + why;
        return false;
    }
    std::fill(bytes.begin(), bytes.end(), 0);
    size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    bool failed = got < bytes.size() && std::ferror(file) != 0;
    std::fclose(file);
    if (failed) problem = "cannot read " + path;
    return !failed;
}

bool sameBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> kept(bytes.size() + 1);
    bool missing = false;
    std::string why;
    std::FILE* file = platformOpenForReading(path, missing, why);
    if (file == nullptr) return false;
    size_t got = std::fread(kept.data(), 1, kept.size(), file);
    std::fclose(file);
    return got == bytes.size() && std::memcmp(kept.data(), bytes.data(), got) == 0;
}

// "ZOVI-merged.DAT", "ZOVI-merged-2.DAT": nothing like the temporaries that a save clears away
// beside the file it saves ("ZOVI.DAT.XXXXXX").
std::string mergedName(const std::string& name, int n) {
    const std::filesystem::path path = pathFromUtf8(name);
    std::string stem = utf8FromPath(path.stem()) + "-merged";
    if (n > 1) stem.append(1, '-').append(std::to_string(n));
    return stem + utf8FromPath(path.extension());
}

// Renamed beside itself under a name no file has yet, or else (the folder takes no change)
// marked by a copy in the save folder. False when it was merged before or cannot be marked.
bool retire(Merge& merge, const std::vector<uint8_t>& bytes) {
    const std::filesystem::path former = pathFromUtf8(merge.former);
    const std::string name = utf8FromPath(former.filename());
    for (int n = 1; n <= 99; ++n) {
        std::string kept = utf8FromPath(former.parent_path() / pathFromUtf8(mergedName(name, n)));
        if (hostExists(kept)) continue;
        if (platformRenameFile(merge.former, kept)) {
            merge.retired = kept;
            return true;
        }
        break;
    }
    const std::string mark = platformSavePath(mergedName(name, 1).c_str());
    if (sameBytes(mark, bytes)) return false;  // merged by an earlier start
    std::string why;
    if (!hostReplaceFile(mark, bytes.data(), bytes.size(), why)) {
        merge.problem = "cannot rename " + merge.former + " nor keep a copy of it as " + mark +
                        ": " + why + "; it was not merged";
        return false;
    }
    merge.retired = mark;
    return true;
}

bool mergeUnderLock(void* bytes, bool fileWasThere, void* context) {
    Merge& merge = *static_cast<Merge*>(context);
    std::vector<uint8_t> former(merge.rule->bytes);
    if (!readFormer(merge.former, former, merge.problem)) return false;
    if (!retire(merge, former)) return false;
    // No table in use yet: the former one becomes it, speed setting and all.
    if (!fileWasThere) {
        std::memcpy(bytes, former.data(), former.size());
        return true;
    }
    return merge.rule->merge(bytes, former.data());
}

}  // namespace

void mergeFormerSaveFile(const std::string& formerFolder, const char* name, const SaveMerge& rule) {
    const std::string saveFolder = utf8FromPath(pathFromUtf8(platformSavePath(name)).parent_path());
    if (formerFolder.empty() || hostSameFolder(formerFolder, saveFolder)) return;
    Merge merge{fileIn(formerFolder, name), "", &rule, ""};
    if (!hostIsFile(merge.former)) return;
    std::vector<uint8_t> bytes(rule.bytes);
    std::string failure;
    SaveChangeResult result = platformChangeSaveFile(name, bytes.data(), bytes.size(),
                                                     mergeUnderLock, &merge, failure);
    const std::string target = platformSavePath(name);
    if (result == SaveChangeResult::kFailed && !merge.retired.empty()) {
        // Not written: the former file goes back, for the next start to merge.
        if (merge.retired == platformSavePath(mergedName(name, 1).c_str()))
            platformRemoveFile(merge.retired);
        else
            platformRenameFile(merge.retired, merge.former);
    }
    if (!merge.problem.empty())
        platformTellPlayer("Old high scores not merged", "hoofstorm: " + merge.problem);
    else if (result == SaveChangeResult::kFailed)
        platformTellPlayer("Old high scores not merged", "hoofstorm: " + merge.former +
                                                             " was not merged into " + target +
                                                             ": " + failure);
    else if (!merge.retired.empty())
        platformWarning("hoofstorm: the high scores of " + merge.former + " were merged into " +
                        target + "; the old file is kept as " + merge.retired);
}
