// Every host (Linux, Windows, the browser's file system): reading and changing save files so
// that nothing a player saved is ever lost: not to a crash, a kill or a full disk part way
// through a write, and not to another copy of the game saving at the same moment.
//
// A change is made under the save lock (save_lock.h) to the file as it is then: read again,
// changed by the game's own rule, written, unlocked. The new bytes go to a temporary of this
// copy's own beside the file (save_replace.h: made exclusively, so no two copies ever share
// one, and never opened through a link), reach the disk, and only then take the file's place
// in one step. Where the folder takes no new file, the file is written in place, still under
// the lock.
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/host/host_paths.h"
#include "platform/host/save_lock.h"
#include "platform/host/save_replace.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"

namespace {

namespace fs = std::filesystem;

// A copy that keeps finding the file made or removed by others as it goes; once for every
// other copy writing at the same moment is plenty.
constexpr int kMostAttempts = 16;

std::string because(const std::string& what, const std::string& why) { return what + ": " + why; }

// "PATH is a FIFO, not a file" as it stands; other refusals as "cannot VERB PATH: why".
std::string refusal(const char* verb, const std::string& path, const std::string& problem) {
    if (problem.rfind("is ", 0) == 0) return path + " " + problem;
    return std::string("cannot ") + verb + " " + path + ": " + problem;
}

bool isTemporaryOf(const std::string& entry, const std::string& file) {
    if (entry.size() != file.size() + 1 + kTemporaryLetters ||
        entry.compare(0, file.size(), file) != 0 || entry[file.size()] != '.')
        return false;
    for (size_t i = file.size() + 1; i < entry.size(); ++i) {
        char c = entry[i];
        bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit) return false;
    }
    return true;
}

// Temporaries that a killed copy left beside the file. Called with the file's lock held: every
// copy makes its temporary of the file only while it holds that lock (or, for a file not yet
// made, while there is no file to lock), so one found now belongs to no copy still writing. A
// copy that was about to make the very first file finds its temporary gone and starts again.
void removeStaleTemporaries(const std::string& target) {
    const fs::path path = pathFromUtf8(target);
    const std::string file = utf8FromPath(path.filename());
    std::error_code error;
    fs::directory_iterator listing(path.has_parent_path() ? path.parent_path() : fs::path("."),
                                   error);
    if (error) return;
    std::vector<fs::path> stale;
    for (const fs::directory_entry& entry : listing)
        if (isTemporaryOf(utf8FromPath(entry.path().filename()), file)) stale.push_back(entry.path());
    for (const fs::path& name : stale) fs::remove(name, error);  // a link goes, not what it names
}

// A filled temporary of this copy's own; false with `failure` (and no temporary left) when the
// folder took none or it could not be written.
bool writeTemporary(const std::string& target, const HeldSaveFile* like, const void* bytes,
                    size_t count, SaveTemporary& temporary, std::string& failure) {
    std::string why;
    if (!makeSaveTemporary(target, temporary, why)) {
        failure = because("cannot create " + temporary.path, why);
        return false;
    }
    if (fillSaveTemporary(temporary, like, bytes, count, why)) return true;
    platformRemoveFile(temporary.path);
    failure = because("cannot write " + temporary.path, why);
    return false;
}

// The held file replaced by one with `bytes`, or written over in place when no temporary can
// be made beside it (a shared install where only the file itself is writable).
bool replaceHeldFile(const std::string& target, HeldSaveFile& held, const void* bytes,
                     size_t count, std::string& failure) {
    removeStaleTemporaries(target);
    std::string why;
    SaveTemporary temporary;
    if (!heldSaveFileMayBeReplaced(held) || !makeSaveTemporary(target, temporary, why)) {
        if (writeHeldSaveFile(held, 0, bytes, count, true, why)) return true;
        failure = because("cannot write " + target, why);
        return false;
    }
    if (!fillSaveTemporary(temporary, &held, bytes, count, why)) {
        platformRemoveFile(temporary.path);
        failure = because("cannot write " + temporary.path, why);
        return false;
    }
    if (!replaceHeldSaveFile(temporary, target, held, why)) {
        platformRemoveFile(temporary.path);
        failure = because("cannot replace " + target, why);
        return false;
    }
    return true;
}

enum class NewFile { kMade, kMadeByAnother, kFailed };

