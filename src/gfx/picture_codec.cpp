/*
 * Turns 320 x 200 pictures into bytes and back, for the archive and for PCX files. Writers build
 * the complete file in memory from a colour table, a header and the output of encodePixelStream,
 * then hand it to writeWholeFile. Readers load the complete file with readWholeFile, check sizes
 * and positions before touching the bytes, and pass the pixel part to decodePixelStream. The
 * functions share no state: a failure comes back as false, with its reason in the caller's error
 * string.
 */
#include "gfx/picture_codec.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/machine/platform.h"

namespace {

// The count sits in the six bits below the flag, so 192 + 63 = 255 is the largest run byte.
constexpr int kRunLimit = 63;
constexpr uint8_t kRunFlag = 192;
constexpr int kWidth = 320;
constexpr int kHeight = 200;

// A null `error` is allowed and drops the text. It returns nothing, which is why callers write
// `return setError(...), false` to report and fail in one statement.
void setError(std::string* error, std::string text) {
    if (error != nullptr) *error = std::move(text);
}

uint16_t readLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void writeLe16(uint8_t* p, uint16_t value) {
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}
// Each byte is widened to unsigned before its shift: a top byte of 128 or more moved up 24 places
// would not fit a signed int. The sign appears only in the final cast.
int32_t readLe32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) |
                                (static_cast<uint32_t>(p[3]) << 24));
}
void writeLe32(uint8_t* p, int32_t value) {
    auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(bits >> (8 * i));
}

// Reads errno, so it has to run before another library call can change it.
std::string systemError(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// The whole file goes to "<path>.part" first and replaces `path` only once it is complete.
bool writeWholeFile(const char* path, const std::vector<uint8_t>& bytes, std::string* error) {
    std::string temporary = std::string(path) + ".part";
    std::string problem;
    FILE* file = platformOpenForWriting(temporary, problem);
    if (file == nullptr) {
        // A problem that starts with "is " is worded to follow a file name. The name given here is
        // the temporary one, since that is the file that failed, not the target the caller knows.
        setError(error, problem.rfind("is ", 0) == 0 ? "'" + temporary + "' " + problem
                                                     : "cannot create file: " + problem);
        return false;
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (!written) setError(error, systemError("cannot write file"));
    // Closing flushes what stdio still buffers, so a write can fail as late as here. The close
    // stands first in the condition because it must happen even after a failed write; `written`
    // then keeps the earlier error from being replaced.
    if (std::fclose(file) != 0 && written) {
        written = false;
        setError(error, systemError("cannot write file"));
    }
    // The rename comes after the close, when the contents are out of the buffer. Until then an
    // existing file at `path` has not been touched.
    if (written && !platformRenameFile(temporary, path)) {
        written = false;
        setError(error, systemError("cannot rename the finished file into place"));
    }
    if (!written) platformRemoveFile(temporary);
    return written;
}

bool readWholeFile(const char* path, std::vector<uint8_t>* bytes, std::string* error) {
    bool missing = false;
    std::string problem;
    FILE* file = platformOpenForReading(path, missing, problem);
    if (file == nullptr) {
        // Unlike in writeWholeFile, no name is added to an "is " problem: the file is the caller's
        // own, and the caller puts its name in front.
        setError(error, problem.rfind("is ", 0) == 0 ? problem : "cannot open file: " + problem);
        return false;
    }
    bytes->clear();
    uint8_t block[16384];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0)
        bytes->insert(bytes->end(), block, block + got);
    // fread gives 0 both at the end of the file and on an error; only ferror tells them apart. The
    // message is made before fclose, which could change errno.
    bool ok = std::ferror(file) == 0;
    if (!ok) setError(error, systemError("cannot read file"));
    std::fclose(file);
    return ok;
}

}  // namespace

