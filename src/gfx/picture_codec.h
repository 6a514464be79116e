// The picture file formats on the writing side, and strict readers for the tools: the
// run-length pixel stream, the archive images.dat and stand-alone 320 x 200 256-colour PCX
// files. No game state is touched here; the game's own loaders are in picture.cpp.
//
// Error texts say what is wrong without naming the file ("not 320 x 200"); callers put the file
// name in front. Every file is written to "<path>.part" beside the target and renamed over it
// only when complete, so a failed write leaves nothing half-written behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kArchiveIndexBytes = 75 * 4;       // 75 signed 32-bit little-endian positions
constexpr int kArchiveSlots = 75;
constexpr int kColourTableBytes = 768;           // 256 x (red, green, blue)
constexpr int kPictureHeaderBytes = 128;
constexpr size_t kEntryPixelCount = 64001;       // 320 x 200 and the spare byte
constexpr size_t kPcxPixelCount = 64000;
constexpr uint8_t kPcxColourMarker = 0x0C;       // the byte before a PCX file's colour table

// One picture of the archive as it is stored. `colours` has 8 significant bits a component
// (the game shifts them down to the DAC's 6). The spare 64,001st pixel is never shown; by
// convention it holds kPcxColourMarker, the value a PCX file yields there, so an archive built
// from PCX files and one drawn directly come out the same.
struct ArchiveEntry {
    uint8_t colours[kColourTableBytes];
    uint8_t header[kPictureHeaderBytes];
    uint8_t pixels[kEntryPixelCount];
};

// Codes `count` pixels as one run-length sequence, without regard to rows: a value below 192
// stands alone unless it starts a run of three or more; a value of 192 or more is always a
// run (at least 193, value); runs hold at most 63 pixels.
std::vector<uint8_t> encodePixelStream(const uint8_t* pixels, size_t count);

// Decodes from `data` until at least `count` pixels are made, storing no more than `count`
// (a run that goes past the end is cut off there). Returns the pixels made (count, or fewer
// when the data ran out first) and sets `consumed` to the bytes of `data` used.
size_t decodePixelStream(const uint8_t* data, size_t size, uint8_t* pixels, size_t count,
                         size_t* consumed);

// A PCX header for 320 x 200 pixels, 8 bits, one plane, 320 bytes a line, run-length coded,
// with a 256-colour table at the end; the header every archive entry carries.
void makePictureHeader(uint8_t header[kPictureHeaderBytes]);
// Whether a header describes exactly that form; on false `error` (if given) says why.
bool isPictureHeader(const uint8_t header[kPictureHeaderBytes], std::string* error);

// Writes an archive of 1 to 75 entries: the index, then the entries in index order, each its
// colour table, header and the coded 64,001 pixels. Slots without an entry hold the position
// of entry 0, so a stray number still loads a whole, sound picture rather than decoding the
// index or whatever lies at some other position.
bool writeArchive(const char* path, const ArchiveEntry* entries, int count, std::string* error);

// An archive read back strictly, for the tools: every position inside the file, every stream
// complete. `count` is the number of entries: slot 0 and every slot up to the last one whose
// position differs from slot 0's (the trailing slots that repeat entry 0 are unused).
struct ArchiveListing {
    int32_t positions[kArchiveSlots];
    int count;
    std::vector<ArchiveEntry> entries;  // `count` of them
    std::vector<size_t> streamBytes;    // bytes of each entry's coded pixels
};
bool readArchive(const char* path, ArchiveListing* listing, std::string* error);

// Writes a 320 x 200 8-bit PCX file: `header` (or makePictureHeader's when null; it must pass
// isPictureHeader), each line run-length coded on its own, then 0x0C and the 768 colour bytes
// (8 significant bits).
bool writePcx(const char* path, const uint8_t* pixels, const uint8_t* colours8,
              std::string* error, const uint8_t* header = nullptr);

// Reads a 320 x 200 8-bit one-plane PCX file strictly: the header must pass isPictureHeader,
// the lines must decode to exactly 64,000 pixels, and the file must end in 0x0C and 768
// colour bytes. Fills `pixels` (64,000), `colours8` (768, as stored) and `header` (128).
bool readPcx(const char* path, uint8_t* pixels, uint8_t* colours8, uint8_t* header,
             std::string* error);
