#include "platform/sdl/notice_text.h"

#include <algorithm>
#include <cstring>

namespace {

// Letters 8 x 8 blown up so that they stay readable and small: 2 times on a 480-row picture,
// 3 times on 960 rows.
int letterScale(const PixelRect& picture) { return std::max(1, (picture.h + 150) / 300); }

}  // namespace

PixelRect noticeBox(const PixelRect& picture, const char* text, int line) {
    int scale = letterScale(picture);
    int letters = static_cast<int>(std::strlen(text));
    PixelRect box;
    box.w = (letters * 8 + 8) * scale;
    box.h = 14 * scale;
    box.x = picture.x + (picture.w - box.w) / 2;
    box.y = picture.y + (picture.h - box.h) / 2 + line * (box.h + 4 * scale);
    return box;
}

void drawNotice(uint32_t* destination, int pitch, int width, int height, const PixelRect& box,
                const char* text, const uint8_t* font, uint32_t ink, uint32_t fill) {
    int x0 = std::max(box.x, 0), x1 = std::min(box.x + box.w, width);
    int y0 = std::max(box.y, 0), y1 = std::min(box.y + box.h, height);
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = destination + static_cast<size_t>(y) * pitch;
        for (int x = x0; x < x1; ++x) row[x] = fill != 0 ? fill : (row[x] >> 1) & 0x7F7F7F7Fu;
    }
    if (font == nullptr) return;
    int scale = box.h / 14;
    int left = box.x + 4 * scale;
    int top = box.y + 3 * scale;
    for (int i = 0; text[i] != '\0'; ++i) {
        const uint8_t* glyph = font + (static_cast<uint8_t>(text[i]) & 0x7F) * 8;
        for (int gy = 0; gy < 8 * scale; ++gy) {
            int y = top + gy;
            if (y < y0 || y >= y1) continue;
            uint32_t* row = destination + static_cast<size_t>(y) * pitch;
            uint8_t bits = glyph[gy / scale];
            for (int gx = 0; gx < 8 * scale; ++gx) {
                int x = left + i * 8 * scale + gx;
                if (x >= x0 && x < x1 && (bits & (0x80 >> (gx / scale)))) row[x] = ink;
            }
        }
    }
}
