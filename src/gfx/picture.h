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

// Whether images.dat is there to be read and at least as long as its index, and whether that
// index is sound (archiveIndexDamage). When it is not, `problem` is the line the player is
// shown: what is wrong and the folders looked in (or the one it was found in).
bool pictureArchiveReady(std::string& problem);
// What is wrong with the index of an archive open in `archive`, or "" when every picture the
// game shows starts after the index and has room for at least the smallest whole entry before
// the next entry or the end of the file. The file's position is left anywhere.
std::string archiveIndexDamage(std::FILE* archive);
// Entry n's position in the archive's 300-byte index (a signed 32-bit little-endian number).
int32_t archiveIndexPosition(const uint8_t* index, int n);

int16_t createPictureBuffer(Picture* target);  // 1, or 0 when no memory is left
void freePictureBuffer(Picture* target);
void showPicture(const Picture* source);       // first 64,000 pixels to the screen
int16_t loadPicture(Picture* target, int16_t n, int16_t setDac);
int16_t loadPcxFile(Picture* target, const char* fileName, int16_t setDac);
