// ZOVI.DAT as bytes on disk, for the tests of reading and saving it: files written and read
// behind the game's back, records whose every byte shows when moved, and what else is left in
// a save folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/zovi_file.h"

std::vector<uint8_t> readBytes(const std::filesystem::path& path);
void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// 266 bytes that are all different from their neighbours, so any byte moved or lost shows.
std::vector<uint8_t> patternedRecord(uint8_t speed);
ZoviFile recordOf(const std::vector<uint8_t>& bytes);

// The whole table replaced by `record`, as a change the game makes under the lock.
void writeZoviFile(const ZoviFile* record);

// What is in the folder besides `keep` and the lock file that stays beside a Windows save:
// temporaries left behind, for one.
std::vector<std::string> othersIn(const std::filesystem::path& folder, const std::string& keep);
// The same for ZOVI.DAT in the current folder.
std::vector<std::string> leftovers();
