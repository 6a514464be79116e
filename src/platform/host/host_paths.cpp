// Paths on Linux and other POSIX hosts: UTF-8 is what the system takes, as it is.
// (The Windows version is host_paths_windows.cpp.)
#include "platform/host/host_paths.h"
#include "platform/host/regular_file.h"
#include "platform/machine/platform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstdlib>
#include <cstring>

std::filesystem::path pathFromUtf8(const std::string& utf8) { return std::filesystem::path(utf8); }
std::string utf8FromPath(const std::filesystem::path& path) { return path.string(); }

std::FILE* platformOpenFile(const std::string& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

bool platformRenameFile(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool platformRemoveFile(const std::string& path) { return std::remove(path.c_str()) == 0; }

std::FILE* hostCreateNewFile(const std::string& path, bool& taken, std::string& why) {
    taken = false;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        taken = errno == EEXIST;
        why = std::strerror(errno);
        return nullptr;
    }
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        why = std::strerror(errno);
        close(fd);
        unlink(path.c_str());
    }
    return file;
}

bool hostCutFile(std::FILE* file, uint64_t length) {
    struct stat about {};
    int fd = fileno(file);
    return fstat(fd, &about) == 0 && S_ISREG(about.st_mode) &&
           ftruncate(fd, static_cast<off_t>(length)) == 0;
}

bool hostOwnFolder(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid();
}

bool hostIsFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool hostIsFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool hostExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

bool hostMakeFolders(const std::string& folder, bool privateToPlayer, std::string& why) {
    if (folder.empty() || hostIsFolder(folder)) return true;
    std::string parent = std::filesystem::path(folder).parent_path().string();
    if (!parent.empty() && parent != folder && !hostMakeFolders(parent, privateToPlayer, why))
        return false;
    if (mkdir(folder.c_str(), privateToPlayer ? 0700 : 0777) == 0) return true;
    int error = errno;
    if (error == EEXIST && hostIsFolder(folder)) return true;
    // Something else bears the name (a file, a FIFO): say what, not "File exists".
    std::string kind = error == EEXIST ? hostKindOf(folder) : "";
    why = kind.empty() ? std::strerror(error) : "'" + folder + "' is " + kind + ", not a folder";
    return false;
}

std::string platformMakeTemporaryFolder(const std::string& start, std::string& why) {
    std::error_code ignored;
    std::string pattern =
        (std::filesystem::temp_directory_path(ignored) / (start + "XXXXXX")).string();
    if (mkdtemp(pattern.data()) != nullptr) return pattern;
    why = std::strerror(errno);
    return "";
}

void hostUtf8Arguments(int&, char**&) {}

std::string hostEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}
