// The window's scaler: whole multiples exactly, the sharp smooth filter with rows and columns of
// even size, and a redraw of only the changed parts that gives the same pixels as drawing
// everything.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

#include "platform/sdl/picture_scaler.h"
#include "support/param_name.h"

namespace {

// The top byte is FF and the rest is i * 0x010203 cut to 24 bits, so 2 gives 0xFF020406. All 256
// colours differ, even 255, which wraps to 0xFF0100FD, so a wrong source pixel cannot hide behind
// an equal colour.
std::vector<uint32_t> testColours() {
    std::vector<uint32_t> colours(256);
    for (int i = 0; i < 256; ++i)
        colours[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x010203 & 0xFFFFFF);
    return colours;
}

// mt19937 gives the same numbers for the same seed on each platform, so a failure can be repeated.
// Rows follow each other without padding.
std::vector<uint8_t> randomPicture(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
    for (uint8_t& pixel : pixels) pixel = static_cast<uint8_t>(random());
    return pixels;
}

// The scaler must have been prepared, since the area to draw is its own target, and that target
// must fit in width x height. The buffer starts at zero, so pixels outside the target compare
// equal between two calls unless something draws there.
std::vector<uint32_t> scaleAll(PictureScaler& scaler, const std::vector<uint8_t>& pixels,
                               const std::vector<uint32_t>& colours, int width, int height) {
    std::vector<uint32_t> out(static_cast<size_t>(width) * height, 0);
    scaleInto(scaler, pixels.data(), colours.data(), out.data(), width, scaler.target);
    return out;
}

// The weight is the second colour's share out of 256, and each byte is rounded down. At 128, 255 *
// 128 / 256 = 127.5 gives 0x7F; at 64, FF falls to 191.25, which is 0xBF, and 00 rises to 63.75,
// which is 0x3F. Equal colours must come out unchanged, with nothing carried into the next byte.
TEST(PictureScaler, BlendMixesEachByteOnItsOwn) {
    EXPECT_EQ(blendPixels(0x11223344u, 0xAABBCCDDu, 0), 0x11223344u);
    EXPECT_EQ(blendPixels(0x00FF00FFu, 0x00000000u, 128), 0x007F007Fu);
    EXPECT_EQ(blendPixels(0xFF000000u, 0x00FF0000u, 64), 0xBF3F0000u);
    EXPECT_EQ(blendPixels(0xFFFFFFFFu, 0xFFFFFFFFu, 200), 0xFFFFFFFFu);
}

TEST(PictureScaler, WholeMultiplesRepeatEachPixelExactly) {
    auto colours = testColours();
    auto pixels = randomPicture(320, 200, 1);
    PictureScaler scaler;
    // The factors differ, 960 / 320 = 3 across and 800 / 200 = 4 down, so mixed-up axes would
    // show.
    ASSERT_TRUE(prepareScaler(scaler, 320, 200, PixelRect{0, 0, 960, 800}, false));
    auto out = scaleAll(scaler, pixels, colours, 960, 800);
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 960; ++x)
            ASSERT_EQ(out[y * 960 + x], colours[pixels[(y / 4) * 320 + x / 3]]) << x << "," << y;
}

TEST(PictureScaler, ASmoothWholeMultipleBlendsNothing) {
    PictureScaler scaler;
    // Both factors are 4 here. Output column 5 must read source column 1 and take nothing from
    // column 2, although the smooth filter is on.
    prepareScaler(scaler, 320, 200, PixelRect{0, 0, 1280, 800}, true);
    for (size_t i = 0; i < scaler.columns.size(); ++i) {
        EXPECT_EQ(scaler.columns[i].weight, 0) << i;
        EXPECT_EQ(scaler.columns[i].first, static_cast<int>(i / 4));
    }
    for (const ScalerTap& tap : scaler.rows) EXPECT_EQ(tap.weight, 0);
}

struct SharpCase {
    int source, output;
};

// gtest finds PrintTo through the namespace of its argument, so it has to stay beside the type.
// Without it, failure messages would show the raw bytes of the case.
void PrintTo(const SharpCase& c, std::ostream* out) { *out << c.source << " to " << c.output; }

