// Bitmap text to the pixel: every case compares whole surfaces with glyphs drawn here by hand
// from the font table, so a stray pixel or a misplaced cell anywhere is caught.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/game_state.h"
#include "gfx/surface.h"
#include "gfx/text.h"
#include "platform/machine/platform.h"
#include "support/machine.h"

namespace {

constexpr int W = kScreenWidth;
constexpr uint8_t kWhiteInk = 255;

using Surface = std::vector<uint8_t>;

// A backdrop with no colour 0 and no ink colour in it, so painted and untouched pixels differ.
Surface backdrop() {
    Surface s(kScreenBytes);
    for (int i = 0; i < kScreenBytes; ++i) s[i] = static_cast<uint8_t>(1 + (i * 7 + i / W) % 200);
    return s;
}

// What a glyph of the table looks like, drawn the slow way into an expected surface.
void drawExpectedGlyph(Surface& s, int x, int y, int glyph, uint8_t colour, bool transparent,
                       bool tall) {
    for (int row = 0; row < (tall ? 16 : 8); ++row) {
        uint8_t bits = fontGlyphs[glyph * 8 + (tall ? row / 2 : row)];
        for (int col = 0; col < 8; ++col) {
            bool ink = (bits >> (7 - col)) & 1;
            uint8_t& pixel = s[(y + row) * W + x + col];
            if (ink)
                pixel = colour;
            else if (!transparent)
                pixel = 0;
        }
    }
}

void expectSame(const Surface& expected, const uint8_t* actual, const std::string& what) {
    for (int i = 0; i < kScreenBytes; ++i)
        if (actual[i] != expected[i]) {
            ADD_FAILURE() << what << ": pixel (" << i % W << ", " << i / W << ") is "
                          << int(actual[i]) << ", expected " << int(expected[i]);
            return;
        }
}

class Text : public ::testing::Test {
protected:
    void SetUp() override {
        resetMachine();
        platformSetVideoMode(kVideoModeGraphics);
        ASSERT_EQ(createBackBuffer(), 0);
        restore();
    }
    void restore() {
        std::memcpy(screen, start.data(), kScreenBytes);
        std::memcpy(backBuffer, start.data(), kScreenBytes);
    }
    void TearDown() override {
        freeBackBuffer();
        backBuffer = nullptr;
    }
    Surface start = backdrop();
};

// The four glyph forms, each with the surface it draws on and its cell height.
struct GlyphForm {
    const char* name;
    void (*draw)(int16_t, int16_t, uint8_t, int16_t, int16_t);
    bool onBack;
    bool tall;
};
const GlyphForm kGlyphForms[] = {
    {"drawGlyph", drawGlyph, false, false},
    {"drawGlyphBack", drawGlyphBack, true, false},
    {"drawGlyphTall", drawGlyphTall, false, true},
    {"drawGlyphTallBack", drawGlyphTallBack, true, true},
};

uint8_t* surfaceOf(bool onBack) { return onBack ? backBuffer : screen; }

TEST_F(Text, FontIsOurTableAndEveryPrintableGlyphIsItsOwn) {
    EXPECT_EQ(font, fontGlyphs);
    // Two printable characters with the same picture (a slip when drawing, or 0 and O, 1 and
    // l) could not be told apart on the screen.
    for (int c = '!'; c <= 127; ++c)
        for (int d = c + 1; d <= 127; ++d)
            EXPECT_NE(std::memcmp(fontGlyphs + 8 * c, fontGlyphs + 8 * d, 8), 0)
                << "'" << char(c) << "' and '" << char(d) << "' look the same";
}

// Opaque text clears the whole cell around the ink to colour 0; a transparent space changes
// nothing. Only the one cell changes, on the one surface.
TEST_F(Text, SpaceClearsItsCellWhenOpaqueAndLeavesItAloneWhenTransparent) {
    for (const GlyphForm& form : kGlyphForms) {
        for (int16_t transparent : {0, 1}) {
            restore();
            form.draw(40, 30, ' ', kWhiteInk, transparent);
            Surface expected = start;
            if (transparent == 0)
                for (int row = 0; row < (form.tall ? 16 : 8); ++row)
                    std::memset(&expected[(30 + row) * W + 40], 0, 8);
            std::string what = std::string(form.name) + " transparent " + std::to_string(transparent);
            expectSame(expected, surfaceOf(form.onBack), what);
            expectSame(start, surfaceOf(!form.onBack), what + " (other surface)");
        }
    }
}

// Every code draws its table glyph, tall forms with each glyph row on two pixel rows. Codes
// 128 ... 255 have no glyph of their own and draw the box of code 127 (under the sanitizers a
// read past the table would stop the test).
TEST_F(Text, EveryCodeDrawsItsGlyphAndTallRowsComeInIdenticalPairs) {
    for (const GlyphForm& form : kGlyphForms) {
        for (int16_t transparent : {0, 1}) {
            for (int code = 0; code <= 255; ++code) {
                std::memcpy(surfaceOf(form.onBack), start.data(), kScreenBytes);
                form.draw(312, form.tall ? 184 : 192, static_cast<uint8_t>(code), 77, transparent);
                Surface expected = start;
                drawExpectedGlyph(expected, 312, form.tall ? 184 : 192, code < 128 ? code : 127,
                                  77, transparent != 0, form.tall);
                expectSame(expected, surfaceOf(form.onBack),
                           std::string(form.name) + " code " + std::to_string(code) +
                               " transparent " + std::to_string(transparent));
                if (form.tall && transparent == 0) {  // transparent keeps the backdrop
                    const uint8_t* cell = surfaceOf(form.onBack) + 184 * W + 312;
                    for (int r = 0; r < 8; ++r)
                        ASSERT_EQ(std::memcmp(cell + 2 * r * W, cell + (2 * r + 1) * W, 8), 0)
                            << form.name << " code " << code << " glyph row " << r;
                }
            }
        }
    }
}

// The string forms: one cell every 8 pixels, every byte a glyph (control codes too), nothing
// for an empty string.
TEST_F(Text, StringsAdvanceEightPixelsACharacterOnOneLine) {
    struct StringForm {
        const char* name;
        void (*draw)(int16_t, int16_t, int16_t, const char*, int16_t);
        bool onBack;
        bool tall;
    };
    const StringForm forms[] = {
        {"drawText", drawText, false, false},
        {"drawTextBack", drawTextBack, true, false},
        {"drawTextTall", drawTextTall, false, true},
        {"drawTextTallBack", drawTextTallBack, true, true},
    };
    const std::string texts[] = {"", "A", "Hoofstorm 0O1lI", std::string("\x01\x7f\xe9 x", 5)};
    for (const StringForm& form : forms) {
        for (const std::string& text : texts) {
            for (int16_t transparent : {0, 1}) {
                std::memcpy(surfaceOf(form.onBack), start.data(), kScreenBytes);
                form.draw(16, 100, kWhiteInk, text.c_str(), transparent);
                Surface expected = start;
                for (size_t i = 0; i < text.size(); ++i) {
                    auto code = static_cast<uint8_t>(text[i]);
                    drawExpectedGlyph(expected, 16 + 8 * static_cast<int>(i), 100,
                                      code < 128 ? code : 127, kWhiteInk, transparent != 0,
                                      form.tall);
                }
                expectSame(expected, surfaceOf(form.onBack),
                           std::string(form.name) + " \"" + text + "\"");
            }
        }
    }
}

// The status line: rows 0 ... 15 of the back buffer cleared and the line drawn opaque in white;
// nothing below it changes.
TEST_F(Text, StatusLineShowsTheCountsAndScoreInTheirFields) {
    struct Case {
        int16_t zovi, hitCount;
        uint32_t points;
        const char* line;
    };
    const Case cases[] = {
        {5, 12, 150, "Zovi:  5 Hits: 12 Score:        150"},
        {0, 0, 0, "Zovi:  0 Hits:  0 Score:          0"},
        {10, 9, 4294967295u, "Zovi: 10 Hits:  9 Score: 4294967295"},
        {-1, 100, 123456, "Zovi: -1 Hits: 100 Score:     123456"},  // too wide: the field grows
    };
    EXPECT_EQ(std::strlen(cases[0].line), 35u);
    for (const Case& c : cases) {
        restore();
        zoviLeft = c.zovi;
        hits = c.hitCount;
        score = c.points;
        drawStatusLine();
        Surface expected = start;
        std::memset(expected.data(), 0, 16 * W);
        for (size_t i = 0; c.line[i] != 0; ++i)
            drawExpectedGlyph(expected, 8 * static_cast<int>(i), 0, c.line[i], 255, false, true);
        expectSame(expected, backBuffer, c.line);
        expectSame(start, screen, std::string(c.line) + " (screen)");
    }
}

}  // namespace
