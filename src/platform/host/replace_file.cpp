// Replacing a file in one step on Linux and other POSIX hosts: mkstemp beside it, fsync,
// rename. (The Windows version is replace_file_windows.cpp.)
#include "platform/host/replace_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

bool writeWhole(int fd, const char* bytes, size_t count) {
    size_t done = 0;
    while (done < count) {
        ssize_t n = write(fd, bytes + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool hostReplaceFile(const std::string& path, const std::string& temporaryName,
                     const void* bytes, size_t count, std::string& why, bool* noTemporary) {
    size_t slash = path.rfind('/');
    std::string temporary =
        (slash == std::string::npos ? "" : path.substr(0, slash + 1)) + temporaryName + ".XXXXXX";
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (noTemporary != nullptr) *noTemporary = fd < 0;
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    bool ok = writeWhole(fd, static_cast<const char*>(bytes), count) && fsync(fd) == 0;
    if (!ok) why = std::strerror(errno);
    if (close(fd) != 0 && ok) {
        ok = false;
        why = std::strerror(errno);
    }
    if (ok && std::rename(name.data(), path.c_str()) != 0) {
        ok = false;
        why = std::strerror(errno);
    }
    if (!ok) unlink(name.data());
    return ok;
}
