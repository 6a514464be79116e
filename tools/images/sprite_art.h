// The deer and the crosshair, drawn in the shared colours so they look the same through
// every picture's table. Cells are row after row, 0 transparent.
#pragma once

#include <cstdint>
#include <vector>

#include "common/screen_layout.h"

// Deer frame k: 0 running left, 1 running right, 2 and 3 struck (matching 0 and 1).
void paintDeerFrame(int k, uint8_t cells[kZoviWidth * kZoviHeight]);
// The same deer drawn at another size: `scale` pixels to a pixel of the frame, no stroke
// thinner than `thinnest` pixels, an outline `outlinePixels` wide (0: none). Cells row after
// row.
struct DeerDrawing {
    int width, height;
    std::vector<uint8_t> cells;
};
DeerDrawing drawDeer(int k, float scale, float thinnest, int outlinePixels);
// Crosshair shape k (0 ... 3); its aim pixel (kCrosshairAimX, kCrosshairAimY) is always inked.
void paintCrosshairFrame(int k, uint8_t cells[kCrosshairWidth * kCrosshairHeight]);

// Copies a frame onto the canvas with its top-left corner at (x, y), each cell a
// scale x scale block; 0 leaves the canvas as it is.
void stampDeer(int k, int x, int y, int scale);
void stampCrosshair(int k, int x, int y, int scale);
