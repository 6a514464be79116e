// The start-up check of images.dat: every picture the game shows is decoded once, whole, before
// anything else runs. A file cut short, an index with a wrong or swapped position, or bytes
// overwritten inside a picture would otherwise load as garbage, each load going through quietly
// as the loader's rules allow; checked here, the player is told at once instead. The loads
// themselves keep their own rules for whatever changes after this check.
//
// What a sound archive is, as the game's builder and picture tool write it:
// - the 21 pictures stand in the file in the order of the index, each starting after the
//   index and after the one before it (a picture may also share an earlier picture's entry);
//   that order is the only thing that tells two swapped positions from a sound index;
// - each picture's slot runs from its position to the next position of any index entry, or to
//   the end of the file, and holds exactly its colour table, its header and its pixels: a
//   stream that makes 320 x 200 pixels and the one spare pixel every load fills after them,
//   64,001 in all, the last token ending on the 64,001st pixel and on the last byte of the slot.
//   (Exactly 64,000 would not do: the load takes a 64,001st pixel whatever the stream says, and
//   would read it from the next entry's colours.) Bytes left over in a slot are where a damaged
//   stream shows: a run of 0xFF bytes makes 63 pixels out of every two.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/screen_layout.h"
#include "gfx/picture.h"

namespace {

constexpr long kIndexBytes = 300;
constexpr long kColourBytes = 768;
constexpr long kHeaderBytes = 128;
constexpr int kRunStart = 192;
// Far more than 75 pictures can take, each pixel coded as a run of one (two bytes): a file
// longer than this is not read at all.
constexpr long kLongestArchive = 16L << 20;

std::string withThousands(uint64_t value) {
    const std::string digits = std::to_string(value);
    std::string text;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

// What ends a slot, for the message: the end of the file or the entry that starts there.
std::string slotEndName(const uint8_t* index, long end, long fileBytes) {
    if (end >= fileBytes) return "the end of the file";
    for (int n = 0; n < kArchiveIndexEntries; ++n)
        if (archiveIndexPosition(index, n) == end)
            return (n < kPictureCount ? "the start of picture " : "the start of index entry ") +
                   std::to_string(n);
    return "the next entry";
}

// The end of the slot that starts at `start`: the nearest later position of any index entry
// inside the file (unused entries may hold anything; only those that point into it count).
long slotEnd(const uint8_t* index, long start, long fileBytes) {
    long end = fileBytes;
    for (int n = 0; n < kArchiveIndexEntries; ++n) {
        long other = archiveIndexPosition(index, n);
        if (other > start && other < end) end = other;
    }
    return end;
}

// What is wrong with the picture whose slot is [start, end), to follow "picture N's", or "".
std::string slotDamage(const uint8_t* bytes, long start, long end, const std::string& endName) {
    const uint8_t* at = bytes + start;
    const uint8_t* stop = bytes + end;
    if (end - start < kColourBytes) return "colour table is cut short by " + endName;
    if (end - start < kColourBytes + kHeaderBytes) return "header is cut short by " + endName;
    at += kColourBytes + kHeaderBytes;
    uint64_t pixels = 0;
    while (pixels < kPicturePixelBytes && at < stop) {
        int b = *at++;
        if (b < kRunStart) {
            ++pixels;
        } else if (at < stop) {
            ++at;
            pixels += static_cast<uint64_t>(b - kRunStart);
        } else {
            break;  // a run without its value
        }
    }
    if (pixels < kPicturePixelBytes)
        return "pixels are cut short by " + endName + ": " + withThousands(pixels) + " of " +
               withThousands(kPicturePixelBytes);
    if (pixels > kPicturePixelBytes)
        return "pixels run " + withThousands(pixels - kPicturePixelBytes) + " past " +
               withThousands(kPicturePixelBytes) + " (320 x 200 and the spare one)";
    if (at < stop) {
        auto left = static_cast<uint64_t>(stop - at);
        return "pixels end " + withThousands(left) + (left == 1 ? " byte" : " bytes") +
               " before " + endName;
    }
    return "";
}

}  // namespace

int32_t archiveIndexPosition(const uint8_t* index, int n) {
    const uint8_t* p = index + 4 * n;
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) |
                                (static_cast<uint32_t>(p[3]) << 24));
}

std::string archiveDamage(const uint8_t* bytes, long fileBytes) {
    if (fileBytes < kIndexBytes) return "it is shorter than its index";
    const uint8_t* index = bytes;
    auto name = [](int n) { return "picture " + std::to_string(n); };
    // Where each picture starts, then their order, then each slot: what went wrong first is
    // named, not what it did to a picture after it.
    for (int n = 0; n < kPictureCount; ++n) {
        long start = archiveIndexPosition(index, n);
        if (start < kIndexBytes) return name(n) + " starts inside the index";
        if (start >= fileBytes) return name(n) + " starts past the end of the file";
    }
    bool shared[kPictureCount] = {};
    long furthest = 0;
    int furthestPicture = 0;
    for (int n = 0; n < kPictureCount; ++n) {
        long start = archiveIndexPosition(index, n);
        for (int earlier = 0; earlier < n; ++earlier)
            shared[n] = shared[n] || archiveIndexPosition(index, earlier) == start;
        if (shared[n]) continue;  // checked with the picture it shares
        if (start < furthest)
            return name(n) + " starts before " + name(furthestPicture) +
                   ", out of the index's order";
        furthest = start;
        furthestPicture = n;
    }
    for (int n = 0; n < kPictureCount; ++n) {
        if (shared[n]) continue;
        long start = archiveIndexPosition(index, n);
        long end = slotEnd(index, start, fileBytes);
        std::string damage = slotDamage(bytes, start, end, slotEndName(index, end, fileBytes));
        if (!damage.empty()) return name(n) + "'s " + damage;
    }
    return "";
}

std::string archiveDamage(std::FILE* archive) {
    if (std::fseek(archive, 0, SEEK_END) != 0) return "its length cannot be told";
    long fileBytes = std::ftell(archive);
    if (fileBytes < 0) return "its length cannot be told";
    if (fileBytes > kLongestArchive)
        return "it is " + withThousands(static_cast<uint64_t>(fileBytes)) +
               " bytes, more than any archive of 75 pictures";
    std::vector<uint8_t> bytes(static_cast<size_t>(fileBytes));
    if (std::fseek(archive, 0, SEEK_SET) != 0 ||
        std::fread(bytes.data(), 1, bytes.size(), archive) != bytes.size())
        return "it cannot be read to its end";
    return archiveDamage(bytes.data(), fileBytes);
}
