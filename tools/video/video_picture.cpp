#include "video_picture.h"

#include <cmath>
#include <cstring>

void fitPixelMap(PixelMap& map, int sourceWidth, int sourceHeight, int width, int height) {
    if (map.sourceWidth == sourceWidth && map.sourceHeight == sourceHeight &&
        map.columnOf.size() == static_cast<size_t>(width) &&
        map.rowOf.size() == static_cast<size_t>(height))
        return;
    auto nearest = [](std::vector<int>& of, int source, int target) {
        of.resize(static_cast<size_t>(target));
        for (int i = 0; i < target; ++i)
            of[i] = static_cast<int>((2 * i + 1) * static_cast<int64_t>(source) / (2 * target));
    };
    nearest(map.columnOf, sourceWidth, width);
    nearest(map.rowOf, sourceHeight, height);
    map.sourceWidth = sourceWidth;
    map.sourceHeight = sourceHeight;
}

void stretchIndices(const PixelMap& map, const uint8_t* source, const uint8_t* remap,
                    uint8_t* target, ptrdiff_t stride) {
    int width = static_cast<int>(map.columnOf.size());
    int height = static_cast<int>(map.rowOf.size());
    for (int y = 0; y < height; ++y) {
        uint8_t* row = target + y * stride;
        if (y > 0 && map.rowOf[y] == map.rowOf[y - 1]) {  // the game's rows are several tall
            std::memcpy(row, row - stride, static_cast<size_t>(width));
            continue;
        }
        const uint8_t* from = source + static_cast<size_t>(map.rowOf[y]) * map.sourceWidth;
        for (int x = 0; x < width; ++x) row[x] = remap[from[map.columnOf[x]]];
    }
}

Yuv yuvOf(uint32_t rgb) {
    double r = (rgb >> 16 & 255) / 255.0, g = (rgb >> 8 & 255) / 255.0, b = (rgb & 255) / 255.0;
    double luma = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    auto level = [](double value) { return static_cast<uint8_t>(std::lround(value)); };
    return Yuv{level(16 + 219 * luma), level(128 + 224 * (b - luma) / 1.8556),
               level(128 + 224 * (r - luma) / 1.5748)};
}

void stretchToYuv420(const PixelMap& map, const VideoPicture& picture, const Yuv420Planes& planes) {
    Yuv colour[256];
    for (int i = 0; i < 256; ++i) colour[i] = yuvOf(picture.colours[i]);
    int width = static_cast<int>(map.columnOf.size());
    int height = static_cast<int>(map.rowOf.size());
    auto sourceRow = [&](int y) {
        return picture.indices + static_cast<size_t>(map.rowOf[y]) * picture.width;
    };
    for (int y = 0; y < height; ++y) {
        uint8_t* row = planes.y + y * planes.yStride;
        if (y > 0 && map.rowOf[y] == map.rowOf[y - 1]) {
            std::memcpy(row, row - planes.yStride, static_cast<size_t>(width));
            continue;
        }
        const uint8_t* from = sourceRow(y);
        for (int x = 0; x < width; ++x) row[x] = colour[from[map.columnOf[x]]].y;
    }
    // Each colour sample covers two rows and two columns of the video, which may show two
    // rows or columns of the game (where a game pixel's block ends on an odd line).
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* u = planes.u + y * planes.uStride;
        uint8_t* v = planes.v + y * planes.vStride;
        if (y > 0 && map.rowOf[2 * y] == map.rowOf[2 * y - 2] &&
            map.rowOf[2 * y + 1] == map.rowOf[2 * y - 1]) {
            std::memcpy(u, u - planes.uStride, static_cast<size_t>(width / 2));
            std::memcpy(v, v - planes.vStride, static_cast<size_t>(width / 2));
            continue;
        }
        const uint8_t* top = sourceRow(2 * y);
        const uint8_t* bottom = sourceRow(2 * y + 1);
        for (int x = 0; x < width / 2; ++x) {
            int left = map.columnOf[2 * x], right = map.columnOf[2 * x + 1];
            const Yuv& a = colour[top[left]];
            const Yuv& b = colour[top[right]];
            const Yuv& c = colour[bottom[left]];
            const Yuv& d = colour[bottom[right]];
            u[x] = static_cast<uint8_t>((a.u + b.u + c.u + d.u + 2) / 4);
            v[x] = static_cast<uint8_t>((a.v + b.v + c.v + d.v + 2) / 4);
        }
    }
}
