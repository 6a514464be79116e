// Letters drawn over a presented picture (the window's notices, the on-screen keyboard): the
// console's 8 x 8 font blown up by a whole factor into 32-bit pixels, clipped to a rectangle.
#pragma once

#include <cstdint>

// A rectangle of pixels (the window's layout calls it PixelRect).
struct OverlayRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool operator==(const OverlayRect&) const = default;
    bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// A destination of 32-bit pixels, `pitch` pixels a row, drawn only inside `clip`.
struct OverlayTarget {
    uint32_t* pixels;
    int pitch;
    OverlayRect clip;
};

// Fills `area` with `colour`, or darkens what is there to half with `colour` 0.
void fillOverlay(const OverlayTarget& target, const OverlayRect& area, uint32_t colour);
// `text` from (left, top), each glyph 8 x 8 times `scale`; nothing without a font.
void drawOverlayText(const OverlayTarget& target, int left, int top, int scale, const char* text,
                     const uint8_t* font, uint32_t ink);
