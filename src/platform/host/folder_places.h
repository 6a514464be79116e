// What choosing the game's folders (file_folders.cpp) asks of the host: where things are on
// this machine and what the player may do there. folder_places.cpp answers on Linux and other
// POSIX hosts, folder_places_windows.cpp on Windows.
#pragma once

#include <string>

// Whether the two paths name the same folder ("" is the current folder).
bool hostSameFolder(const std::string& a, const std::string& b);
// Whether the player may write to the existing file.
bool hostMayWriteFile(const std::string& path);
// Whether the player may make new files in the folder ("" is the current folder).
bool hostMayMakeFilesIn(const std::string& folder);
