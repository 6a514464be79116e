/*
 * Turns the archive's 320x200 indexed pictures into PNG files, directly or as scenes built from
 * them. Plain pictures and sprite enlargements are copied from an entry's pixels, while composed
 * scenes are painted on the shared canvas, which is refilled before a new scene so that nothing
 * carries over. Pixels and colour table are chosen separately, because a picture may be shown
 * through another entry's table. The first failed write ends the run with false and leaves the
 * files already written in place.
 */
#include "previews.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "canvas.h"
#include "common/screen_layout.h"
#include "deer_figure.h"
#include "gfx/picture_codec.h"
#include "lettering.h"
#include "pictures.h"
#include "platform/host/png_file.h"
#include "shapes.h"
#include "sprite_art.h"

namespace {

bool savePng(const std::string& path, const uint8_t* pixels, int w, int h,
             const uint8_t* colours8) {
    uint8_t dac[768];
    // The table holds 256 colours of three bytes. Dropping the low two bits brings 8-bit values to
    // 6 bits, so 255 becomes 63 and 252 to 255 come out alike.
    for (int i = 0; i < 768; ++i) dac[i] = static_cast<uint8_t>(colours8[i] >> 2);
    if (!writePng(path.c_str(), pixels, w, h, dac)) {
        std::fprintf(stderr, "%s: cannot write\n", path.c_str());
        return false;
    }
    return true;
}

std::string numbered(const char* dir, int n, const char* name) {
    char buffer[16];
    // Two digits keep a directory listing in picture order: n = 3 gives "03-". Even the longest
    // int, with the dash and the terminator, fits the buffer.
    std::snprintf(buffer, sizeof buffer, "%02d-", n);
    return std::string(dir) + "/" + buffer + name + ".png";
}

// Three times the size, to judge the pixels.
bool saveEnlarged(const std::string& path, const uint8_t* pixels, const uint8_t* colours8) {
    constexpr int z = 3;
    std::vector<uint8_t> big(static_cast<size_t>(320 * z) * 200 * z);
    // Integer division repeats a source pixel in a 3x3 block: columns 0 to 2 read source column 0,
    // and row 599 reads row 199. Blending is ruled out because the bytes are palette indices, not
    // brightnesses.
    for (int y = 0; y < 200 * z; ++y)
        for (int x = 0; x < 320 * z; ++x) big[static_cast<size_t>(y) * 320 * z + x] = pixels[(y / z) * 320 + x / z];
    return savePng(path, big.data(), 320 * z, 200 * z, colours8);
}

}  // namespace

