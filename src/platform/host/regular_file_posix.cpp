#include "platform/host/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/machine/platform.h"

std::string kindOfNonFile(unsigned mode) {
    if (S_ISREG(mode)) return "";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a file of any kind the game knows";
}

int openRegularFile(const std::string& path, int flags, std::string& problem) {
    // Non-blocking: opening a FIFO with no writer, or some devices, would otherwise wait.
    int fd = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        int error = errno;
        problem = error == EISDIR ? "is a folder, not a file" : std::strerror(error);
        errno = error == EISDIR ? EINVAL : error;
        return -1;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        int error = errno;
        problem = std::strerror(error);
        close(fd);
        errno = error;
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        problem = "is " + kindOfNonFile(info.st_mode) + ", not a file";
        close(fd);
        errno = EINVAL;
        return -1;
    }
    // A regular file never blocks anyway; reads and writes go on as usual.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::FILE* platformOpenForReading(const std::string& path, bool& missing,
                                  std::string& problem) {
    missing = false;
    int fd = openRegularFile(path, O_RDONLY, problem);
    if (fd < 0) {
        missing = errno == ENOENT;
        return nullptr;
    }
    std::FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        problem = std::strerror(errno);
        close(fd);
    }
    return file;
}
