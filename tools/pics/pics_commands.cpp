#include "pics_commands.h"

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "gfx/picture_codec.h"
#include "platform/host/host_paths.h"
#include "platform/host/png_file.h"

namespace fs = std::filesystem;

namespace {

std::string twoDigits(int n) {
    char name[8];
    std::snprintf(name, sizeof name, "%02d", n);
    return name;
}

std::string inFolder(const char* folder, const std::string& name) {
    return utf8FromPath(pathFromUtf8(folder) / name);
}

int distinctColours(const uint8_t* pixels) {
    bool seen[256] = {};
    int count = 0;
    for (size_t i = 0; i < kPcxPixelCount; ++i) {
        if (!seen[pixels[i]]) {
            seen[pixels[i]] = true;
            ++count;
        }
    }
    return count;
}

bool loadListing(const char* archivePath, ArchiveListing* listing, FILE* err) {
    std::string error;
    if (readArchive(archivePath, listing, &error)) return true;
    std::fprintf(err, "%s: %s\n", archivePath, error.c_str());
    return false;
}

// "00.pcx" ... "74.pcx" (either case of the extension) give their number; anything else -1.
int pictureNumber(const fs::path& file) {
    std::string name = utf8FromPath(file.filename());
    if (name.size() != 6 || name[0] < '0' || name[0] > '9' || name[1] < '0' || name[1] > '9')
        return -1;
    std::string extension = name.substr(2);
    for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (extension != ".pcx") return -1;
    return (name[0] - '0') * 10 + (name[1] - '0');
}

}  // namespace

int listArchive(const char* archivePath, FILE* out, FILE* err) {
    ArchiveListing listing;
    if (!loadListing(archivePath, &listing, err)) return 1;
    std::fprintf(out, "entry  position  stream bytes  colours used\n");
    for (int n = 0; n < listing.count; ++n) {
        const ArchiveEntry& entry = listing.entries[static_cast<size_t>(n)];
        std::fprintf(out, "%5d  %8d  %12zu  %12d\n", n, listing.positions[n],
                     listing.streamBytes[static_cast<size_t>(n)], distinctColours(entry.pixels));
    }
    if (listing.count < kArchiveSlots)
        std::fprintf(out, "slots %d ... %d unused (they point at entry 0)\n", listing.count,
                     kArchiveSlots - 1);
    return 0;
}

int exportArchive(const char* archivePath, const char* folder, FILE* out, FILE* err) {
    ArchiveListing listing;
    if (!loadListing(archivePath, &listing, err)) return 1;
    std::error_code made;
    fs::create_directories(pathFromUtf8(folder), made);
    if (made) {
        std::fprintf(err, "%s: cannot make the folder: %s\n", folder, made.message().c_str());
        return 1;
    }
    for (int n = 0; n < listing.count; ++n) {
        const ArchiveEntry& entry = listing.entries[static_cast<size_t>(n)];
        std::string pcxPath = inFolder(folder, twoDigits(n) + ".pcx");
        std::string pngPath = inFolder(folder, twoDigits(n) + ".png");
        // An entry's own header goes with it when it is a proper one, so the archive comes
        // back byte for byte from the exported files.
        bool ownHeader = isPictureHeader(entry.header, nullptr);
        std::string error;
        if (!writePcx(pcxPath.c_str(), entry.pixels, entry.colours, &error,
                      ownHeader ? entry.header : nullptr)) {
            std::fprintf(err, "%s: %s\n", pcxPath.c_str(), error.c_str());
            return 1;
        }
        uint8_t dacColours[kColourTableBytes];
        for (int i = 0; i < kColourTableBytes; ++i)
            dacColours[i] = static_cast<uint8_t>(entry.colours[i] >> 2);
        if (!writePng(pngPath.c_str(), entry.pixels, 320, 200, dacColours)) {
            std::fprintf(err, "%s: cannot write the file\n", pngPath.c_str());
            return 1;
        }
        if (!ownHeader)
            std::fprintf(out, "entry %d: header is not a 320 x 200 PCX header; a standard one "
                              "was written instead\n", n);
        if (entry.pixels[kEntryPixelCount - 1] != kPcxColourMarker)
            std::fprintf(out, "entry %d: spare byte %d is not kept (a PCX file gives 12)\n", n,
                         entry.pixels[kEntryPixelCount - 1]);
    }
    std::fprintf(out, "%d pictures written to %s\n", listing.count, folder);
    return 0;
}

int buildArchive(const char* folder, const char* archivePath, FILE* out, FILE* err) {
    std::error_code failed;
    std::set<int> numbers;
    for (const fs::directory_entry& file : fs::directory_iterator(pathFromUtf8(folder), failed)) {
        int n = pictureNumber(file.path());
        if (n >= 0) numbers.insert(n);
    }
    if (failed) {
        std::fprintf(err, "%s: cannot read the folder: %s\n", folder, failed.message().c_str());
        return 1;
    }
    if (numbers.empty() || *numbers.begin() != 0) {
        std::fprintf(err, "%s: missing (pictures are 00.pcx, 01.pcx, ...)\n",
                     inFolder(folder, "00.pcx").c_str());
        return 1;
    }
    int last = *numbers.rbegin();
    if (last >= kArchiveSlots) {
        std::fprintf(err, "%s: an archive holds at most 75 pictures, 00.pcx ... 74.pcx\n",
                     inFolder(folder, twoDigits(last) + ".pcx").c_str());
        return 1;
    }
    for (int n = 0; n <= last; ++n) {
        if (numbers.count(n) == 0) {
            std::fprintf(err, "%s: missing (pictures are numbered without gaps up to %02d)\n",
                         inFolder(folder, twoDigits(n) + ".pcx").c_str(), last);
            return 1;
        }
    }

    std::vector<ArchiveEntry> entries(static_cast<size_t>(last) + 1);
    for (int n = 0; n <= last; ++n) {
        ArchiveEntry& entry = entries[static_cast<size_t>(n)];
        std::string path = inFolder(folder, twoDigits(n) + ".pcx");
        std::string error;
        if (!readPcx(path.c_str(), entry.pixels, entry.colours, entry.header, &error)) {
            std::fprintf(err, "%s: %s\n", path.c_str(), error.c_str());
            return 1;
        }
        // What the game's PCX loader finds there, so a built archive matches a drawn one.
        entry.pixels[kEntryPixelCount - 1] = kPcxColourMarker;
    }
    std::string error;
    if (!writeArchive(archivePath, entries.data(), last + 1, &error)) {
        std::fprintf(err, "%s: %s\n", archivePath, error.c_str());
        return 1;
    }
    std::fprintf(out, "%d pictures written to %s\n", last + 1, archivePath);
    return 0;
}