// The first file of that name. It takes the name only if nothing has it yet; another copy that
// made it first wins, and this copy's change is then made to that file instead.
NewFile makeNewFile(const std::string& target, const void* bytes, size_t count,
                    std::string& failure) {
    SaveTemporary temporary;
    if (!writeTemporary(target, nullptr, bytes, count, temporary, failure)) return NewFile::kFailed;
    std::string why;
    NameTaking taken = giveSaveTemporaryFreeName(temporary, target, why);
    platformRemoveFile(temporary.path);  // the name it had (a link left it there)
    if (taken == NameTaking::kFailed) failure = because("cannot create " + target, why);
    return taken == NameTaking::kTaken          ? NewFile::kMade
           : taken == NameTaking::kTakenByAnother ? NewFile::kMadeByAnother
                                                  : NewFile::kFailed;
}

SaveStorageHooks storage;

SaveChangeResult changeUnderLock(const std::string& target, void* bytes, size_t count,
                                 SaveChange change, void* context, std::string& failure) {
    const std::vector<char> asGiven(static_cast<char*>(bytes), static_cast<char*>(bytes) + count);
    for (int attempt = 0; attempt < kMostAttempts; ++attempt) {
        HeldSaveFile held;
        std::string problem;
        SaveHold hold = holdSaveFile(target, true, held, problem);
        if (hold == SaveHold::kRefused) {
            failure = refusal("write", target, problem);
            return SaveChangeResult::kFailed;
        }
        const bool there = hold == SaveHold::kHeld;
        std::memcpy(bytes, asGiven.data(), count);
        if (there && !readHeldSaveFile(held, bytes, count, problem)) {
            failure = because("cannot read " + target, problem);
            releaseSaveFile(held);
            return SaveChangeResult::kFailed;
        }
        if (!change(bytes, there, context)) {
            releaseSaveFile(held);
            return SaveChangeResult::kUnchanged;
        }
        if (there) {
            bool replaced = replaceHeldFile(target, held, bytes, count, failure);
            releaseSaveFile(held);
            return replaced ? SaveChangeResult::kWritten : SaveChangeResult::kFailed;
        }
        NewFile made = makeNewFile(target, bytes, count, failure);
        if (made == NewFile::kMade) return SaveChangeResult::kWritten;
        if (made == NewFile::kFailed) return SaveChangeResult::kFailed;
    }
    failure = target + " keeps being made and removed by another program";
    return SaveChangeResult::kFailed;
}

void nothing() {}
void nothingAfter(bool) {}

}  // namespace

SaveReadResult platformReadSaveFile(const char* name, void* bytes, size_t count,
                                    std::string& problem) {
    if (storage.refresh != nullptr) storage.refresh();
    std::memset(bytes, 0, count);
    std::string path = platformSavePath(name);
    HeldSaveFile held;
    std::string why;
    SaveHold hold = holdSaveFile(path, false, held, why);
    if (hold != SaveHold::kHeld) {
        problem = refusal("read", path, why);
        return hold == SaveHold::kMissing ? SaveReadResult::kMissing : SaveReadResult::kRefused;
    }
    bool read = readHeldSaveFile(held, bytes, count, why);
    releaseSaveFile(held);
    if (!read) {
        problem = because("cannot read " + path, why);
        return SaveReadResult::kRefused;
    }
    return SaveReadResult::kRead;
}

SaveChangeResult platformChangeSaveFile(const char* name, void* bytes, size_t count,
                                        SaveChange change, void* context, std::string& failure) {
    std::string target = platformSavePath(name);
    std::string why;
    if (!followSaveLinks(target, why)) {
        failure = because("cannot follow " + target, why);
        return SaveChangeResult::kFailed;
    }
    (storage.begin != nullptr ? storage.begin : nothing)();
    SaveChangeResult result = changeUnderLock(target, bytes, count, change, context, failure);
    (storage.end != nullptr ? storage.end : nothingAfter)(result == SaveChangeResult::kWritten);
    return result;
}

SaveChangeResult platformPatchSaveFile(const char* name, size_t offset, const void* bytes,
                                       size_t count, std::string& failure) {
    std::string path = platformSavePath(name);
    (storage.begin != nullptr ? storage.begin : nothing)();
    HeldSaveFile held;
    std::string problem;
    SaveChangeResult result = SaveChangeResult::kUnchanged;
    SaveHold hold = holdSaveFile(path, true, held, problem);
    if (hold == SaveHold::kRefused) {
        failure = refusal("write", path, problem);
        result = SaveChangeResult::kFailed;
    } else if (hold == SaveHold::kHeld) {
        result = writeHeldSaveFile(held, offset, bytes, count, false, problem)
                     ? SaveChangeResult::kWritten
                     : SaveChangeResult::kFailed;
        if (result == SaveChangeResult::kFailed) failure = because("cannot write " + path, problem);
        releaseSaveFile(held);
    }
    (storage.end != nullptr ? storage.end : nothingAfter)(result == SaveChangeResult::kWritten);
    return result;
}

void pcSetSaveStorageHooks(const SaveStorageHooks& hooks) { storage = hooks; }
