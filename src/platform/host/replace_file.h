// A file's whole contents replaced in one step: the bytes go to a temporary file of a unique
// name beside it, reach the disk, and only then take the file's place, so a crash, a kill or a
// full disk leaves either the old file or the new one, never half of either, and nothing else
// behind. replace_file.cpp is the version for Linux and other POSIX hosts,
// replace_file_windows.cpp the one for Windows.
#pragma once

#include <cstddef>
#include <string>

// `temporaryName` starts the temporary's name. False with the reason in `why`;
// `noTemporary` (where given) tells that the folder took no new file at all.
bool hostReplaceFile(const std::string& path, const std::string& temporaryName,
                     const void* bytes, size_t count, std::string& why,
                     bool* noTemporary = nullptr);