class SharpRows : public ::testing::TestWithParam<SharpCase> {};

// Each source row covers the same height to within one output pixel, blends only at its
// seams, and shows at least as many unblended rows as the whole multiple below the scale,
// less one: so no row is doubled against its neighbours and none is blurred away.
TEST_P(SharpRows, HaveEvenHeightsAndBlendOnlyAtTheSeams) {
    const SharpCase& c = GetParam();
    PictureScaler scaler;
    // The source and target are square, but only the rows are examined.
    prepareScaler(scaler, c.source, c.source, PixelRect{0, 0, c.output, c.output}, true);
    std::vector<double> coverage(c.source, 0.0);
    std::vector<int> pure(c.source, 0);
    for (const ScalerTap& tap : scaler.rows) {
        ASSERT_GE(tap.first, 0);
        ASSERT_LT(tap.first, c.source);
        // A tap describes one output row: source row `first`, with weight / 256 of the row after
        // it mixed in. A weight of 64 adds 0.75 to the first row's height and 0.25 to the next
        // one's.
        coverage[tap.first] += 1.0 - tap.weight / 256.0;
        if (tap.weight == 0) ++pure[tap.first];
        else coverage[tap.first + 1] += tap.weight / 256.0;
    }
    double scale = static_cast<double>(c.output) / c.source;
    // For 200 to 1080 the scale is 5.4 and the whole multiple 5, so each inner row needs 4 to 6
    // unblended output rows and a total height between 4.4 and 6.4.
    int whole = static_cast<int>(scale);
    double lowest = 1e9, highest = 0;
    // The first and last rows meet only one neighbour.
    for (int s = 1; s + 1 < c.source; ++s) {
        lowest = std::min(lowest, coverage[s]);
        highest = std::max(highest, coverage[s]);
        EXPECT_GE(pure[s], std::max(whole - 1, 0)) << "row " << s;
        EXPECT_LE(pure[s], whole + 1) << "row " << s;
    }
    EXPECT_LE(highest - lowest, 1.0);
    EXPECT_NEAR(lowest, scale, 1.0);
    EXPECT_NEAR(highest, scale, 1.0);
}

// The scales are 1.2, 2.4, 4.8, 5.4, 10.8, 2.4, 4.5 and 3.125. None is whole, so seams that need
// blending occur in each case.
INSTANTIATE_TEST_SUITE_P(Scales, SharpRows,
                         ::testing::Values(SharpCase{200, 240}, SharpCase{200, 480},
                                           SharpCase{200, 960}, SharpCase{200, 1080},
                                           SharpCase{200, 2160}, SharpCase{400, 960},
                                           SharpCase{320, 1440}, SharpCase{320, 1000}),
                         ReadableParamName());

TEST(PictureScaler, TwoRowsMeetInASingleBlendedRow) {
    // 2 rows into 9: whole multiple 4, then 8 to 9, so one output row mixes the two.
    std::vector<uint8_t> pixels = {0, 1};
    std::vector<uint32_t> colours(256, 0);
    colours[0] = 0xFF000000u;
    colours[1] = 0xFFFFFFFFu;
    PictureScaler scaler;
    prepareScaler(scaler, 1, 2, PixelRect{0, 0, 1, 9}, true);
    // The seam falls at 4.5, halfway through output row 4. Rows 0 to 3 must stay pure black and
    // rows 5 to 8 pure white.
    auto out = scaleAll(scaler, pixels, colours, 1, 9);
    int black = 0, white = 0, mixed = 0;
    for (uint32_t pixel : out) {
        if (pixel == 0xFF000000u) ++black;
        else if (pixel == 0xFFFFFFFFu) ++white;
        else ++mixed;
    }
    EXPECT_EQ(mixed, 1);
    EXPECT_EQ(black, 4);
    EXPECT_EQ(white, 4);
    EXPECT_EQ(out[0], 0xFF000000u);
    EXPECT_EQ(out[8], 0xFFFFFFFFu);
}

struct RedrawCase {
    PixelRect target;
    bool smooth;
};

