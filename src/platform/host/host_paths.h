// Paths as the game keeps them: UTF-8 text, whatever the host. On Linux that is what the system
// takes; on Windows every file call goes through the wide (UTF-16) functions, so that a folder
// named in any script, such as a player's profile, works as it is.
//
// host_paths.cpp is the version for Linux and other POSIX hosts, host_paths_windows.cpp the
// one for Windows; the build picks one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

// The same file as a path of the standard library, and back.
std::filesystem::path pathFromUtf8(const std::string& utf8);
std::string utf8FromPath(const std::filesystem::path& path);

// Opening, renaming and removing files by UTF-8 paths are platform.h's platformOpenFile,
// platformRenameFile and platformRemoveFile, defined beside these.

// Whether the path names a folder, a plain file, or anything at all.
bool hostIsFolder(const std::string& path);
bool hostIsFile(const std::string& path);
bool hostExists(const std::string& path);

// Creates `path` as a new file and opens it for writing, never opening anything that bears the
// name already (a file, a link, a FIFO): then null with `taken` set. Null with the reason in
// `why` when it cannot be made. Two copies of the game that pick one name at once never share
// the file: one of them is told it is taken.
std::FILE* hostCreateNewFile(const std::string& path, bool& taken, std::string& why);

// Cuts the open file back to its first `length` bytes (a write that failed half way is taken
// back); false when it cannot be, or the file is not a plain one.
bool hostCutFile(std::FILE* file, uint64_t length);

// Whether `path` is a folder of this player's own (not a link to one, not another user's).
bool hostOwnFolder(const std::string& path);

// Makes the folder and every missing parent: only the player may look into new ones when
// `privateToPlayer` (where the host has such a rule). False with the reason in `why`.
bool hostMakeFolders(const std::string& folder, bool privateToPlayer, std::string& why);

// The program's arguments as UTF-8. On Windows they are read anew from the wide command line
// (main's own are in the ANSI code page, which cannot spell most names); elsewhere they stay
// as they are. The window program's arguments come through SDL's WinMain as UTF-8 already.
void hostUtf8Arguments(int& argc, char**& argv);

// The environment variable as UTF-8, "" when unset.
std::string hostEnvironment(const char* name);
