// The game's picture (colour indices at its own size, 256 colours) stretched to a video's size,
// nearest pixel: each pixel of the game a block of the video's pixels. As indices for a GIF,
// whose colours stay the game's, or straight into the planes of a 4:2:0 frame for WebM and MP4:
// each colour is converted once, then only copied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct VideoPicture {
    const uint8_t* indices = nullptr;  // row after row, `width` a row
    int width = 0;
    int height = 0;
    const uint32_t* colours = nullptr;  // 256 of them, 0xRRGGBB
};

// Which pixel of the game each video column and row shows: the source of target column x is
// floor((x + 1/2) * source width / target width), and the same for rows.
struct PixelMap {
    int sourceWidth = 0, sourceHeight = 0;
    std::vector<int> columnOf, rowOf;
};
// Makes `map` fit the sizes (again only when they changed).
void fitPixelMap(PixelMap& map, int sourceWidth, int sourceHeight, int width, int height);

// The indices at the map's target size; `remap` (256 entries) is applied to each.
void stretchIndices(const PixelMap& map, const uint8_t* source, const uint8_t* remap,
                    uint8_t* target, ptrdiff_t stride);

// A colour in BT.709 limited range, as the video's planes hold it.
struct Yuv {
    uint8_t y, u, v;
};
Yuv yuvOf(uint32_t rgb);

// The picture into 4:2:0 planes at the map's target size (even width and height). A colour
// sample is the mean of the four pixels it covers.
struct Yuv420Planes {
    uint8_t* y;
    uint8_t* u;
    uint8_t* v;
    ptrdiff_t yStride, uStride, vStride;
};
void stretchToYuv420(const PixelMap& map, const VideoPicture& picture, const Yuv420Planes& planes);
