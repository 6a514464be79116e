// Linux and other POSIX hosts (the Windows version, save_write_windows.cpp, has yet to follow
// the lock and the change under it: it still offers only the whole-file write).
// Reading and changing save files so that nothing a player saved is ever lost: not to a crash,
// a kill or a full disk part way through a write, and not to another copy of the game saving at
// the same moment.
//
// A change is made under the save lock (save_lock.h) to the file as it is then: read again,
// changed by the game's own rule, written, unlocked. The new bytes go to a temporary of this
// copy's own beside the file (made by mkstemp, so no two copies ever share one, and never
// opened through a link), reach the disk, and only then take the file's place in one rename.
// Where the folder takes no new file, the file is written in place, still under the lock.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host/save_lock.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"

namespace {

constexpr const char* kTemporarySuffix = ".XXXXXX";  // mkstemp's six letters and digits

// A copy that keeps finding the file made or removed by others as it goes; once for every
// other copy writing at the same moment is plenty.
constexpr int kMostAttempts = 16;

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string beside(const std::string& path, const char* name) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? name : path.substr(0, slash + 1) + name;
}

// The file a chain of symbolic links finally names (which need not exist yet), so that the
// link itself stays as the player made it. False for links that go round in a circle.
bool linkTarget(std::string& path) {
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
        char target[PATH_MAX];
        ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
        if (length <= 0) return true;
        std::string next(target, static_cast<size_t>(length));
        path = next.front() == '/' ? next : beside(path, next.c_str());
    }
    errno = ELOOP;
    return false;
}

std::string because(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

// "PATH is a FIFO, not a file" as it stands; other refusals as "cannot VERB PATH: why".
std::string refusal(const char* verb, const std::string& path, const std::string& problem) {
    if (problem.rfind("is ", 0) == 0) return path + " " + problem;
    return std::string("cannot ") + verb + " " + path + ": " + problem;
}

bool writeAll(int fd, const void* bytes, size_t count) {
    const char* at = static_cast<const char*>(bytes);
    while (count > 0) {
        ssize_t written = write(fd, at, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written == 0) errno = ENOSPC;
            return false;
        }
        at += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}

// Closes the file; true when everything so far went well and the close did too. On false,
// errno holds the first failure.
bool closeKeepingError(int fd, bool wentWell) {
    int error = errno;
    bool closed = close(fd) == 0;
    if (!wentWell) errno = error;
    return wentWell && closed;
}

void syncFolder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);  // some file systems cannot; the rename has happened all the same
    close(fd);
}

bool isTemporaryOf(const std::string& entry, const std::string& file) {
    const size_t letters = std::strlen(kTemporarySuffix) - 1;
    if (entry.size() != file.size() + 1 + letters || entry.compare(0, file.size(), file) != 0 ||
        entry[file.size()] != '.')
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
    const std::string folder = folderOf(target);
    const std::string file = nameOf(target);
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) return;
    std::vector<std::string> stale;
    while (const dirent* entry = readdir(listing))
        if (isTemporaryOf(entry->d_name, file)) stale.push_back(entry->d_name);
    closedir(listing);
    for (const std::string& name : stale) unlink((folder + "/" + name).c_str());
}

// A new file of this copy's own beside `target`: a name no other copy has, made exclusively,
// never through a link. -1 with errno when the folder takes no new file.
int makeTemporary(const std::string& target, std::string& temporary) {
    temporary = target + kTemporarySuffix;
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) temporary = name.data();
    return fd;
}

// As the player's umask says, but never without the player's own reading and writing: a save
// the game could not read back would be no save (and Emscripten's file system starts with a
// umask of 0777).
mode_t newFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return (0666 & ~mask) | S_IRUSR | S_IWUSR;
}

// Writes the temporary whole and flushes it to disk; on failure it is gone again.
bool fillTemporary(int fd, const std::string& temporary, mode_t mode, const void* bytes,
                   size_t count, std::string& failure) {
    fchmod(fd, mode);
    bool written = writeAll(fd, bytes, count) && fsync(fd) == 0;
    if (closeKeepingError(fd, written)) return true;
    int error = errno;
    unlink(temporary.c_str());
    failure = because("cannot write " + temporary, error);
    return false;
}

// The held file replaced by one with `bytes`, or written over in place when no temporary can
// be made beside it (a shared install where only the file itself is writable).
bool replaceHeldFile(const std::string& target, const HeldSaveFile& held, const void* bytes,
                     size_t count, std::string& failure) {
    removeStaleTemporaries(target);
    std::string temporary;
    int fd = makeTemporary(target, temporary);
    if (fd < 0) {
        if (writeHeldSaveFile(held, 0, bytes, count, true)) return true;
        failure = because("cannot write " + target, errno);
        return false;
    }
    if (!fillTemporary(fd, temporary, heldSaveFileMode(held), bytes, count, failure))
        return false;
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        int error = errno;
        unlink(temporary.c_str());
        failure = because("cannot replace " + target, error);
        return false;
    }
    syncFolder(folderOf(target));
    return true;
}

enum class NewFile { kMade, kMadeByAnother, kFailed };

// The first file of that name. It takes the name only if nothing has it yet (a hard link
// refuses an existing name); another copy that made it first wins, and this copy's change is
// then made to that file instead.
NewFile makeNewFile(const std::string& target, const void* bytes, size_t count,
                    std::string& failure) {
    std::string temporary;
    int fd = makeTemporary(target, temporary);
    if (fd < 0) {
        failure = because("cannot create " + temporary, errno);
        return NewFile::kFailed;
    }
    if (!fillTemporary(fd, temporary, newFileMode(), bytes, count, failure)) return NewFile::kFailed;
    NewFile made = NewFile::kMade;
    if (link(temporary.c_str(), target.c_str()) != 0) {
        int error = errno;
        if (error == EEXIST || error == ENOENT) {
            // Taken meanwhile (ENOENT: the new file's maker cleared this temporary away).
            made = NewFile::kMadeByAnother;
        } else if (rename(temporary.c_str(), target.c_str()) != 0) {
            // A file system without hard links: the rename is the best there is.
            failure = because("cannot create " + target, errno);
            made = NewFile::kFailed;
        }
    }
    unlink(temporary.c_str());
    if (made == NewFile::kMade) syncFolder(folderOf(target));
    return made;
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
        if (there && !readHeldSaveFile(held, bytes, count)) {
            failure = because("cannot read " + target, errno);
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
    bool read = readHeldSaveFile(held, bytes, count);
    int error = errno;
    releaseSaveFile(held);
    if (!read) {
        problem = because("cannot read " + path, error);
        return SaveReadResult::kRefused;
    }
    return SaveReadResult::kRead;
}

SaveChangeResult platformChangeSaveFile(const char* name, void* bytes, size_t count,
                                        SaveChange change, void* context, std::string& failure) {
    std::string target = platformSavePath(name);
    if (!linkTarget(target)) {
        failure = because("cannot follow " + target, errno);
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
        result = writeHeldSaveFile(held, offset, bytes, count, false) ? SaveChangeResult::kWritten
                                                                      : SaveChangeResult::kFailed;
        if (result == SaveChangeResult::kFailed) failure = because("cannot write " + path, errno);
        releaseSaveFile(held);
    }
    (storage.end != nullptr ? storage.end : nothingAfter)(result == SaveChangeResult::kWritten);
    return result;
}

void pcSetSaveStorageHooks(const SaveStorageHooks& hooks) { storage = hooks; }
