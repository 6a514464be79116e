// Bitmap text from the 8 x 8 font, at single height (8 x 8) or tall (8 x 16), on the screen
// or the back buffer, and the status line of the levels.
#pragma once

#include <cstdint>

extern const uint8_t* const font;  // the glyph table, codes 0 ... 127

void drawGlyph(int16_t x, int16_t y, uint8_t code, int16_t colour, int16_t transparent);
void drawGlyphBack(int16_t x, int16_t y, uint8_t code, int16_t colour, int16_t transparent);
void drawText(int16_t x, int16_t y, int16_t colour, const char* text, int16_t transparent);
void drawTextBack(int16_t x, int16_t y, int16_t colour, const char* text, int16_t transparent);
void drawGlyphTall(int16_t x, int16_t y, uint8_t code, int16_t colour, int16_t transparent);
void drawGlyphTallBack(int16_t x, int16_t y, uint8_t code, int16_t colour, int16_t transparent);
void drawTextTall(int16_t x, int16_t y, int16_t colour, const char* text, int16_t transparent);
void drawTextTallBack(int16_t x, int16_t y, int16_t colour, const char* text,
                      int16_t transparent);
void drawStatusLine();