std::vector<uint8_t> encodePixelStream(const uint8_t* pixels, size_t count) {
    std::vector<uint8_t> stream;
    // Only a starting size. Scattered values of 192 or more take two bytes each, and the vector
    // then grows past it.
    stream.reserve(count + count / 8);
    size_t i = 0;
    while (i < count) {
        uint8_t value = pixels[i];
        size_t run = 1;
        while (i + run < count && run < kRunLimit && pixels[i + run] == value) ++run;
        // A pair costs two bytes either way; singles stay singles so the stream reads plainly.
        if (value < kRunFlag && run < 3) {
            for (size_t k = 0; k < run; ++k) stream.push_back(value);
        } else {
            // Three pixels of 5 become 195, 5, and a single 200 becomes 193, 200, because a bare
            // 200 would be read as a run flag. A hundred zeros split at the limit into 255, 0 and
            // 229, 0 (63 + 37).
            stream.push_back(static_cast<uint8_t>(kRunFlag + run));
            stream.push_back(value);
        }
        i += run;
    }
    return stream;
}

// Each pass uses at least one byte, so the loop ends on any input. It stops as soon as `count` is
// reached and leaves later bytes unread, which is how a caller learns from `consumed` where the
// stream ended.
size_t decodePixelStream(const uint8_t* data, size_t size, uint8_t* pixels, size_t count,
                         size_t* consumed) {
    size_t made = 0;
    size_t at = 0;
    while (made < count && at < size) {
        uint8_t b = data[at++];
        if (b < kRunFlag) {
            pixels[made++] = b;
            continue;
        }
        if (at >= size) break;  // a run flag with no value after it makes nothing
        uint8_t v = data[at++];
        // A flag byte of exactly 192 gives a run of 0: two bytes are used and no pixel is made.
        size_t run = static_cast<size_t>(b - kRunFlag);
        // Compared with the room left, so the memset stays inside `pixels`. The cut is silent:
        // `made` equals `count` whether or not the run was longer, and readPcx needs its second
        // pass for that reason.
        if (run > count - made) run = count - made;
        std::memset(pixels + made, v, run);
        made += run;
    }
    if (consumed != nullptr) *consumed = at;
    return made;
}

void makePictureHeader(uint8_t header[kPictureHeaderBytes]) {
    // Fields not set below stay 0.
    std::memset(header, 0, kPictureHeaderBytes);
    header[0] = 0x0A;  // PCX
    header[1] = 5;     // the version that carries a 256-colour table
    header[2] = 1;     // run-length coded
    header[3] = 8;     // bits a pixel in a plane
    writeLe16(header + 4, 0);
    writeLe16(header + 6, 0);
    // The corners are inclusive, so 0 to 319 means 320 pixels; isPictureHeader adds the 1 back.
    writeLe16(header + 8, kWidth - 1);
    writeLe16(header + 10, kHeight - 1);
    writeLe16(header + 12, kWidth);   // horizontal resolution as commonly written
    writeLe16(header + 14, kHeight);  // vertical resolution
    header[65] = 1;                   // planes
    writeLe16(header + 66, kWidth);   // bytes a line
    writeLe16(header + 68, 1);        // colour table, not grey
}

// The tests run in order and the first to fail supplies the message. The size comes from the
// difference of the corners, so a window from 10 to 329 also counts as 320 wide. The resolution
// fields are not looked at.
bool isPictureHeader(const uint8_t header[kPictureHeaderBytes], std::string* error) {
    if (header[0] != 0x0A) return setError(error, "not a PCX file"), false;
    if (header[2] != 1) return setError(error, "not run-length coded"), false;
    int width = readLe16(header + 8) - readLe16(header + 4) + 1;
    int height = readLe16(header + 10) - readLe16(header + 6) + 1;
    if (width != kWidth || height != kHeight) return setError(error, "not 320 x 200"), false;
    if (header[3] != 8 || header[65] != 1)
        return setError(error, "not 256 colours (8 bits in one plane)"), false;
    if (readLe16(header + 66) != kWidth)
        return setError(error, "not 320 bytes a line"), false;
    if (header[1] != 5) return setError(error, "not PCX version 5 (no 256-colour table)"), false;
    return true;
}

