// Opening the game's files so that something that only bears a file's name (a FIFO, a device,
// a folder) is told apart and never waited on: a FIFO would hold the game until someone wrote
// into it, a device could hand it endless bytes.
//
// regular_file_posix.cpp is the version for Linux and other POSIX hosts (and the browser's),
// regular_file_windows.cpp the one for Windows.
#pragma once

#include <cstdint>
#include <string>

// An open file of the host's: a file descriptor on POSIX hosts, a HANDLE on Windows.
using HostFile = intptr_t;
constexpr HostFile kNoHostFile = -1;

enum class RegularOpen { kOpen, kMissing, kRefused };

// Opens `path` for reading, and for writing too when `forWriting`, without blocking, and keeps
// it open only when it is a regular file. Unless kOpen, `problem` is the end of a sentence that
// starts with the path ("is a FIFO, not a file", or the system's reason); kMissing when nothing
// bears the name. On Windows other programs may still read, write, rename and remove the file
// while it is open, as on POSIX hosts.
RegularOpen openRegularFile(const std::string& path, bool forWriting, HostFile& file,
                            std::string& problem);

// Opens `path` for writing, made when nothing bears the name and emptied when it is a file,
// without blocking: anything else that bears the name is refused as openRegularFile refuses
// it, and left as it is.
RegularOpen createRegularFile(const std::string& path, HostFile& file, std::string& problem);

// What bears the name, when it is there and is no regular file: "is a FIFO, not a file" (or a
// folder, a device ...), and "" for a file or nothing. Nothing is opened.
std::string hostNotAFile(const std::string& path);
// What bears the name: "a file", "a folder", "a FIFO", "a device", "a socket", or "" when
// nothing does.
std::string hostKindOf(const std::string& path);

// Closes a file that openRegularFile opened (kNoHostFile is ignored).
void closeHostFile(HostFile file);
