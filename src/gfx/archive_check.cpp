// The start-up check of images.dat's index against the file itself. A file cut short or
// overwritten would otherwise load picture after picture of garbage, each load failing quietly
// as the loader's rules allow; checked once here, the player is told at once instead. The loads
// themselves keep their own rules for whatever this check lets through.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "common/screen_layout.h"
#include "gfx/picture.h"

namespace {

constexpr long kIndexBytes = 300;
constexpr long kColourBytes = 768;
constexpr long kHeaderBytes = 128;
// The shortest stream of 64,001 pixels: runs of 63, two bytes each.
constexpr long kShortestStream = (kPicturePixelBytes + 62) / 63 * 2;
constexpr long kShortestEntry = kColourBytes + kHeaderBytes + kShortestStream;

}  // namespace

int32_t archiveIndexPosition(const uint8_t* index, int n) {
    const uint8_t* p = index + 4 * n;
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) |
                                (static_cast<uint32_t>(p[3]) << 24));
}

std::string archiveIndexDamage(std::FILE* archive) {
    uint8_t index[kIndexBytes];
    if (std::fseek(archive, 0, SEEK_SET) != 0 ||
        std::fread(index, 1, sizeof index, archive) != sizeof index)
        return "its index cannot be read";
    if (std::fseek(archive, 0, SEEK_END) != 0) return "its length cannot be told";
    long fileBytes = std::ftell(archive);
    if (fileBytes < 0) return "its length cannot be told";

    // Only the pictures the game shows: the slots after them are unused and may hold anything.
    long starts[kPictureCount];
    for (int n = 0; n < kPictureCount; ++n) starts[n] = archiveIndexPosition(index, n);
    for (int n = 0; n < kPictureCount; ++n) {
        const std::string picture = "picture " + std::to_string(n);
        long start = starts[n];
        if (start < kIndexBytes) return picture + " starts inside the index";
        if (start >= fileBytes) return picture + " starts past the end of the file";
        // Entries that share a start are one entry; the next one that starts later bounds it.
        long end = fileBytes;
        for (long other : starts)
            if (other > start) end = std::min(end, other);
        if (end - start < kShortestEntry)
            return picture + (end == fileBytes ? " runs past the end of the file"
                                               : " overlaps the next entry");
    }
    return "";
}
