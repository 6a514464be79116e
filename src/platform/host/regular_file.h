// Opening the game's files so that something that only bears a file's name (a FIFO, a device,
// a folder) is told apart and never waited on: a FIFO would hold the game until someone wrote
// into it, a device could hand it endless bytes.
#pragma once

#include <string>

// What a non-file is, for a message that names it: "a FIFO", "a folder", "a device", ...
// Empty for a regular file. `mode` is a stat mode.
std::string kindOfNonFile(unsigned mode);

// Opens `path` with `flags` (O_RDONLY or O_RDWR; O_CLOEXEC is added) without blocking, and
// keeps it open only when it is a regular file. -1 otherwise, with `problem` the end of a
// sentence that starts with the path ("is a FIFO, not a file", or the system's reason) and
// errno that of the failure (ENOENT when nothing bears the name; EINVAL for a non-file).
int openRegularFile(const std::string& path, int flags, std::string& problem);
