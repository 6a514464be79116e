// What a backend shows of the machine: mode 13h through the colour table, the text screen in
// 8 x 16 cells with its cursor, and whether anything has changed since it was last shown.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "platform/machine/screen_image.h"
#include "support/machine.h"

namespace {

// Red in the high byte, as 0x00RRGGBB, so a test can read the components back.
uint32_t packRgb(uint8_t red, uint8_t green, uint8_t blue) {
    // The top byte stays zero, so no packed colour can equal the 0xDEADBEEF that marks an undrawn
    // pixel.
    return static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 | blue;
}

// A component of 42 spreads to 42 * 4 + 42 / 16 = 170, which is 0xAA.
constexpr uint32_t kTextInk = 0xAAAAAA;  // the text screen's light grey, 42 of 63
constexpr uint32_t kPaper = 0;

std::vector<uint32_t> image() {
    // The buffer has room for the largest picture and starts out marked, so a pixel the drawing
    // never wrote can be told from one drawn black.
    std::vector<uint32_t> pixels(kScreenImageMaxPixels, 0xDEADBEEF);
    drawScreenImage(pixels.data(), packRgb);
    return pixels;
}

// A font whose glyph for 'A' has only its top row (all eight pixels) and its bottom-right pixel.
struct TestFont {
    // Eight bytes a glyph, one for each row from the top, with the high bit at the left: 0x01 is
    // the rightmost pixel. Every other glyph is blank.
    uint8_t glyphs[128 * 8] = {};
    TestFont() {
        glyphs['A' * 8 + 0] = 0xFF;
        glyphs['A' * 8 + 7] = 0x01;
    }
};

class ScreenImageTest : public ::testing::Test {
protected:
    // The machine is global state, so each test starts from a fresh one and not from the mode,
    // colours or text of the test before.
    void SetUp() override { resetMachine(); }
};

TEST_F(ScreenImageTest, SizeFollowsTheVideoMode) {
    int width = -1, height = -1;
    platformSetVideoMode(kVideoModeGraphics);
    screenImageSize(&width, &height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);
    platformSetVideoMode(kVideoModeText);
    screenImageSize(&width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 400);
}

TEST_F(ScreenImageTest, GraphicsPixelsAreTheirColoursSpreadToEightBits) {
    platformSetVideoMode(kVideoModeGraphics);
    // The index is written once, then the red, green and blue components in that order, each from
    // 0 to 63.
    platformDacWriteIndex(7);
    for (uint8_t component : {63, 32, 1}) platformDacWriteData(component);
    platformVideoRam[0] = 7;
    platformVideoRam[kScreenBytes - 1] = 7;
    platformVideoRam[1] = 0;  // black in the default colours
    std::vector<uint32_t> pixels = image();
    // The expected values are each component times four plus its top two bits: 63 gives 252 + 3,
    // 32 gives 128 + 2, 1 gives 4 + 0.
    EXPECT_EQ(pixels[0], packRgb(255, 130, 4));
    EXPECT_EQ(pixels[kScreenBytes - 1], packRgb(255, 130, 4));
    EXPECT_EQ(pixels[1], packRgb(0, 0, 0));
    EXPECT_EQ(pixels[kScreenBytes], 0xDEADBEEFu) << "drew past the 320 x 200 picture";
}

TEST_F(ScreenImageTest, TextCellsAreGlyphsDrawnTwiceAsTallWithTheCursorUnderlined) {
    TestFont font;
    platformSetConsoleFont(font.glyphs);
    platformConsoleWrite("\n A");  // 'A' in row 1, column 1; the cursor after it, column 2
    std::vector<uint32_t> pixels = image();
    auto at = [&](int x, int y) { return pixels[y * kTextScreenWidth + x]; };
    // Cell column 1 and row 1, at 8 x 16 pixels a cell.
    const int left = 8, top = 16;
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(at(left + x, top), kTextInk) << "top row, pixel " << x;
        EXPECT_EQ(at(left + x, top + 1), kTextInk) << "top row doubled, pixel " << x;
        EXPECT_EQ(at(left + x, top + 2), kPaper) << "second row, pixel " << x;
    }
    EXPECT_EQ(at(left + 7, top + 14), kTextInk);
    EXPECT_EQ(at(left + 7, top + 15), kTextInk);
    EXPECT_EQ(at(left + 6, top + 15), kPaper);
    // Column 2 covers x from 16 to 23, and the cursor takes the last two lines of its cell.
    for (int x = 16; x < 24; ++x) {
        EXPECT_EQ(at(x, top + 13), kPaper) << "above the cursor, pixel " << x;
        EXPECT_EQ(at(x, top + 14), kTextInk) << "the cursor, pixel " << x;
        EXPECT_EQ(at(x, top + 15), kTextInk) << "the cursor, pixel " << x;
    }
    EXPECT_EQ(at(0, 0), kPaper);
}

