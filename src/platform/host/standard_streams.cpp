// Whether standard error goes where standard output goes (pc_model.h).
// Linux and other POSIX hosts: the same device and inode is the same file or terminal.
// (The Windows version is standard_streams_windows.cpp.)
#include "platform/machine/pc_model.h"

#include <sys/stat.h>
#include <unistd.h>

bool hostStderrIsStdout() {
    struct stat out {}, err {};
    return fstat(STDOUT_FILENO, &out) == 0 && fstat(STDERR_FILENO, &err) == 0 &&
           out.st_dev == err.st_dev && out.st_ino == err.st_ino;
}
