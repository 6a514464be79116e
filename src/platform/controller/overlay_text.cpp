/*
 * Paints filled rectangles and 8 x 8 glyphs straight into the target's pixels. The clip rectangle
 * is the only bounds check, so it must lie inside the pixel buffer.
 */
#include "platform/controller/overlay_text.h"

#include <algorithm>
#include <cstddef>

namespace {

OverlayRect clipped(const OverlayRect& area, const OverlayRect& clip) {
    int x0 = std::max(area.x, clip.x), x1 = std::min(area.x + area.w, clip.x + clip.w);
    int y0 = std::max(area.y, clip.y), y1 = std::min(area.y + area.h, clip.y + clip.h);
    // Rectangles that don't meet get a width or height of 0, so the fill loops do nothing.
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

void fillOverlay(const OverlayTarget& target, const OverlayRect& area, uint32_t colour) {
    OverlayRect inside = clipped(area, target.clip);
    for (int y = inside.y; y < inside.y + inside.h; ++y) {
        // The pitch counts pixels, not bytes, because it steps a uint32_t pointer.
        uint32_t* row = target.pixels + static_cast<size_t>(y) * target.pitch;
        for (int x = inside.x; x < inside.x + inside.w; ++x)
            row[x] = colour != 0 ? colour : (row[x] >> 1) & 0x7F7F7F7Fu;
    }
}

void drawOverlayText(const OverlayTarget& target, int left, int top, int scale, const char* text,
                     const uint8_t* font, uint32_t ink) {
    if (font == nullptr) return;
    const OverlayRect& clip = target.clip;
    for (int i = 0; text[i] != '\0'; ++i) {
        // The mask keeps the index within 128 glyphs of 8 bytes, so the font needs 1024 bytes.
        const uint8_t* glyph = font + (static_cast<uint8_t>(text[i]) & 0x7F) * 8;
        for (int gy = 0; gy < 8 * scale; ++gy) {
            int y = top + gy;
            if (y < clip.y || y >= clip.y + clip.h) continue;
            uint32_t* row = target.pixels + static_cast<size_t>(y) * target.pitch;
            uint8_t bits = glyph[gy / scale];
            for (int gx = 0; gx < 8 * scale; ++gx) {
                int x = left + i * 8 * scale + gx;
                // The highest bit is the leftmost pixel; clear bits leave the background as it
                // was.
                if (x >= clip.x && x < clip.x + clip.w && (bits & (0x80 >> (gx / scale))))
                    row[x] = ink;
            }
        }
    }
}
