// Copies sprite frames onto the canvas, for pictures that show the deer and the crosshairs.
#include "canvas.h"
#include "colour_plan.h"
#include "sprite_art.h"

void stampDeer(int k, int x, int y, int scale) {
    uint8_t cells[kZoviWidth * kZoviHeight];
    paintDeerFrame(k, cells);
    for (int j = 0; j < kZoviHeight; ++j)
        for (int i = 0; i < kZoviWidth; ++i) {
            const uint8_t c = cells[j * kZoviWidth + i];
            if (c == 0) continue;
            for (int sy = 0; sy < scale; ++sy)
                for (int sx = 0; sx < scale; ++sx) plot(x + i * scale + sx, y + j * scale + sy, c);
        }
}

void stampCrosshair(int k, int x, int y, int scale) {
    uint8_t cells[kCrosshairWidth * kCrosshairHeight];
    paintCrosshairFrame(k, cells);
    for (int j = 0; j < kCrosshairHeight; ++j)
        for (int i = 0; i < kCrosshairWidth; ++i) {
            const uint8_t c = cells[j * kCrosshairWidth + i];
            if (c == 0) continue;
            for (int sy = 0; sy < scale; ++sy)
                for (int sx = 0; sx < scale; ++sx) plot(x + i * scale + sx, y + j * scale + sy, c);
        }
}
