// Files that are files, on Linux and other POSIX hosts (and the browser's): opened with
// O_NONBLOCK and checked with fstat before anything is read. (The Windows version is
// regular_file_windows.cpp.)
#include "platform/host/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/machine/platform.h"

namespace {

// What a non-file is, for a message that names it.
std::string kindOfNonFile(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a file of any kind the game knows";
}

// Keeps `fd`, opened without blocking, when it is a regular file (which never blocks anyway:
// reads and writes go on as usual from here); closes it and says what it is otherwise.
bool keepIfRegular(int fd, std::string& problem) {
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        problem = std::strerror(errno);
        close(fd);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        problem = "is " + kindOfNonFile(info.st_mode) + ", not a file";
        close(fd);
        return false;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return true;
}

}  // namespace

RegularOpen openRegularFile(const std::string& path, bool forWriting, HostFile& file,
                            std::string& problem) {
    file = kNoHostFile;
    // Non-blocking: opening a FIFO with no writer, or some devices, would otherwise wait.
    int fd = open(path.c_str(), (forWriting ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        int error = errno;
        if (error == EISDIR) {
            problem = "is a folder, not a file";
            return RegularOpen::kRefused;
        }
        problem = std::strerror(error);
        return error == ENOENT ? RegularOpen::kMissing : RegularOpen::kRefused;
    }
    if (!keepIfRegular(fd, problem)) return RegularOpen::kRefused;
    file = fd;
    return RegularOpen::kOpen;
}

RegularOpen createRegularFile(const std::string& path, HostFile& file, std::string& problem) {
    file = kNoHostFile;
    // Non-blocking: a FIFO with no reader refuses at once (ENXIO) instead of waiting for one.
    // Not truncated until it is known to be a file.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        int error = errno;
        problem = hostNotAFile(path);
        if (problem.empty()) problem = std::strerror(error);
        return RegularOpen::kRefused;
    }
    if (!keepIfRegular(fd, problem)) return RegularOpen::kRefused;
    if (ftruncate(fd, 0) != 0) {
        problem = std::strerror(errno);
        close(fd);
        return RegularOpen::kRefused;
    }
    file = fd;
    return RegularOpen::kOpen;
}

std::string hostNotAFile(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return "";
    return "is " + kindOfNonFile(info.st_mode) + ", not a file";
}

std::string hostKindOf(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return "";
    return S_ISREG(info.st_mode) ? "a file" : kindOfNonFile(info.st_mode);
}

void closeHostFile(HostFile file) {
    if (file != kNoHostFile) close(static_cast<int>(file));
}

std::FILE* platformOpenForReading(const std::string& path, bool& missing,
                                  std::string& problem) {
    HostFile fd = kNoHostFile;
    RegularOpen opened = openRegularFile(path, false, fd, problem);
    missing = opened == RegularOpen::kMissing;
    if (opened != RegularOpen::kOpen) return nullptr;
    std::FILE* file = fdopen(static_cast<int>(fd), "rb");
    if (file == nullptr) {
        problem = std::strerror(errno);
        closeHostFile(fd);
    }
    return file;
}

std::FILE* platformOpenForWriting(const std::string& path, std::string& problem) {
    HostFile fd = kNoHostFile;
    if (createRegularFile(path, fd, problem) != RegularOpen::kOpen) return nullptr;
    std::FILE* file = fdopen(static_cast<int>(fd), "wb");
    if (file == nullptr) {
        problem = std::strerror(errno);
        closeHostFile(fd);
    }
    return file;
}