// The entries are indexed by picture number and must be filled for all kPictureCount pictures,
// with at least 320x200 pixels and 768 colour bytes. The call overwrites the canvas, so a caller
// must not keep unfinished work there.
bool writePreviews(const char* directory, const ArchiveEntry* entries) {
    for (int n = 0; n < kPictureCount; ++n) {
        const PictureRole& role = kPictureRoles[n];
        const std::string path = numbered(directory, n, role.name);
        // The colours come from the entry named by shownThrough, which need not be entry n. For
        // the enlarged copy the four characters of ".png" are cut off first, so "03-name.png"
        // becomes "03-name-x3.png".
        if (!savePng(path, entries[n].pixels, 320, 200, entries[role.shownThrough].colours) ||
            !saveEnlarged(path.substr(0, path.size() - 4) + "-x3.png", entries[n].pixels,
                          entries[role.shownThrough].colours))
            return false;
    }
    // The card's pixels stay the same while the table changes, and the table's number goes into
    // the file name to tell the results apart.
    const int cardTables[] = {kPictureMenu, kPictureTitleCard, kPictureFieldMeadow};
    for (int t : cardTables) {
        const std::string path = std::string(directory) + "/card-through-" + std::to_string(t) + ".png";
        if (!savePng(path, entries[kPictureTitleCard].pixels, 320, 200, entries[t].colours))
            return false;
    }

    // The sprite sheet's frames, six times their size.
    constexpr int zoom = 6, zw = 160 * zoom, zh = 48 * zoom;
    // Only the sheet's top left 160x48 pixels are shown, which gives a 960x288 image.
    std::vector<uint8_t> big(static_cast<size_t>(zw) * zh);
    for (int y = 0; y < zh; ++y)
        for (int x = 0; x < zw; ++x) {
            // The row step is 320, the width of the whole picture, although just 160 columns are
            // copied.
            const uint8_t c = entries[kPictureSprites].pixels[(y / zoom) * 320 + x / zoom];
            // Index 0 is replaced by a checkerboard of colours 8 and 10, which tells empty pixels
            // from drawn ones. Its squares follow source pixels, so one square is one sprite
            // pixel.
            big[static_cast<size_t>(y) * zw + x] = c != 0 ? c : static_cast<uint8_t>(((x / zoom + y / zoom) & 1) ? 8 : 10);
        }
    if (!savePng(std::string(directory) + "/sprites-zoom.png", big.data(), zw, zh,
                 entries[kPictureSprites].colours))
        return false;

    // The right-running deer and its struck pose, twelve times their size.
    {
        // Two cells of 38x29 pixels stand side by side, giving 912x348 after enlargement.
        constexpr int z = 12, dw = 2 * 38 * z, dh = 29 * z;
        std::vector<uint8_t> deer(static_cast<size_t>(dw) * dh);
        for (int y = 0; y < dh; ++y)
            for (int x = 0; x < dw; ++x) {
                // The left 456 output columns show frame 1 and the rest frame 3.
                const int frame = x / (38 * z) == 0 ? 1 : 3;
                const int fx = (x % (38 * z)) / z, fy = y / z;
                // A frame supplies 37 columns. The cell's last column is set to 0 instead of being
                // read from the sheet, so it shows as checkerboard between the poses.
                const uint8_t c = fx < 37 ? entries[kPictureSprites].pixels[(kZoviFrameY + fy) * 320 + zoviFrameX(frame) + fx] : 0;
                deer[static_cast<size_t>(y) * dw + x] = c != 0 ? c : static_cast<uint8_t>(((fx + fy) & 1) ? 8 : 10);
            }
        if (!savePng(std::string(directory) + "/deer-zoom.png", deer.data(), dw, dh,
                     entries[kPictureSprites].colours))
            return false;
    }

    // The deer figures of the slides, every kind in every pose, small to large, dark on a
    // light ground and shown three times their size.
    {
        std::memset(canvas, 15, sizeof canvas);
        const DeerPose poses[] = {standingPose(), walkingPose(0), walkingPose(1), walkingPose(2),
                                  walkingPose(3), runningPose(0), runningPose(1)};
        const float sizes[] = {12.0f, 20.0f, 28.0f, 40.0f};
        const DeerKind kinds[] = {DeerKind::kStag, DeerKind::kDoe, DeerKind::kFawn};
        int row = 0;
        for (float size : sizes) {
            // The row moves down before drawing, by twice the size, so the figures are placed from
            // 24, 64, 120 and 200, less two.
            row += static_cast<int>(size * 2.0f);
            int x = 4;
            for (DeerKind kind : kinds)
                for (const DeerPose& pose : poses) {
                    const float width = size * 1.55f;
                    // The break leaves the pose loop without moving x, so the row ends at the
                    // right edge instead of wrapping. At size 12 a figure takes 20 columns: 18 for
                    // its width and 2 of gap.
                    if (x + width > 320) break;
                    paintDeerSilhouette({kind, pose, x + width / 2, static_cast<float>(row - 2), size, true}, 1);
                    x += static_cast<int>(width) + 2;
                }
        }
        if (!saveEnlarged(std::string(directory) + "/deer-figures.png", canvas, entries[kPictureMenu].colours))
            return false;
    }

    // Deer and crosshairs on every play field and on the menu, where the game shows them.
    const int fields[] = {kPictureFieldMeadow, kPictureField2, kPictureField3, kPictureField4,
                          kPictureFieldBonus, kPictureMenu};
    for (int f : fields) {
        std::memcpy(canvas, entries[f].pixels, sizeof canvas);
        const int spots[][3] = {{20, 30, 1}, {140, 60, 0}, {250, 100, 3}, {60, 130, 1},
                                {190, 150, 2}, {100, 170, 0}, {270, 40, 1}};
        // A spot lists x, y and then the number that stampDeer takes first, hence the changed
        // order.
        for (const auto& s : spots) stampDeer(s[2], s[0], s[1], 1);
        // The crosshairs stand at x 30, 100, 170 and 240, with y switching between 90 and 130.
        for (int k = 0; k < 4; ++k) stampCrosshair(k, 30 + 70 * k, 90 + (k & 1) * 40, 1);
        const std::string path = std::string(directory) + "/deer-on-" + std::to_string(f) + ".png";
        if (!savePng(path, canvas, 320, 200, entries[f].colours)) return false;
    }
    
    // The screens with the texts the game writes on them, in white tall letters.
    const TextStyle tall = plainText(kColourText, 2);
    // The picture supplies the pixels and selects the texts; the table supplies the colours.
    struct Overlay {
        int picture, table;
        const char* name;
    };
    const Overlay overlays[] = {
        {kPictureTitleCard, kPictureLevelCode, "text-card-level2"},
        {kPictureTitleCard, kPictureTitleCard, "text-card-bonus"},
        {kPictureHighScores, kPictureMenu, "text-high-scores"},
        {kPictureOptions, kPictureMenu, "text-options"},
        {kPictureCodeEntry, kPictureMenu, "text-code-entry"},
        {kPictureLevelCode, kPictureLevelCode, "text-level-code"},
        {kPictureNameEntry, kPictureNameEntry, "text-name-entry"},
        {kPictureFieldMeadow, kPictureFieldMeadow, "text-status-line"},
    };
    for (const Overlay& o : overlays) {
        std::memcpy(canvas, entries[o.picture].pixels, sizeof canvas);
        switch (o.picture) {
            case kPictureTitleCard:
                // The title card is listed twice, so the picture alone cannot choose the text and
                // the table decides.
                if (o.table == kPictureTitleCard) {
                    drawLettering(96, kCardTitleY, " BONUS Level! ", tall);
                    drawLettering(kCardNumberX, kCardNumberY, "BONUS - 1", tall);
                    drawLettering(kCardDeerX, kCardDeerY, "30", tall);
                    drawLettering(kCardSpeedX, kCardSpeedY, "240+ pps", tall);
                    drawLettering(kCardQuotaX, kCardQuotaY, "0", tall);
                } else {
                    drawLettering(76, kCardTitleY, "How do they do that?!", tall);
                    drawLettering(kCardNumberX, kCardNumberY, "2", tall);
                    drawLettering(kCardDeerX, kCardDeerY, "15", tall);
                    drawLettering(kCardSpeedX, kCardSpeedY, "216-306+ pps", tall);
                    drawLettering(kCardQuotaX, kCardQuotaY, "10", tall);
                }
                break;
            case kPictureHighScores:
                for (int i = 0; i < kHighScoreRows; ++i) {
                    char score[16];
                    // Scores fall by 450 from 4000, right-aligned to 12 characters. The arithmetic
                    // is unsigned, so it holds for up to nine rows, the ninth being 400.
                    std::snprintf(score, sizeof score, "%12lu", 4000ul - 450ul * static_cast<unsigned long>(i));
                    drawLettering(kHighScoreNameX, kHighScoreTop + kHighScoreRowStep * i, i == 0 ? "Mighty Hunter12" : "Zovi friend", tall);
                    drawLettering(kHighScoreScoreX, kHighScoreTop + kHighScoreRowStep * i, score, tall);
                }
                break;
            case kPictureOptions:
                fillRect(kSpeedBoxes[1].x, kSpeedBoxes[1].y, kSpeedBoxWidth, kSpeedBoxHeight, kColourText);
                break;
            case kPictureCodeEntry:
                drawLettering(kCodeFieldX, kCodeFieldY, "Invalid Password!", tall);
                break;
            case kPictureLevelCode:
                drawLettering(kLevelCodeX, kLevelCodeY, "Qx3#mLp0aZ7kRt2", tall);
                break;
            case kPictureNameEntry:
                drawLettering(kNameFieldX, kNameFieldY, "WWWWWWWWWWWWWWW", tall);
                break;
            default:
                fillRect(0, 0, 320, kStatusLineRows, 0);
                drawLettering(0, 0, "Zovi: 12 Hits:  3 Score:        150", tall);
                stampDeer(1, 100, 8, 1);
                // The deer stamped near the top can reach into the status strip, so the strip is
                // cleared and written again to leave the text in front.
                fillRect(0, 0, 320, kStatusLineRows, 0);
                drawLettering(0, 0, "Zovi: 12 Hits:  3 Score:        150", tall);
                break;
        }
        if (!savePng(std::string(directory) + "/" + o.name + ".png", canvas, 320, 200,
                     entries[o.table].colours))
            return false;
    }
    return true;
}
