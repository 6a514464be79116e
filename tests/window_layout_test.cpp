// The window's arithmetic: the size it opens at on common desktops, where the picture goes in
// every scaling mode, and the pointer mapped onto the driver's range.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

#include "platform/sdl/window_layout.h"
#include "support/param_name.h"

namespace {

struct OpeningCase {
    int usableWidth, usableHeight;
    int width, height;
};

void PrintTo(const OpeningCase& c, std::ostream* out) {
    *out << c.usableWidth << "x" << c.usableHeight;
}

class OpeningSize : public ::testing::TestWithParam<OpeningCase> {};

TEST_P(OpeningSize, IsTheLargestMultipleOf320x240ThatSuitsTheDesktop) {
    const OpeningCase& c = GetParam();
    int width = 0, height = 0;
    openingWindowSize(c.usableWidth, c.usableHeight, &width, &height);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, OpeningSize,
    ::testing::Values(OpeningCase{1920, 1080, 1280, 960},  // a full HD screen
                      OpeningCase{1920, 1053, 1280, 960},  // the same under a top bar
                      OpeningCase{3840, 2160, 2560, 1920}, // 4K
                      OpeningCase{2560, 1400, 1600, 1200},
                      OpeningCase{1366, 740, 640, 480},    // a small laptop
                      OpeningCase{1024, 768, 640, 480},
                      OpeningCase{640, 480, 320, 240},     // too small for 2x: 1x
                      OpeningCase{300, 200, 320, 240}),    // never below 320 x 240
    ReadableParamName());

struct PlaceCase {
    const char* what;
    int drawableWidth, drawableHeight, sourceWidth, sourceHeight;
    ScaleChoice choice;
    PixelRect rect;
};

void PrintTo(const PlaceCase& c, std::ostream* out) { *out << c.what; }

class PicturePlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PicturePlace, IsCentredAtItsShapeOrWholeMultiples) {
    const PlaceCase& c = GetParam();
    EXPECT_EQ(pictureRect(c.drawableWidth, c.drawableHeight, c.sourceWidth, c.sourceHeight, c.choice),
              c.rect)
        << c.what;
}

constexpr ScaleChoice kSmooth{false, Aspect::fourByThree};
constexpr ScaleChoice kSmoothSquare{false, Aspect::square};
constexpr ScaleChoice kWhole{true, Aspect::fourByThree};
constexpr ScaleChoice kWholeSquare{true, Aspect::square};

INSTANTIATE_TEST_SUITE_P(
    Modes, PicturePlace,
    ::testing::Values(
        PlaceCase{"4:3 fills a 4:3 window", 1280, 960, 320, 200, kSmooth, {0, 0, 1280, 960}},
        PlaceCase{"4:3 on a wide screen", 1920, 1080, 320, 200, kSmooth, {240, 0, 1440, 1080}},
        PlaceCase{"4:3 in a tall window", 640, 800, 320, 200, kSmooth, {0, 160, 640, 480}},
        PlaceCase{"the text screen is 4:3 too", 1280, 960, 640, 400, kSmooth, {0, 0, 1280, 960}},
        PlaceCase{"square pixels", 1280, 960, 320, 200, kSmoothSquare, {0, 80, 1280, 800}},
        PlaceCase{"square on a wide screen", 1920, 1080, 320, 200, kSmoothSquare,
                  {96, 0, 1728, 1080}},
        PlaceCase{"whole multiples at 4:3: 3 across, 4 down", 1280, 960, 320, 200, kWhole,
                  {160, 80, 960, 800}},
        PlaceCase{"whole multiples at 4:3 fullscreen: 4 across, 5 down", 1920, 1080, 320, 200,
                  kWhole, {320, 40, 1280, 1000}},
        PlaceCase{"whole multiples at 4:3 on 4K: 8 across, 10 down", 3840, 2160, 320, 200,
                  kWhole, {640, 80, 2560, 2000}},
        PlaceCase{"whole multiples, square", 1280, 960, 320, 200, kWholeSquare,
                  {0, 80, 1280, 800}},
        PlaceCase{"whole multiples of the text screen", 1280, 960, 640, 400, kWhole,
                  {0, 80, 1280, 800}},
        PlaceCase{"no whole multiple fits: smooth instead", 320, 240, 640, 400, kWhole,
                  {0, 0, 320, 240}},
        PlaceCase{"an empty drawable", 0, 0, 320, 200, kSmooth, {0, 0, 0, 0}}),
    ReadableParamName());

