// ZOVI.DAT: the speed setting and the eight-place high-score table, one 266-byte record in the
// save folder (the current folder unless the backend chose another).
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct ZoviFile {
    int8_t speed;
    uint8_t reserved1[45];
    char names[8][20];       // NUL-terminated when shorter than 20 bytes
    uint8_t reserved2[12];
    uint32_t scores[8];      // little-endian
    uint8_t reserved3[16];
};
#pragma pack(pop)
static_assert(sizeof(ZoviFile) == 266);

constexpr const char* kZoviFileName = "ZOVI.DAT";
// A new table is written here and renamed over ZOVI.DAT once complete.
constexpr const char* kZoviTempName = "ZOVI.TMP";

void loadSettings();                      // gameSpeed from the file, recreating it if missing
void saveSpeed();                         // gameSpeed to byte 0, the rest unchanged
void readZoviFile(ZoviFile* record);      // a missing file is fatal
void writeZoviFile(const ZoviFile* record);