void PrintTo(const RedrawCase& c, std::ostream* out) {
    *out << c.target.w << "x" << c.target.h << "+" << c.target.x << "+" << c.target.y
         << (c.smooth ? " smooth" : " whole multiples");
}

class PartialRedraw : public ::testing::TestWithParam<RedrawCase> {};

// Changing a few source pixels and drawing only destinationAreaOf them gives exactly the
// pixels a full redraw gives: the redraw misses nothing the change touched.
TEST_P(PartialRedraw, EqualsAFullRedraw) {
    const RedrawCase& c = GetParam();
    // The margin is the same on both sides, so a target at 13, 7 of 700 x 523 lies in a window of
    // 726 x 537.
    int width = c.target.x * 2 + c.target.w, height = c.target.y * 2 + c.target.h;
    auto colours = testColours();
    auto before = randomPicture(320, 200, 7);
    PictureScaler scaler;
    prepareScaler(scaler, 320, 200, c.target, c.smooth);
    // Drawn in full just once; the rounds below only patch it. A pixel missed in one round
    // therefore stays wrong in the buffer that later rounds build on.
    auto shown = scaleAll(scaler, before, colours, width, height);
    std::mt19937 random(99);
    for (int round = 0; round < 30; ++round) {
        auto after = before;
        // Calls inside braces run from left to right, so the seed fixes the areas as well as the
        // pixels.
        PixelRect area{static_cast<int>(random() % 320), static_cast<int>(random() % 200),
                       1 + static_cast<int>(random() % 40), 1 + static_cast<int>(random() % 30)};
        // Cuts the area at the picture's edge: x = 310 with a width of 40 leaves 10. As x is at
        // most 319, at least one column remains, and the same holds for rows.
        area.w = std::min(area.w, 320 - area.x);
        area.h = std::min(area.h, 200 - area.y);
        for (int y = area.y; y < area.y + area.h; ++y)
            for (int x = area.x; x < area.x + area.w; ++x)
                after[y * 320 + x] = static_cast<uint8_t>(random());
        scaleInto(scaler, after.data(), colours.data(), shown.data(), width,
                  destinationAreaOf(scaler, area));
        // The full drawing goes into a fresh buffer with zero margins, so a partial redraw that
        // spills outside the target fails here too.
        ASSERT_EQ(shown, scaleAll(scaler, after, colours, width, height)) << "round " << round;
        before = after;
    }
}

// Across and down, the scales are 4 and 4.8, 4.5 and 5.4, 2.1875 and 2.615, 3 and 4, then 1 and
// 1.2. Three of the targets are set in from the window's edge, so an offset left out of the redraw
// area would show.
INSTANTIATE_TEST_SUITE_P(Layouts, PartialRedraw,
                         ::testing::Values(RedrawCase{{0, 0, 1280, 960}, true},
                                           RedrawCase{{240, 0, 1440, 1080}, true},
                                           RedrawCase{{13, 7, 700, 523}, true},
                                           RedrawCase{{160, 80, 960, 800}, false},
                                           RedrawCase{{0, 0, 320, 240}, true}),
                         ReadableParamName());

// The result tells whether the layout differs from the one the scaler already holds. The calls
// share one scaler, and each of the last three changes a single thing from the call before it: the
// filter, the source size, then the target's position. Their order therefore matters.
TEST(PictureScaler, PreparingTheSameLayoutAgainChangesNothing) {
    PictureScaler scaler;
    EXPECT_TRUE(prepareScaler(scaler, 320, 200, PixelRect{0, 0, 640, 480}, true));
    EXPECT_FALSE(prepareScaler(scaler, 320, 200, PixelRect{0, 0, 640, 480}, true));
    EXPECT_TRUE(prepareScaler(scaler, 320, 200, PixelRect{0, 0, 640, 480}, false));
    EXPECT_TRUE(prepareScaler(scaler, 640, 400, PixelRect{0, 0, 640, 480}, false));
    EXPECT_TRUE(prepareScaler(scaler, 640, 400, PixelRect{1, 0, 640, 480}, false));
}

}  // namespace
