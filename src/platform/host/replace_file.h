// A file's whole contents replaced in one step: the bytes go to a temporary file of a unique
// name beside it, reach the disk, and only then take the file's place, so a crash, a kill or a
// full disk leaves either the old file or the new one, never half of either, and nothing else
// behind. For files that one copy of the game writes at a time (the window's settings, the
// kept replays' index under its own lock); the saves have their lock too (save_write.cpp).
// The same on every host, on the host's steps in save_replace.h.
#pragma once

#include <cstddef>
#include <string>

// False with the reason in `why`.
bool hostReplaceFile(const std::string& path, const void* bytes, size_t count, std::string& why);
