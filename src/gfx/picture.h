// Pictures: entries of the archive images.dat (or stand-alone 320 x 200 PCX files), each with
// its own colours.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

constexpr uint32_t kPicturePixelBytes = 64001;  // a surface plus one spare byte

struct Picture {
    uint8_t header[128];
    uint8_t palette[768];  // DAC form, 0 ... 63
    uint8_t* pixels;       // kPicturePixelBytes, null until createPictureBuffer
};

extern Picture picture;             // the one the game shares
// The archive entry last loaded, a damaged one too; -1 before any (for tests and the runner).
extern int16_t lastLoadedPicture;

// Whether images.dat is there to be read and at least as long as its index, and whether every
// picture the game shows is sound in it (archiveDamage). When not, `problem` is the line the
// player is shown: what is wrong and the folders looked in (or the one it was found in).
bool pictureArchiveReady(std::string& problem);
// What is wrong with an archive, or "" when each of the 21 pictures stands in the file in the
// index's order and its slot (up to the next position in the index, or the end of the file)
// holds exactly its colour table, its header and a stream of 320 x 200 pixels and the spare
// one. The words follow "images.dat is damaged (": "picture 20's pixels are cut short by the
// end of the file: 63,950 of 64,001". The file form reads it whole (its position is left
// anywhere).
std::string archiveDamage(const uint8_t* bytes, long fileBytes);
std::string archiveDamage(std::FILE* archive);
// Entry n's position in the archive's 300-byte index (a signed 32-bit little-endian number).
int32_t archiveIndexPosition(const uint8_t* index, int n);

int16_t createPictureBuffer(Picture* target);  // 1, or 0 when no memory is left
void freePictureBuffer(Picture* target);
void showPicture(const Picture* source);       // first 64,000 pixels to the screen
int16_t loadPicture(Picture* target, int16_t n, int16_t setDac);
int16_t loadPcxFile(Picture* target, const char* fileName, int16_t setDac);
