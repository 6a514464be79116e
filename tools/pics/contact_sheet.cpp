// The contact sheet: every picture of an archive on one PNG, twice its size, numbered, each
// seen through the colours the game shows it in.
#include <cstdio>
#include <string>
#include <vector>

#include "common/picture_roles.h"
#include "platform/machine/platform.h"
#include "gfx/picture_codec.h"
#include "pics_commands.h"
#include "platform/host/png_file.h"

namespace {

constexpr int kZoom = 2;
constexpr int kColumns = 3;
constexpr int kGap = 12;          // between pictures and around the sheet
constexpr int kLabelHeight = 24;  // the line above each picture
constexpr int kCellWidth = 320 * kZoom, kCellHeight = 200 * kZoom;

struct Sheet {
    int width, height;
    std::vector<uint8_t> rgb;
    void set(int x, int y, const uint8_t* colour) {
        uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        p[0] = colour[0], p[1] = colour[1], p[2] = colour[2];
    }
};

// A line of the game's own font, each font pixel 2 x 2.
void writeLabel(Sheet& sheet, int x, int y, const std::string& text, const uint8_t* colour) {
    for (size_t c = 0; c < text.size(); ++c) {
        const uint8_t code = static_cast<uint8_t>(text[c]) & 127;
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col) {
                if ((fontGlyphs[code * 8 + row] & (0x80 >> col)) == 0) continue;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        sheet.set(x + static_cast<int>(c) * 16 + col * 2 + dx, y + row * 2 + dy, colour);
            }
    }
}

// The name of picture n and whose colours it is seen through, for the game's 21 pictures;
// an entry beyond them is shown in its own colours.
std::string labelFor(int n, int table) {
    char label[96];
    if (n >= kPictureCount)
        std::snprintf(label, sizeof label, "%02d", n);
    else if (table == n)
        std::snprintf(label, sizeof label, "%02d %s", n, kPictureRoles[n].name);
    else
        std::snprintf(label, sizeof label, "%02d %s, in %02d's colours", n, kPictureRoles[n].name, table);
    return label;
}

}  // namespace

int writeContactSheet(const char* archivePath, const char* pngPath, FILE* out, FILE* err) {
    ArchiveListing listing;
    std::string error;
    if (!readArchive(archivePath, &listing, &error)) {
        std::fprintf(err, "%s: %s\n", archivePath, error.c_str());
        return 1;
    }
    const int rows = (listing.count + kColumns - 1) / kColumns;
    Sheet sheet{kGap + kColumns * (kCellWidth + kGap),
                kGap + rows * (kLabelHeight + kCellHeight + kGap), {}};
    sheet.rgb.assign(static_cast<size_t>(sheet.width) * sheet.height * 3, 40);
    const uint8_t labelColour[3] = {236, 232, 220};

    for (int n = 0; n < listing.count; ++n) {
        // A picture whose table is missing from a shorter archive keeps its own colours.
        int table = n < kPictureCount ? kPictureRoles[n].shownThrough : n;
        if (table >= listing.count) table = n;
        const ArchiveEntry& entry = listing.entries[static_cast<size_t>(n)];
        const uint8_t* colours = listing.entries[static_cast<size_t>(table)].colours;
        const int left = kGap + (n % kColumns) * (kCellWidth + kGap);
        const int top = kGap + (n / kColumns) * (kLabelHeight + kCellHeight + kGap);
        writeLabel(sheet, left, top + 2, labelFor(n, table), labelColour);
        for (int y = 0; y < kCellHeight; ++y)
            for (int x = 0; x < kCellWidth; ++x) {
                // The 8-bit colours the game's loader turns into the DAC's 6 bits, shown as the
                // display shows those.
                const uint8_t* stored = colours + entry.pixels[(y / kZoom) * 320 + x / kZoom] * 3;
                const uint8_t shown[3] = {dacTo8Bit(stored[0] >> 2), dacTo8Bit(stored[1] >> 2),
                                          dacTo8Bit(stored[2] >> 2)};
                sheet.set(left + x, top + kLabelHeight + y, shown);
            }
    }
    if (!writeColourPng(pngPath, sheet.rgb.data(), sheet.width, sheet.height, false)) {
        std::fprintf(err, "%s: cannot write the file\n", pngPath);
        return 1;
    }
    std::fprintf(out, "%d pictures on %s (%d x %d)\n", listing.count, pngPath, sheet.width,
                 sheet.height);
    return 0;
}
