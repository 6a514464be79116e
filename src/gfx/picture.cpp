// Loading the pictures of images.dat and stand-alone PCX files into a Picture.
//
// Damaged files: the pixel block is written straight from the file, so a load cannot simply be
// undone. The rule is therefore: nothing changes until the first part (the archive's colour
// table, the PCX file's header) has been read whole; after that the load goes through, and
// whatever the file does not hold (a header cut short, pixels after a stream that ends early,
// a missing PCX colour table) is set to 0, so the Picture always holds a defined picture. Such
// a load returns 0, and an archive entry loaded so still counts as the picture last loaded.
// The DAC only ever receives a whole colour table, and from a PCX file only when the pixels
// before it were whole too: in a file cut short its last 768 bytes are pixels, not colours. A
// run that would carry past the 64,001st pixel is cut off at the end of the block; that is not
// damage, the stream has simply said all it needs to.
#include "gfx/picture.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "gfx/surface.h"
#include "platform/machine/platform.h"

Picture picture{};
int16_t lastLoadedPicture = -1;

namespace {

constexpr const char* kArchiveName = "images.dat";
constexpr int kIndexBytes = 300;
constexpr int kIndexSlots = 75;
constexpr int kHeaderBytes = 128;
constexpr int kPaletteBytes = 768;
constexpr int kRunFlag = 192;

// Closes the file however the load ends. Something that only bears the name (a FIFO, a device,
// a folder) is never opened: `missing` and `problem` say what there is instead.
struct OpenFile {
    bool missing = false;
    std::string problem;
    FILE* file;  // after the two it fills in
    explicit OpenFile(const std::string& name)
        : file(platformOpenForReading(name, missing, problem)) {}
    ~OpenFile() {
        if (file != nullptr) std::fclose(file);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
};

// Reads `count` bytes one at a time; what the file does not hold is set to 0. True when all
// were there.
bool readBytes(FILE* file, uint8_t* into, int count) {
    for (int i = 0; i < count; ++i) {
        int c = std::getc(file);
        if (c == EOF) {
            std::memset(into + i, 0, static_cast<size_t>(count - i));
            return false;
        }
        into[i] = static_cast<uint8_t>(c);
    }
    return true;
}

// Colours are stored with 8 significant bits; the DAC takes 6.
void storeColours(uint8_t* palette, const uint8_t* colours8) {
    for (int i = 0; i < kPaletteBytes; ++i) palette[i] = static_cast<uint8_t>(colours8[i] >> 2);
}

void writeColoursToDac(const uint8_t* palette) {
    for (int i = 0; i < 256; ++i) {
        platformDacWriteIndex(static_cast<uint8_t>(i));
        platformDacWriteData(palette[3 * i]);
        platformDacWriteData(palette[3 * i + 1]);
        platformDacWriteData(palette[3 * i + 2]);
    }
}

// The run-length stream, a byte at a time, until the count passes 64,000. Returns false when
// the file ended first; the pixels not reached are then 0.
bool decodePixels(FILE* file, uint8_t* pixels) {
    uint32_t count = 0;
    while (count <= kPicturePixelBytes - 1) {
        int b = std::getc(file);
        if (b == EOF) break;
        if (b < kRunFlag) {
            pixels[count++] = static_cast<uint8_t>(b);
            continue;
        }
        int v = std::getc(file);
        if (v == EOF) break;
        uint32_t run = static_cast<uint32_t>(b - kRunFlag);
        uint32_t room = kPicturePixelBytes - count;
        std::memset(pixels + count, v, run < room ? run : room);
        count += run;
    }
    if (count >= kPicturePixelBytes) return true;
    std::memset(pixels + count, 0, kPicturePixelBytes - count);
    return false;
}

}  // namespace

bool pictureArchiveReady(std::string& problem) {
    const std::string lookedIn = "; looked in " + platformDataFoldersTried() + "\n";
    OpenFile archive(platformDataPath(kArchiveName));
    if (archive.file == nullptr) {
        const std::string name = kArchiveName;
        if (archive.missing) problem = "Cannot find " + name + lookedIn;
        else if (archive.problem.rfind("is ", 0) == 0)
            problem = name + " " + archive.problem + lookedIn;
        else problem = "Cannot read " + name + " (" + archive.problem + ")" + lookedIn;
        return false;
    }
    uint8_t index[kIndexBytes];
    if (std::fread(index, 1, kIndexBytes, archive.file) != kIndexBytes) {
        problem = std::string(kArchiveName) + " is not a picture archive (shorter than its " +
                  std::to_string(kIndexBytes) + "-byte index)" + lookedIn;
        return false;
    }
    std::string damage = archiveDamage(archive.file);
    if (!damage.empty()) {
        problem = std::string(kArchiveName) + " is damaged (" + damage + "); found in " +
                  platformDataFolder() + "\n";
        return false;
    }
    return true;
}

int16_t createPictureBuffer(Picture* target) {
    target->pixels = static_cast<uint8_t*>(platformFarAlloc(kPicturePixelBytes));
    return target->pixels != nullptr ? 1 : 0;
}

// The pointer is left as it was: nothing loads into or shows a picture after it is freed.
void freePictureBuffer(Picture* target) {
    if (target->pixels != nullptr) platformFarFree(target->pixels);
}

void showPicture(const Picture* source) {
    if (source->pixels != nullptr) farCopy(screen, source->pixels, kScreenBytes);
}

int16_t loadPicture(Picture* target, int16_t n, int16_t setDac) {
    if (target == nullptr || target->pixels == nullptr) return 0;
    if (n < 0 || n >= kIndexSlots) return 0;
    OpenFile archive(platformDataPath(kArchiveName));
    if (archive.file == nullptr) return 0;

    uint8_t index[kIndexBytes];
    if (std::fread(index, 1, kIndexBytes, archive.file) != kIndexBytes) return 0;
    int32_t position = archiveIndexPosition(index, n);
    if (position < 0 || std::fseek(archive.file, position, SEEK_SET) != 0) return 0;

    // A position past the end of the file shows here as a colour table that is not there.
    uint8_t colours8[kPaletteBytes];
    if (!readBytes(archive.file, colours8, kPaletteBytes)) return 0;
    storeColours(target->palette, colours8);
    // The colours go in before the pixels are read, so the picture appears in them.
    if (setDac != 0) writeColoursToDac(target->palette);

    bool whole = readBytes(archive.file, target->header, kHeaderBytes);
    if (whole) {
        whole = decodePixels(archive.file, target->pixels);
    } else {
        std::memset(target->pixels, 0, kPicturePixelBytes);
    }
    // From here the Picture holds entry n, damaged or not.
    lastLoadedPicture = n;
    return whole ? 1 : 0;
}

int16_t loadPcxFile(Picture* target, const char* fileName, int16_t setDac) {
    if (target == nullptr || target->pixels == nullptr || fileName == nullptr) return 0;
    OpenFile pcx(fileName);
    if (pcx.file == nullptr) return 0;

    uint8_t header[kHeaderBytes];
    if (!readBytes(pcx.file, header, kHeaderBytes)) return 0;
    std::memcpy(target->header, header, kHeaderBytes);

    // The header is not consulted: the file is taken to hold 320 x 200 pixels of 8 bits in one
    // plane, 320 bytes a line, so the 64,001st value is the 12 before the colour table.
    bool whole = decodePixels(pcx.file, target->pixels);
    long pixelsEnd = std::ftell(pcx.file);

    // The colour table is the last 768 bytes, and only when they all lie after the pixels: in
    // a file cut short they are pixels.
    uint8_t colours8[kPaletteBytes];
    bool coloursWhole = whole && pixelsEnd >= 0 &&
                        std::fseek(pcx.file, -kPaletteBytes, SEEK_END) == 0 &&
                        std::ftell(pcx.file) >= pixelsEnd &&
                        readBytes(pcx.file, colours8, kPaletteBytes);
    if (!coloursWhole) std::memset(colours8, 0, kPaletteBytes);
    storeColours(target->palette, colours8);
    if (whole && coloursWhole && setDac != 0) writeColoursToDac(target->palette);
    return whole && coloursWhole ? 1 : 0;
}
