// Linux and other POSIX hosts (the Windows version is save_write_windows.cpp).
// Writing a save file so that the old one survives anything that can go wrong part way: a crash,
// a kill, a full disk. The new bytes go to a temporary beside the file, reach the disk, and only
// then take the file's place in one rename.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "platform/machine/platform.h"

namespace {

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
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

// A new file of our own: never through a link or over a stranger's file. A temporary left by
// an earlier crash is removed first.
int createTemporary(const std::string& path) {
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = open(path.c_str(), flags, 0666);
    if (fd < 0 && errno == EEXIST && unlink(path.c_str()) == 0)
        fd = open(path.c_str(), flags, 0666);
    return fd;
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

// The whole record over the old one, for a folder that takes no new file (a shared install
// where only the file itself is writable).
bool writeInPlace(const std::string& path, const void* bytes, size_t count, std::string& failure) {
    int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        failure = because("cannot write " + path, errno);
        return false;
    }
    bool written = writeAll(fd, bytes, count) &&
                   ftruncate(fd, static_cast<off_t>(count)) == 0 && fsync(fd) == 0;
    if (!closeKeepingError(fd, written)) {
        failure = because("cannot write " + path, errno);
        return false;
    }
    return true;
}

}  // namespace

bool platformWriteSaveFile(const char* name, const char* temporaryName, const void* bytes,
                           size_t count, std::string& failure) {
    std::string target = platformSavePath(name);
    if (!linkTarget(target)) {
        failure = because("cannot follow " + target, errno);
        return false;
    }
    struct stat existing {};
    bool exists = stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        failure = target + " is not a file";
        return false;
    }
    // Read-only means kept as it is: the player (or whoever installed it) made it so.
    if (exists && access(target.c_str(), W_OK) != 0) {
        failure = because("cannot write " + target, errno);
        return false;
    }

    std::string temporary = beside(target, temporaryName);
    int fd = createTemporary(temporary);
    if (fd < 0) {
        int error = errno;
        if (exists) return writeInPlace(target, bytes, count, failure);
        failure = because("cannot create " + temporary, error);
        return false;
    }
    if (exists) fchmod(fd, existing.st_mode & 0777);  // the file keeps its permissions
    bool written = writeAll(fd, bytes, count) && fsync(fd) == 0;
    if (!closeKeepingError(fd, written)) {
        int error = errno;
        unlink(temporary.c_str());
        failure = because("cannot write " + temporary, error);
        return false;
    }
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        int error = errno;
        unlink(temporary.c_str());
        failure = because("cannot replace " + target, error);
        return false;
    }
    syncFolder(folderOf(target));
    return true;
}
