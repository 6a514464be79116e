// The four crosshair shapes, each with a dark rim so it reads on snow as well as at dusk.
#include <cmath>
#include <cstring>

#include "colour_plan.h"
#include "pinned_math.h"
#include "sprite_art.h"

// Draws the shape in bright colours around the aim point, then adds the rim in a second pass over
// the finished shape. Whatever was in cells is overwritten, and a k outside 0 ... 2 gets the
// diagonal cross.
void paintCrosshairFrame(int k, uint8_t cells[kCrosshairWidth * kCrosshairHeight]) {
    constexpr int w = kCrosshairWidth, h = kCrosshairHeight;
    constexpr int cx = kCrosshairAimX, cy = kCrosshairAimY;
    std::memset(cells, 0, w * h);
    // Ink stays off the outermost row and column on every side, which leaves room for a complete
    // rim around a shape that reaches the limit.
    auto ink = [&](int x, int y, uint8_t c) {
        if (x >= 1 && x < w - 1 && y >= 1 && y < h - 1) cells[y * w + x] = c;
    };
    switch (k) {
        case 0:  // open cross: four arms around a gap, a dot in the middle
            // Arms start at 3, so cells 1 and 2 from the centre stay empty for the rims of the dot
            // and the arm.
            for (int d = 3; d <= 7; ++d) {
                ink(cx - d, cy, kSignalRed);
                ink(cx + d, cy, kSignalRed);
            }
            for (int d = 3; d <= 6; ++d) {
                ink(cx, cy - d, kSignalRed);
                ink(cx, cy + d, kSignalRed);
            }
            ink(cx, cy, kSignalYellow);
            break;
        case 1:  // ring with inward ticks
            // At radius 6, 64 steps are about 0.6 of a cell apart, so the ring closes without
            // holes and some cells are simply inked twice. Step 8, at 45 degrees, rounds 4.24 and
            // 3.96 to the cell (4, 4) from the centre.
            for (int a = 0; a < 64; ++a) {
                const float t = static_cast<float>(a) * 6.2831853f / 64.0f;
                ink(cx + static_cast<int>(std::lround(6.0f * pinnedCos(t))),
                    cy + static_cast<int>(std::lround(5.6f * pinnedSin(t))), kSignalYellow);
            }
            ink(cx - 4, cy, kSignalYellow);
            ink(cx + 4, cy, kSignalYellow);
            ink(cx, cy - 4, kSignalYellow);
            ink(cx, cy + 4, kSignalYellow);
            ink(cx, cy, kSignalRed);
            break;
        case 2:  // corner brackets
            // Horizontal strokes run from 6 to 3 cells out, leaving the middle of the top and
            // bottom open.
            for (int d = 0; d < 4; ++d) {
                ink(cx - 6 + d, cy - 5, kSignalGreen);
                ink(cx + 6 - d, cy - 5, kSignalGreen);
                ink(cx - 6 + d, cy + 5, kSignalGreen);
                ink(cx + 6 - d, cy + 5, kSignalGreen);
            }
            // The vertical strokes share their d = 0 cell with the horizontal ones and turn inward
            // from there.
            for (int d = 0; d < 3; ++d) {
                ink(cx - 6, cy - 5 + d, kSignalGreen);
                ink(cx + 6, cy - 5 + d, kSignalGreen);
                ink(cx - 6, cy + 5 - d, kSignalGreen);
                ink(cx + 6, cy + 5 - d, kSignalGreen);
            }
            ink(cx, cy, kSignalGreen);
            ink(cx - 1, cy, kWhite);
            ink(cx + 1, cy, kWhite);
            ink(cx, cy - 1, kWhite);
            ink(cx, cy + 1, kWhite);
            break;
        default:  // diagonal cross of two strokes
            // Starting at 2 leaves one diagonal cell free on each side of the centre, which the
            // rim then fills.
            for (int d = 2; d <= 5; ++d) {
                ink(cx - d, cy - d, kSignalCyan);
                ink(cx + d, cy - d, kSignalCyan);
                ink(cx - d, cy + d, kSignalCyan);
                ink(cx + d, cy + d, kSignalCyan);
            }
            ink(cx, cy, kSignalCyan);
            break;
    }
    // A dark rim (never 0, which would be transparent) so the shape reads on snow and at dusk.
    uint8_t copy[kCrosshairWidth * kCrosshairHeight];
    // Neighbours are tested against this snapshot. Reading cells directly would count fresh rim as
    // ink and smear it right and down as the scan advances. The size comes from copy because cells
    // is a pointer here.
    std::memcpy(copy, cells, sizeof copy);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Inked cells keep their colour; only empty ones can become rim.
            if (copy[y * w + x] != 0) continue;
            bool near = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    // All eight neighbours count, so the rim also closes around corners and
                    // diagonal strokes; the range test keeps edge cells from reading outside the
                    // array.
                    if (nx >= 0 && nx < w && ny >= 0 && ny < h && copy[ny * w + nx] != 0)
                        near = true;
                }
            if (near) cells[y * w + x] = kGrey.first;
        }
}