bool writeArchive(const char* path, const ArchiveEntry* entries, int count, std::string* error) {
    if (count < 1 || count > kArchiveSlots) {
        setError(error, "an archive holds 1 to 75 pictures");
        return false;
    }
    // Room for the index comes first, as zeros, because a position is known only once the streams
    // before it are coded. Entry 0 therefore starts at 300.
    std::vector<uint8_t> bytes(kArchiveIndexBytes, 0);
    int32_t positions[kArchiveSlots];
    for (int n = 0; n < count; ++n) {
        // The margin covers one more entry at its largest: 768 + 128 + 2 x 64,001 = 128,898 bytes,
        // when no pixel can be packed.
        if (bytes.size() > 0x7FFFFFFFu - 200000u) {
            setError(error, "archive too large for 32-bit positions");
            return false;
        }
        positions[n] = static_cast<int32_t>(bytes.size());
        const ArchiveEntry& entry = entries[n];
        bytes.insert(bytes.end(), entry.colours, entry.colours + kColourTableBytes);
        bytes.insert(bytes.end(), entry.header, entry.header + kPictureHeaderBytes);
        std::vector<uint8_t> stream = encodePixelStream(entry.pixels, kEntryPixelCount);
        bytes.insert(bytes.end(), stream.begin(), stream.end());
    }
    for (int n = count; n < kArchiveSlots; ++n) positions[n] = positions[0];
    for (int n = 0; n < kArchiveSlots; ++n) writeLe32(bytes.data() + 4 * n, positions[n]);
    return writeWholeFile(path, bytes, error);
}

bool readArchive(const char* path, ArchiveListing* listing, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!readWholeFile(path, &bytes, error)) return false;
    if (bytes.size() < kArchiveIndexBytes) {
        setError(error, "shorter than the 300-byte index");
        return false;
    }
    // With 21 pictures, slots 21 to 74 repeat slot 0 and the last differing slot is 20, so the
    // count ends at 21. A repeat of slot 0 before a differing slot still counts as an entry.
    listing->count = 1;
    for (int n = 0; n < kArchiveSlots; ++n) {
        listing->positions[n] = readLe32(bytes.data() + 4 * n);
        if (listing->positions[n] != listing->positions[0]) listing->count = n + 1;
    }
    listing->entries.assign(static_cast<size_t>(listing->count), ArchiveEntry{});
    listing->streamBytes.assign(static_cast<size_t>(listing->count), 0);
    for (int n = 0; n < listing->count; ++n) {
        int32_t position = listing->positions[n];
        std::string which = "entry " + std::to_string(n) + ": ";
        // The sign is tested before the cast to size_t, which would turn a negative position into
        // a huge one. Passing this test also keeps `bytes.size() - start` below from wrapping
        // round.
        if (position < 0 || static_cast<size_t>(position) + kColourTableBytes +
                                    kPictureHeaderBytes > bytes.size()) {
            setError(error, which + "position " + std::to_string(position) +
                                " lies outside the file");
            return false;
        }
        const uint8_t* at = bytes.data() + position;
        ArchiveEntry& entry = listing->entries[static_cast<size_t>(n)];
        std::memcpy(entry.colours, at, kColourTableBytes);
        std::memcpy(entry.header, at + kColourTableBytes, kPictureHeaderBytes);
        size_t start = static_cast<size_t>(position) + kColourTableBytes + kPictureHeaderBytes;
        size_t consumed = 0;
        // The stream may run up to the end of the file; the next entry's position is not
        // consulted. On a failure here `listing` is left partly filled, so it is only good after
        // true.
        size_t made = decodePixelStream(bytes.data() + start, bytes.size() - start, entry.pixels,
                                        kEntryPixelCount, &consumed);
        if (made < kEntryPixelCount) {
            setError(error, which + "pixel stream ends after " + std::to_string(made) +
                                " of 64001 pixels");
            return false;
        }
        listing->streamBytes[static_cast<size_t>(n)] = consumed;
    }
    return true;
}

