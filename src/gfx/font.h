// Our 8 x 8 font: codes 0 ... 127, 8 bytes a glyph, top row first, bit 7 the leftmost pixel.
#pragma once

#include <cstdint>

constexpr int kFontGlyphs = 128;
extern const uint8_t fontGlyphs[kFontGlyphs * 8];
