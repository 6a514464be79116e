// Bitmap text on either surface. Nothing here clips: every caller keeps its character cells
// inside the 320 x 200 surface, as the game's fixed text positions do.
#include "gfx/text.h"

#include <cstdio>
#include <cstring>

#include "common/game_state.h"
#include "platform/machine/platform.h"
#include "gfx/surface.h"

const uint8_t* const font = fontGlyphs;

namespace {

constexpr int kRow = 320;
constexpr int kBoxGlyph = 127;

// The table holds codes 0 ... 127 only. A player can type a code from 128 on into a name, and
// it would otherwise be read from past the table's end; it draws the box of code 127 instead,
// which says "a character we have no picture for" better than some ASCII letter would.
const uint8_t* glyphOf(uint8_t code) {
    return font + 8 * (code < kFontGlyphs ? code : kBoxGlyph);
}

// One glyph row: ink pixels get the colour, clear pixels colour 0 unless the text is
// transparent, in which case they keep what is under them.
void drawGlyphRow(uint8_t* at, uint8_t bits, uint8_t colour, bool transparent) {
    for (unsigned mask = 0x80; mask != 0; mask >>= 1, ++at) {
        if (bits & mask)
            *at = colour;
        else if (!transparent)
            *at = 0;
    }
}

void drawGlyphOn(uint8_t* surface, int16_t x, int16_t y, uint8_t code, int16_t colour,
                 int16_t transparent) {
    const uint8_t* glyph = glyphOf(code);
    uint8_t* at = surface + y * kRow + x;
    for (int r = 0; r < 8; ++r, at += kRow)
        drawGlyphRow(at, glyph[r], static_cast<uint8_t>(colour), transparent != 0);
}

// Each glyph row twice, so the 8 x 8 font fills a 16-row cell.
void drawGlyphTallOn(uint8_t* surface, int16_t x, int16_t y, uint8_t code, int16_t colour,
                     int16_t transparent) {
    const uint8_t* glyph = glyphOf(code);
    uint8_t* at = surface + y * kRow + x;
    for (int r = 0; r < 8; ++r) {
        drawGlyphRow(at, glyph[r], static_cast<uint8_t>(colour), transparent != 0);
        at += kRow;
        drawGlyphRow(at, glyph[r], static_cast<uint8_t>(colour), transparent != 0);
        at += kRow;
    }
}

using GlyphDrawer = void (*)(uint8_t*, int16_t, int16_t, uint8_t, int16_t, int16_t);

// One line, no wrapping: every byte is a glyph, control codes included.
void drawTextOn(GlyphDrawer drawOne, uint8_t* surface, int16_t x, int16_t y, int16_t colour,
                const char* text, int16_t transparent) {
    size_t length = std::strlen(text);
    for (size_t i = 0; i < length; ++i, x = static_cast<int16_t>(x + 8))
        drawOne(surface, x, y, static_cast<uint8_t>(text[i]), colour, transparent);
}

}  // namespace

void drawGlyph(int16_t x, int16_t y, uint8_t code, int16_t colour, int16_t transparent) {
    drawGlyphOn(screen, x, y, code, colour, transparent);
}
void drawGlyphBack(int16_t x, int16_t y, uint8_t code, int16_t colour, int16_t transparent) {
    drawGlyphOn(backBuffer, x, y, code, colour, transparent);
}
void drawGlyphTall(int16_t x, int16_t y, uint8_t code, int16_t colour, int16_t transparent) {
    drawGlyphTallOn(screen, x, y, code, colour, transparent);
}
void drawGlyphTallBack(int16_t x, int16_t y, uint8_t code, int16_t colour,
                       int16_t transparent) {
    drawGlyphTallOn(backBuffer, x, y, code, colour, transparent);
}

void drawText(int16_t x, int16_t y, int16_t colour, const char* text, int16_t transparent) {
    drawTextOn(drawGlyphOn, screen, x, y, colour, text, transparent);
}
void drawTextBack(int16_t x, int16_t y, int16_t colour, const char* text, int16_t transparent) {
    drawTextOn(drawGlyphOn, backBuffer, x, y, colour, text, transparent);
}
void drawTextTall(int16_t x, int16_t y, int16_t colour, const char* text, int16_t transparent) {
    drawTextOn(drawGlyphTallOn, screen, x, y, colour, text, transparent);
}
void drawTextTallBack(int16_t x, int16_t y, int16_t colour, const char* text,
                      int16_t transparent) {
    drawTextOn(drawGlyphTallOn, backBuffer, x, y, colour, text, transparent);
}

// The band is cleared and the text drawn opaque, so the line reads the same over any field.
void drawStatusLine() {
    char line[80];
    std::snprintf(line, sizeof line, "Zovi: %2d Hits: %2d Score: %10lu", zoviLeft, hits,
                  static_cast<unsigned long>(score));
    farFill(backBuffer, 0, 5120);
    drawTextTallBack(0, 0, 255, line, 0);
}