bool writePcx(const char* path, const uint8_t* pixels, const uint8_t* colours8,
              std::string* error, const uint8_t* header) {
    std::vector<uint8_t> bytes(kPictureHeaderBytes);
    if (header != nullptr) {
        // A header from the caller is checked before any file is created, so a refusal leaves the
        // target as it was.
        if (!isPictureHeader(header, error)) return false;
        std::memcpy(bytes.data(), header, kPictureHeaderBytes);
    } else {
        makePictureHeader(bytes.data());
    }
    // Each line is coded on its own: readers that decode line by line expect no run to cross.
    for (int y = 0; y < kHeight; ++y) {
        // Runs restart at each row: 320 equal pixels give five runs of 63 and one of 5, 12 bytes.
        std::vector<uint8_t> line = encodePixelStream(pixels + y * kWidth, kWidth);
        bytes.insert(bytes.end(), line.begin(), line.end());
    }
    bytes.push_back(kPcxColourMarker);
    bytes.insert(bytes.end(), colours8, colours8 + kColourTableBytes);
    return writeWholeFile(path, bytes, error);
}

bool readPcx(const char* path, uint8_t* pixels, uint8_t* colours8, uint8_t* header,
             std::string* error) {
    std::vector<uint8_t> bytes;
    if (!readWholeFile(path, &bytes, error)) return false;
    constexpr size_t kTail = 1 + kColourTableBytes;
    // At least 128 + 769 = 897 bytes, which keeps the subtractions for `tableStart` and
    // `available` from going below zero.
    if (bytes.size() < kPictureHeaderBytes + kTail) {
        setError(error, "too short for a PCX file");
        return false;
    }
    if (!isPictureHeader(bytes.data(), error)) return false;
    // The table is found by counting back from the end of the file, since the length of the coded
    // pixels is not stored.
    size_t tableStart = bytes.size() - kColourTableBytes;
    if (bytes[tableStart - 1] != kPcxColourMarker) {
        setError(error, "no 256-colour table at the end");
        return false;
    }
    size_t available = tableStart - 1 - kPictureHeaderBytes;
    size_t consumed = 0;
    // The extra 63 places let the second pass below finish a last run uncut: it starts at pixel
    // 63,999 at the latest.
    std::vector<uint8_t> decoded(kPcxPixelCount + kRunLimit);
    size_t made = decodePixelStream(bytes.data() + kPictureHeaderBytes, available, decoded.data(),
                                    kPcxPixelCount, &consumed);
    if (made < kPcxPixelCount) {
        setError(error, "pixel data ends after " + std::to_string(made) + " of 64000 pixels");
        return false;
    }
    // A run that carried past the last pixel would mean the lines do not add up to 320 x 200.
    size_t check = 0;
    // Decodes again just the bytes the first pass used, now with room to spare. If 63,990 pixels
    // were made and the last run is 20 long, the first pass cuts it to 10 and reports 64,000,
    // while this one gives 64,010 and the file is refused.
    size_t total = decodePixelStream(bytes.data() + kPictureHeaderBytes, consumed, decoded.data(),
                                     decoded.size(), &check);
    if (total != kPcxPixelCount) {
        setError(error, "pixel data runs past the last line");
        return false;
    }
    // The caller's three buffers are filled only after the last check, so a refused file leaves
    // them unchanged.
    std::memcpy(pixels, decoded.data(), kPcxPixelCount);
    std::memcpy(colours8, bytes.data() + tableStart, kColourTableBytes);
    std::memcpy(header, bytes.data(), kPictureHeaderBytes);
    return true;
}
