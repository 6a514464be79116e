// Giving a save file new contents on Linux and other POSIX hosts (and the browser's): the
// temporary from mkstemp, fsync, rename over the file, then the folder fsynced; the very first
// file takes its name by a hard link, which refuses a name already taken. (The Windows version
// is save_replace_windows.cpp.)
#include "platform/host/save_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::string beside(const std::string& path, const std::string& name) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? name : path.substr(0, slash + 1) + name;
}

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void syncFolder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);  // some file systems cannot; the rename has happened all the same
    close(fd);
}

// As the player's umask says, but never without the player's own reading and writing: a save
// the game could not read back would be no save (and Emscripten's file system starts with a
// umask of 0777).
mode_t newFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return (0666 & ~mask) | S_IRUSR | S_IWUSR;
}

mode_t modeOf(const HeldSaveFile* like) {
    struct stat info {};
    if (like == nullptr) return newFileMode();
    return fstat(static_cast<int>(like->file), &info) == 0 ? (info.st_mode & 0777) : 0644;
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

}  // namespace

bool followSaveLinks(std::string& path, std::string& why) {
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
        char target[PATH_MAX];
        ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
        if (length <= 0) return true;
        std::string next(target, static_cast<size_t>(length));
        path = next.front() == '/' ? next : beside(path, next);
    }
    why = std::strerror(ELOOP);
    return false;
}

bool makeSaveTemporary(const std::string& target, SaveTemporary& temporary, std::string& why) {
    temporary.path = target + "." + std::string(kTemporaryLetters, 'X');
    std::vector<char> name(temporary.path.begin(), temporary.path.end());
    name.push_back('\0');
    int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    temporary.path = name.data();
    temporary.file = fd;
    return true;
}

bool fillSaveTemporary(SaveTemporary& temporary, const HeldSaveFile* like, const void* bytes,
                       size_t count, std::string& why) {
    int fd = static_cast<int>(temporary.file);
    fchmod(fd, modeOf(like));
    bool written = writeAll(fd, bytes, count) && fsync(fd) == 0;
    int error = errno;
    bool closed = close(fd) == 0;
    temporary.file = kNoHostFile;
    if (written && !closed) error = errno;
    if (written && closed) return true;
    why = std::strerror(error);
    return false;
}

bool replaceHeldSaveFile(const SaveTemporary& temporary, const std::string& target,
                         HeldSaveFile&, std::string& why) {
    if (rename(temporary.path.c_str(), target.c_str()) != 0) {
        why = std::strerror(errno);
        return false;
    }
    syncFolder(folderOf(target));
    return true;
}

NameTaking giveSaveTemporaryFreeName(const SaveTemporary& temporary, const std::string& target,
                                     std::string& why) {
    if (link(temporary.path.c_str(), target.c_str()) == 0) {
        syncFolder(folderOf(target));
        return NameTaking::kTaken;
    }
    // Taken meanwhile (ENOENT: the new file's maker cleared this temporary away).
    if (errno == EEXIST || errno == ENOENT) return NameTaking::kTakenByAnother;
    // A file system without hard links: the rename is the best there is.
    if (rename(temporary.path.c_str(), target.c_str()) != 0) {
        why = std::strerror(errno);
        return NameTaking::kFailed;
    }
    syncFolder(folderOf(target));
    return NameTaking::kTaken;
}
