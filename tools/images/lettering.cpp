/*
 * Draws text in two stages: the glyphs are scaled into a mask the size of the canvas, then shadow,
 * outline and graded fill are painted from that mask, each over the one before. The mask is shared
 * by all calls and cleared at the start of each, so one text must be finished before the next
 * begins. The painted extent is handed on for the margin check. The remaining functions work out
 * positions or prepare styles.
 */
#include "lettering.h"

#include <algorithm>
#include <cstring>

#include "canvas.h"
#include "dither.h"
#include "platform/machine/platform.h"
#include "text_margins.h"

namespace {

bool ink[kCanvasWidth * kCanvasHeight];

// Off the canvas counts as no ink, so callers may probe past the edges without checking first.
bool inkAt(int x, int y) { return onCanvas(x, y) && ink[y * kCanvasWidth + x]; }

void inkGlyphs(int x, int y, const char* text, const TextStyle& style) {
    std::memset(ink, 0, sizeof ink);
    for (int c = 0; text[c] != 0; ++c) {
        const uint8_t code = static_cast<uint8_t>(text[c]) & 127;
        const int cellX = x + c * style.advance * style.scaleX;
        for (int row = 0; row < 8; ++row) {
            const uint8_t bits = fontGlyphs[code * 8 + row];
            for (int col = 0; col < 8; ++col) {
                if ((bits & (0x80 >> col)) == 0) continue;
                // Bold widens each font pixel by one canvas pixel, not by a whole scaled one: at
                // scaleX 2, column 3 covers offsets 6 to 8, running into column 4.
                const int reach = style.bold ? style.scaleX + 1 : style.scaleX;
                for (int sy = 0; sy < style.scaleY; ++sy)
                    for (int sx = 0; sx < reach; ++sx) {
                        const int px = cellX + col * style.scaleX + sx;
                        const int py = y + row * style.scaleY + sy;
                        if (onCanvas(px, py)) ink[py * kCanvasWidth + px] = true;
                    }
            }
        }
    }
}

// True on the ink itself as well as on its eight neighbours, so the outline pass has to exclude
// ink separately.
bool nearInk(int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (inkAt(x + dx, y + dy)) return true;
    return false;
}

}  // namespace

int textWidth(const char* text, const TextStyle& style) {
    return static_cast<int>(std::strlen(text)) * style.advance * style.scaleX;
}

int textHeight(const TextStyle& style) { return 8 * style.scaleY; }

void drawLettering(int x, int y, const char* text, const TextStyle& style) {
    inkGlyphs(x, y, text, style);
    // What is painted, outline and shadow included, for the margin check.
    int left = kCanvasWidth, top = kCanvasHeight, right = -1, bottom = -1;
    auto paint = [&](int px, int py, uint8_t colour) {
        if (!onCanvas(px, py)) return;
        plot(px, py, colour);
        left = std::min(left, px);
        right = std::max(right, px);
        top = std::min(top, py);
        bottom = std::max(bottom, py);
    };
    const int x0 = x - 2, y0 = y - 2;
    const int x1 = x + textWidth(text, style) + 4 + style.shadow;
    const int y1 = y + textHeight(style) + 3 + style.shadow;
    const int s = style.shadow;
    if (s > 0) {
        for (int py = y0; py <= y1; ++py)
            for (int px = x0; px <= x1; ++px) {
                // The shadow is the shape moved by s, so each pixel looks back up and left for its
                // source. With an outline, the shadow takes the thickened shape.
                const bool body = style.outline ? nearInk(px - s, py - s) : inkAt(px - s, py - s);
                if (body) paint(px, py, style.shadowColour);
            }
    }
    if (style.outline != 0) {
        for (int py = y0; py <= y1; ++py)
            for (int px = x0; px <= x1; ++px)
                if (!inkAt(px, py) && nearInk(px, py)) paint(px, py, style.outline);
    }
    const float height = static_cast<float>(textHeight(style) - 1);
    for (int py = y; py < y + textHeight(style); ++py) {
        const float v = static_cast<float>(py - y) / height;
        // The shade runs linearly from the first row to the last: with scaleY 2 the height is 15,
        // so row 5 of a 1.0 to 0.25 fill gets 0.75.
        const float t = style.fillTop + (style.fillBottom - style.fillTop) * v;
        for (int px = x0; px <= x1; ++px)
            if (inkAt(px, py)) paint(px, py, shade(style.fill, t, px, py));
    }
    // Right is still -1 when nothing landed on the canvas, as with an empty text, and then there
    // is no extent to note.
    if (right >= 0) noteText(text, left, top, right, bottom);
}

void drawLetteringCentred(int centreX, int y, const char* text, const TextStyle& style) {
    // Centres the character cells, not the visible ink, so a trailing space shifts the text left.
    drawLettering(centreX - textWidth(text, style) / 2, y, text, style);
}

void drawLetteringRight(int rightX, int y, const char* text, const TextStyle& style) {
    drawLettering(rightX - textWidth(text, style), y, text, style);
}

void drawParagraph(int x, int y, const char* const* lines, int count, int lineStep,
                   const TextStyle& style) {
    for (int i = 0; i < count; ++i) drawLettering(x, y + i * lineStep, lines[i], style);
}

TextStyle plainText(uint8_t colour, int scaleY) {
    TextStyle style;
    style.scaleY = scaleY;
    style.fill = {colour, 1};
    return style;
}

TextStyle shadowedText(uint8_t colour, int scaleY, uint8_t shadowColour) {
    TextStyle style = plainText(colour, scaleY);
    style.shadow = 1;
    style.shadowColour = shadowColour;
    return style;
}

TextStyle outlinedLetters(Ramp fill, int scaleX, int scaleY, float fillBottom) {
    TextStyle style;
    style.scaleX = scaleX;
    style.scaleY = scaleY;
    style.bold = true;
    style.fill = fill;
    style.fillTop = 1.0f;
    style.fillBottom = fillBottom;
    style.outline = kGrey.first;
    return style;
}

TextStyle goldTitle(int scaleX, int scaleY) {
    TextStyle style = outlinedLetters(kGold, scaleX, scaleY, 0.25f);
    style.shadow = scaleX > 1 ? 2 : 1;
    style.shadowColour = kGrey.first;
    return style;
}
