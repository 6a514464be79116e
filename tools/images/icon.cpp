#include "icon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "canvas.h"
#include "colour_plan.h"
#include "dither.h"
#include "platform/host/png_file.h"
#include "platform/machine/platform.h"
#include "sprite_art.h"

namespace {

// What one size looks like: the rim and outline widths, and whether the crosshair fits.
struct IconLook {
    float margin;      // clear pixels around the square
    int rim;           // width of the gold rim
    int deerOutline;   // width of the deer's dark outline
    float deerWidth;   // the deer's width, a share of the icon's
    bool crosshair;
    bool fullBleed;    // the square fills the icon to its edges, without a rim: a mask cuts it
};

IconLook lookFor(int size) {
    if (size <= 16) return {0.0f, 1, 0, 0.96f, false, false};
    if (size <= 32) return {1.0f, 1, 1, 0.86f, false, false};
    if (size <= 64) return {static_cast<float>(size) / 32.0f, 2, 1, 0.84f, true, false};
    return {static_cast<float>(size) / 32.0f, size / 40, size / 80, 0.82f, true, false};
}

// A maskable icon: the device cuts it to its own shape (a circle, a rounded square) and may
// keep no more than the circle of 80 % of its width in the middle, so the deer fits in that.
IconLook maskableLookFor(int size) { return {0.0f, 0, size / 80, 0.58f, true, true}; }

// The part of pixel (x, y) inside the rounded square, in sixteenths.
int coverage(int x, int y, int size, float margin, float radius) {
    int inside = 0;
    const float lo = margin, hi = static_cast<float>(size) - margin;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
            const float px = static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4.0f;
            const float py = static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4.0f;
            const float cx = std::clamp(px, lo + radius, hi - radius);
            const float cy = std::clamp(py, lo + radius, hi - radius);
            const float dx = px - cx, dy = py - cy;
            if (px >= lo && px <= hi && py >= lo && py <= hi && dx * dx + dy * dy <= radius * radius)
                ++inside;
        }
    return inside;
}

// How far pixel (x, y) lies inside the rounded square's edge, in pixels.
float depthInside(int x, int y, int size, float margin, float radius) {
    const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
    const float lo = margin + radius, hi = static_cast<float>(size) - margin - radius;
    const float cx = std::clamp(px, lo, hi), cy = std::clamp(py, lo, hi);
    const float dx = px - cx, dy = py - cy;
    return radius - std::sqrt(dx * dx + dy * dy);
}

void setPixel(std::vector<uint8_t>& rgba, int size, int x, int y, uint8_t index, int alpha) {
    if (x < 0 || y < 0 || x >= size || y >= size) return;
    uint8_t* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
    p[0] = colourTable[index * 3];
    p[1] = colourTable[index * 3 + 1];
    p[2] = colourTable[index * 3 + 2];
    p[3] = static_cast<uint8_t>(alpha);
}

