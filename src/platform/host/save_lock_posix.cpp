// The save lock on Linux and other POSIX hosts (and the browser's): flock(2) on the save file
// itself. flock rather than fcntl's record locks: a record lock goes when the process closes
// any descriptor of the file (a reader elsewhere in the program would drop it unseen), and an
// exclusive record lock needs the file open for writing, while flock is held by the one open
// file it was taken on until that is closed. A copy that replaces the file keeps the lock on
// the old one until the new one has the name. (The Windows version is save_lock_windows.cpp.)
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host/save_lock.h"

namespace {

// A copy that keeps replacing the file could in principle keep this one going round; the
// file changes hands at most once for each copy writing at the same moment.
constexpr int kMostReplacements = 64;

int fdOf(const HeldSaveFile& held) { return static_cast<int>(held.file); }

bool stillNamed(const std::string& path, int fd) {
    struct stat named {}, open {};
    return stat(path.c_str(), &named) == 0 && fstat(fd, &open) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

}  // namespace

SaveHold holdSaveFile(const std::string& path, bool exclusive, HeldSaveFile& held,
                      std::string& problem) {
    for (int attempt = 0; attempt < kMostReplacements; ++attempt) {
        HostFile file = kNoHostFile;
        RegularOpen opened = openRegularFile(path, exclusive, file, problem);
        if (opened == RegularOpen::kMissing) return SaveHold::kMissing;
        if (opened == RegularOpen::kRefused) return SaveHold::kRefused;
        int fd = static_cast<int>(file);
        int taken;
        do {
            taken = flock(fd, exclusive ? LOCK_EX : LOCK_SH);
        } while (taken != 0 && errno == EINTR);
        // A file system without locks (some network mounts) still lets one copy save.
        if (taken != 0 && errno != ENOLCK && errno != EOPNOTSUPP && errno != ENOSYS) {
            problem = std::string("cannot be locked: ") + std::strerror(errno);
            close(fd);
            return SaveHold::kRefused;
        }
        if (stillNamed(path, fd)) {
            held.file = held.lock = file;
            return SaveHold::kHeld;
        }
        close(fd);  // replaced (or removed) while this copy waited: start again
    }
    problem = "keeps being replaced by another program";
    return SaveHold::kRefused;
}

bool readHeldSaveFile(const HeldSaveFile& held, void* bytes, size_t count, std::string& why) {
    std::memset(bytes, 0, count);
    char* at = static_cast<char*>(bytes);
    size_t done = 0;
    while (done < count) {
        ssize_t got = pread(fdOf(held), at + done, count - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            why = std::strerror(errno);
            return false;
        }
        if (got == 0) break;  // a short file: the rest stays zero
        done += static_cast<size_t>(got);
    }
    return true;
}

bool writeHeldSaveFile(const HeldSaveFile& held, size_t offset, const void* bytes, size_t count,
                       bool endsThere, std::string& why) {
    const char* at = static_cast<const char*>(bytes);
    size_t done = 0;
    while (done < count) {
        ssize_t wrote =
            pwrite(fdOf(held), at + done, count - done, static_cast<off_t>(offset + done));
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            why = std::strerror(wrote == 0 ? ENOSPC : errno);
            return false;
        }
        done += static_cast<size_t>(wrote);
    }
    bool written = (!endsThere || ftruncate(fdOf(held), static_cast<off_t>(offset + count)) == 0) &&
                   fsync(fdOf(held)) == 0;
    if (!written) why = std::strerror(errno);
    return written;
}

bool heldSaveFileMayBeReplaced(const HeldSaveFile&) { return true; }

void releaseSaveFile(HeldSaveFile& held) {
    if (held.file == kNoHostFile) return;
    flock(fdOf(held), LOCK_UN);
    closeHostFile(held.file);
    held.file = held.lock = kNoHostFile;
}
