// Exclusive locks on Linux and other POSIX hosts: flock on an open lock file, let go when the
// file is closed (also when the process ends). (The Windows version is file_lock_windows.cpp.)
// Opened without blocking and used only when it is a file: a FIFO under the lock's name would
// otherwise hold the game at the open for good.
#include "platform/host/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

intptr_t hostLockFile(const std::string& path) {
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return -1;
    }
    flock(fd, LOCK_EX);
    return fd;
}

intptr_t hostTryLockFile(const std::string& path) {
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) return -1;
    struct stat about {};
    if (fstat(fd, &about) != 0 || !S_ISREG(about.st_mode) || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void hostUnlockFile(intptr_t lock) {
    if (lock >= 0) close(static_cast<int>(lock));
}