std::vector<uint8_t> paint(int size, const IconLook& look) {
    // The deer's colours are the shared ones every picture's table holds.
    setSharedColours();
    const float radius = look.fullBleed ? 0.0f : static_cast<float>(size) * 0.2f;
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4, 0);

    // A night-blue square, lighter toward the top, in a gold rim.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int covered = look.fullBleed ? 16 : coverage(x, y, size, look.margin, radius);
            if (covered == 0) continue;
            const float depth = look.fullBleed ? static_cast<float>(size)
                                               : depthInside(x, y, size, look.margin, radius);
            const float v = static_cast<float>(y) / static_cast<float>(size - 1);
            uint8_t index = shade(kCardBlue, 0.5f - 0.45f * v, x, y);
            if (depth < static_cast<float>(look.rim)) index = kGold.at(9 - static_cast<int>(v * 5.0f));
            else if (size >= 48 && depth < static_cast<float>(look.rim) + 1.0f) index = kGrey.first;
            setPixel(rgba, size, x, y, index, covered * 255 / 16);
        }

    // The running deer of the sprites, drawn at this size.
    const float scale = static_cast<float>(size) * look.deerWidth / static_cast<float>(kZoviWidth);
    const DeerDrawing deer = drawDeer(1, scale, 1.0f, look.deerOutline);
    const int ox = (size - deer.width) / 2;
    const int oy = (size - deer.height) / 2 + size / 32;
    for (int y = 0; y < deer.height; ++y)
        for (int x = 0; x < deer.width; ++x) {
            uint8_t c = deer.cells[static_cast<size_t>(y) * deer.width + x];
            // Without an outline the darkest coat, and the dark hooves, would sink into the
            // night blue: the legs are drawn in the lit coat instead.
            if (look.deerOutline == 0 && ((c >= kDeerCoat.first && c <= kDeerCoat.lightest()) || c == kDeerOutline))
                c = std::max(c == kDeerOutline ? kDeerCoat.first : c, kDeerCoat.at(3));
            // The smallest deer may run over the rim, not past the corners.
            const int covered =
                look.fullBleed ? 16 : coverage(ox + x, oy + y, size, look.margin, radius);
            if (c != 0 && (covered == 16 || (look.deerOutline == 0 && covered > 8)))
                setPixel(rgba, size, ox + x, oy + y, c, 255);
        }

    // The crosshair's ring on the deer's shoulder, where the larger sizes have room for it.
    if (look.crosshair) {
        const float cx = static_cast<float>(ox) + 20.5f * scale;
        const float cy = static_cast<float>(oy) + 13.5f * scale;
        const float ringR = 4.8f * scale;
        const float width = std::max(1.0f, static_cast<float>(size) / 48.0f);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
                const float d = std::sqrt(dx * dx + dy * dy);
                const bool ring = std::fabs(d - ringR) <= width * 0.5f;
                const bool tick = (std::fabs(dx) <= width * 0.5f || std::fabs(dy) <= width * 0.5f) &&
                                  d > ringR * 0.45f && d < ringR * 0.8f;
                const bool rimDark = std::fabs(d - ringR) <= width * 0.5f + 1.0f ||
                                     ((std::fabs(dx) <= width * 0.5f + 1.0f || std::fabs(dy) <= width * 0.5f + 1.0f) &&
                                      d > ringR * 0.45f - 1.0f && d < ringR * 0.8f + 1.0f);
                if (ring || tick) setPixel(rgba, size, x, y, kSignalRed, 255);
                else if (rimDark) setPixel(rgba, size, x, y, kSignalDarkRed, 255);
            }
    }
    return rgba;
}

bool writeIcon(const std::string& path, const std::vector<uint8_t>& pixels, int size) {
    if (writeColourPng(path.c_str(), pixels.data(), size, size, true)) return true;
    std::fprintf(stderr, "%s: cannot write\n", path.c_str());
    return false;
}

// hoofstorm-SIZE.png for each of `sizes` in `folder`, made when missing.
template <size_t count>
bool writeSizes(const std::string& folder, const int (&sizes)[count]) {
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    for (int size : sizes)
        if (!writeIcon(folder + "/hoofstorm-" + std::to_string(size) + ".png", paintIcon(size), size))
            return false;
    return true;
}

}  // namespace

std::vector<uint8_t> paintIcon(int size) { return paint(size, lookFor(size)); }

std::vector<uint8_t> paintMaskableIcon(int size) { return paint(size, maskableLookFor(size)); }

bool writeIconFiles(const std::string& folder) { return writeSizes(folder, kIconSizes); }

bool writeWebIconFiles(const std::string& folder) {
    return writeSizes(folder, kWebIconSizes) &&
           writeIcon(folder + "/hoofstorm-maskable-" + std::to_string(kWebMaskableIconSize) + ".png",
                     paintMaskableIcon(kWebMaskableIconSize), kWebMaskableIconSize);
}

bool writeWindowIconInclude(const std::string& includeFile) {
    const std::vector<uint8_t> pixels = paintIcon(kWindowIconSize);
    const std::string temporary = includeFile + ".part";
    FILE* file = platformOpenFile(temporary, "w");
    bool written = file != nullptr;
    if (written) {
        std::fprintf(file, "// Drawn by hoofstorm-build-images: the %d x %d window icon, red, green, "
                           "blue and alpha, row after row.\n", kWindowIconSize, kWindowIconSize);
        for (size_t i = 0; i < pixels.size(); ++i)
            std::fprintf(file, "%d,%s", pixels[i], i % 16 == 15 ? "\n" : "");
        written = std::fclose(file) == 0;
    }
    if (written && platformRenameFile(temporary, includeFile)) return true;
    platformRemoveFile(temporary);
    std::fprintf(stderr, "%s: cannot write\n", includeFile.c_str());
    return false;
}