TEST_F(ScreenImageTest, TextScreenWithoutAFontIsBlack) {
    platformSetConsoleFont(nullptr);
    platformConsoleWrite("AAAA");
    std::vector<uint32_t> pixels = image();
    // The whole buffer is compared, so neither a cursor nor an undrawn pixel may be left. ASSERT
    // stops at the first mismatch instead of reporting every pixel.
    for (int i = 0; i < kScreenImageMaxPixels; ++i) ASSERT_EQ(pixels[i], kPaper) << "pixel " << i;
}

TEST_F(ScreenImageTest, EveryChangeAPlayerCouldSeeCounts) {
    TestFont font;
    platformSetConsoleFont(font.glyphs);
    struct Change {
        const char* what;
        int mode;
        // A plain function pointer takes only lambdas without captures, so a change can act on the
        // global machine alone.
        void (*make)();
    };
    const Change changes[] = {
        {"a pixel", kVideoModeGraphics, [] { platformVideoRam[12345] ^= 1; }},
        {"a colour", kVideoModeGraphics, [] { platformDacWriteIndex(3); platformDacWriteData(9); }},
        {"the mode", kVideoModeGraphics, [] { platformSetVideoMode(kVideoModeText); }},
        {"a character", kVideoModeText, [] { platformConsoleWrite("x"); }},
        {"the cursor", kVideoModeText, [] { platformConsoleWrite("\r"); }},
        {"the font", kVideoModeText, [] { platformSetConsoleFont(nullptr); }},
    };
    for (const Change& change : changes) {
        // Mode, font and text are set again on each pass because an earlier change may have
        // altered them. The text also leaves the cursor away from column 0, so the carriage return
        // really moves it.
        platformSetVideoMode(change.mode);
        platformSetConsoleFont(font.glyphs);
        platformConsoleWrite("ab");
        // A new record matches no screen, so a host's first look always finds something to draw.
        ShownScreen shown;
        EXPECT_TRUE(screenChangedSince(shown)) << "nothing shown yet, before " << change.what;
        rememberScreen(&shown);
        EXPECT_FALSE(screenChangedSince(shown)) << "just shown, before " << change.what;
        change.make();
        EXPECT_TRUE(screenChangedSince(shown)) << change.what;
    }
}

// A host that draws only what changed: the rows from the first that differs to the last, all of
// them once the colours or the mode changed, none when nothing did; and only those rows drawn.
TEST_F(ScreenImageTest, TheRowsThatChangedAreFoundAndDrawnAlone) {
    struct Case {
        const char* what;
        void (*make)();
        bool changed;
        int first, count;
    };
    const Case cases[] = {
        {"nothing", [] {}, false, 0, 0},
        {"a pixel of row 50", [] { platformVideoRam[50 * 320 + 7] ^= 1; }, true, 50, 1},
        {"pixels of rows 10 and 120",
         [] {
             // Only two rows differ, but the answer is one span with the unchanged rows between
             // them: 120 - 10 + 1 = 111.
             platformVideoRam[10 * 320] ^= 1;
             platformVideoRam[120 * 320 + 319] ^= 1;
         },
         true, 10, 111},
        {"the last row", [] { platformVideoRam[kScreenBytes - 1] ^= 1; }, true, 199, 1},
        {"a colour", [] { platformDacWriteIndex(3); platformDacWriteData(9); }, true, 0, 200},
        {"the mode", [] { platformSetVideoMode(kVideoModeText); }, true, 0, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A full reset keeps one case's pixels, colours or mode out of the next one's baseline.
        resetMachine();
        platformSetVideoMode(kVideoModeGraphics);
        ShownScreen shown;
        rememberScreen(&shown);
        c.make();
        int first = -1, count = -1;
        EXPECT_EQ(graphicsRowsChangedSince(shown, &first, &count), c.changed);
        if (c.changed) {
            EXPECT_EQ(first, c.first);
            EXPECT_EQ(count, c.count);
        } else {
            // With nothing changed only the count is promised; the first row is not checked.
            EXPECT_EQ(count, 0);
        }
    }
    resetMachine();
    platformSetVideoMode(kVideoModeGraphics);
    platformDacWriteIndex(7);
    for (uint8_t component : {63, 63, 63}) platformDacWriteData(component);
    // Every row holds the white colour, so a row drawn by mistake would show against the marked
    // buffer.
    std::memset(platformVideoRam, 7, kScreenBytes);
    std::vector<uint32_t> pixels(kScreenImageMaxPixels, 0xDEADBEEF);
    drawGraphicsRows(pixels.data(), packRgb, 20, 3);
    // Rows 20 to 22 are drawn at their own place in the full picture, not at the buffer's start;
    // the rows checked lie on both sides of each edge.
    for (int row : {19, 20, 22, 23})
        EXPECT_EQ(pixels[row * 320 + 5], row >= 20 && row < 23 ? 0xFFFFFFu : 0xDEADBEEFu) << row;
}

}  // namespace
