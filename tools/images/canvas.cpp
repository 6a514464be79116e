/*
 * Stores the picture row by row, one byte a pixel, so (x, y) sits at y * 320 + x: (5, 2) is byte
 * 645.
 */
#include "canvas.h"

#include <cstring>

uint8_t canvas[kCanvasWidth * kCanvasHeight];
uint8_t colourTable[768];

void clearCanvas(uint8_t colour) { std::memset(canvas, colour, sizeof canvas); }

bool onCanvas(int x, int y) { return x >= 0 && x < kCanvasWidth && y >= 0 && y < kCanvasHeight; }

void plot(int x, int y, uint8_t colour) {
    if (onCanvas(x, y)) canvas[y * kCanvasWidth + x] = colour;
}

uint8_t pixelAt(int x, int y) { return onCanvas(x, y) ? canvas[y * kCanvasWidth + x] : 0; }