TEST(PointerMapping, CoversTheDriverRangeAcrossThePicture) {
    PixelRect picture{240, 0, 1440, 1080};
    int x = -1, y = -1;
    drawablePointToMouse(picture, 240, 0, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    drawablePointToMouse(picture, 240 + 1439, 1079, &x, &y);
    EXPECT_EQ(x, 639);
    EXPECT_EQ(y, 199);
    drawablePointToMouse(picture, 240 + 720, 540, &x, &y);
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 100);
    // Outside the picture the values run past the range, for the driver to clamp.
    drawablePointToMouse(picture, 0, 0, &x, &y);
    EXPECT_LT(x, 0);
    drawablePointToMouse(picture, 1919, 0, &x, &y);
    EXPECT_GT(x, 639);
}

TEST(PointerMapping, EveryDriverPixelIsReachableInAWholeMultipleLayout) {
    PixelRect picture = pictureRect(1280, 960, 320, 200, kWhole);
    bool seen[640] = {};
    for (int px = picture.x; px < picture.x + picture.w; ++px) {
        int x, y;
        drawablePointToMouse(picture, px, picture.y, &x, &y);
        ASSERT_GE(x, 0);
        ASSERT_LT(x, 640);
        seen[x] = true;
    }
    for (int x = 0; x < 640; x += 2) EXPECT_TRUE(seen[x]) << x;  // every game pixel
}

// The pointer brought to the crosshair (after a controller moved it) reads back as the
// crosshair's own position, in a layout that scales by whole multiples and in one that does not.
TEST(PointerMapping, ThePointerPutAtAPositionReadsBackAsIt) {
    for (PixelRect picture : {pictureRect(1280, 960, 320, 200, kWhole), PixelRect{240, 0, 1440, 1080},
                              PixelRect{0, 60, 500, 375}}) {
        for (int mx : {0, 1, 157, 320, 638, 639})
            for (int my : {0, 69, 100, 199}) {
                int px, py, x, y;
                mouseToDrawablePoint(picture, mx, my, &px, &py);
                ASSERT_TRUE(picture.contains(px, py));
                drawablePointToMouse(picture, px, py, &x, &y);
                // a picture narrower than 640 drawable pixels has two driver units a pixel
                EXPECT_LE(std::abs(x - mx), picture.w >= 640 ? 0 : 1) << mx << " in " << picture.w;
                EXPECT_EQ(y, my);
            }
    }
}

// A remembered place is kept only where its title bar and half of the window can be seen.
TEST(RememberedPlace, IsKeptOnlyWhereTheTitleBarAndHalfTheWindowShow) {
    const std::vector<PixelRect> oneDesktop = {{0, 0, 1920, 1080}};
    // A second monitor to the right, shorter and lower than the first.
    const std::vector<PixelRect> twoMonitors = {{0, 0, 1920, 1080}, {1920, 200, 1280, 1024}};
    const std::vector<PixelRect> noDisplays;
    struct Case {
        const char* what;
        PixelRect place;
        const std::vector<PixelRect>& displays;
        bool kept;
    };
    const Case cases[] = {
        {"well inside", {100, 50, 960, 720}, oneDesktop, true},
        {"the corner 20 x 20 pixels from the far end", {1900, 1060, 1280, 960}, oneDesktop, false},
        {"hanging off the right, half of it on", {1280, 100, 1280, 960}, oneDesktop, true},
        {"hanging off the right, less than half on", {1300, 100, 1280, 960}, oneDesktop, false},
        {"the title bar above the desktop", {100, 10, 960, 720}, oneDesktop, false},
        {"the title bar just fits", {100, kTitleBarAllowance, 960, 720}, oneDesktop, true},
        {"more than half below the bottom", {100, 800, 960, 720}, oneDesktop, false},
        {"on the second monitor", {2000, 300, 960, 720}, twoMonitors, true},
        {"on a monitor that is gone", {2000, 300, 960, 720}, oneDesktop, false},
        {"across both, half on neither", {1470, 100, 1000, 720}, twoMonitors, false},
        {"far to the left", {-5000, 100, 960, 720}, twoMonitors, false},
        {"no displays at all", {100, 50, 960, 720}, noDisplays, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rememberedPlaceShows(c.place, c.displays), c.kept) << c.what;
}

}  // namespace
