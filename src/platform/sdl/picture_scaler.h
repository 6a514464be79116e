// Scales the game's 8-bit picture straight into 32-bit pixels at the window's size, one part at
// a time, so a frame costs only what changed in it. Two filters: whole multiples by nearest
// pixel, and "sharp bilinear": the picture is blown up by the largest whole multiple that fits
// and then smoothly to the final size, so every game row and column keeps the same size to
// within one screen pixel and only the seams between them are blended. Any 32-bit pixel layout
// with 8-bit channels works: the blend treats the four bytes alike.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/sdl/window_layout.h"

// One output pixel along one axis: source pixel `first`, blended with `first + 1` by
// weight / 256 (0 for a pixel that is not blended).
struct ScalerTap {
    int16_t first;
    uint16_t weight;
};

struct PictureScaler {
    int sourceWidth = 0;
    int sourceHeight = 0;
    PixelRect target;  // where the picture goes in the destination
    bool smooth = true;
    std::vector<ScalerTap> columns;  // one per target column
    std::vector<ScalerTap> rows;     // one per target row
    // For each source column and row, the target columns and rows that read it: [begin, end).
    std::vector<int> columnReachBegin, columnReachEnd, rowReachBegin, rowReachEnd;
    // Source rows scaled across, for the columns being drawn.
    std::vector<uint32_t> lines[2];
};

// Sets the scaler up for a source of the given size drawn into `target`; returns true when
// anything differed from before (everything must then be drawn anew).
bool prepareScaler(PictureScaler& scaler, int sourceWidth, int sourceHeight, PixelRect target,
                   bool smooth);

// The part of the destination that a change to `sourceArea` of the source touches; empty
// (w or h 0) when it touches none.
PixelRect destinationAreaOf(const PictureScaler& scaler, PixelRect sourceArea);

// Draws the destination pixels of `area` (inside the target) from the source `indices` seen
// through `colours` (256 pixels in the destination's layout). `pitch` is in pixels.
void scaleInto(PictureScaler& scaler, const uint8_t* indices, const uint32_t* colours,
               uint32_t* destination, int pitch, PixelRect area);

// a and b mixed, weight / 256 of b, each of the four bytes on its own.
inline uint32_t blendPixels(uint32_t a, uint32_t b, uint32_t weight) {
    uint32_t rbA = a & 0x00FF00FFu, gaA = (a >> 8) & 0x00FF00FFu;
    uint32_t rbB = b & 0x00FF00FFu, gaB = (b >> 8) & 0x00FF00FFu;
    uint32_t rb = ((rbA * (256 - weight) + rbB * weight) >> 8) & 0x00FF00FFu;
    uint32_t ga = (gaA * (256 - weight) + gaB * weight) & 0xFF00FF00u;
    return rb | ga;
}
