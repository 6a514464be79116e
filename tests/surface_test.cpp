// The two surfaces and their primitives, to the pixel: every case compares the whole surface
// with what should have changed, so a stray byte anywhere is caught.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "gfx/surface.h"
#include "platform/headless/headless.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "support/param_name.h"

namespace {

constexpr uint8_t kBackdrop = 0x11;
constexpr uint8_t kInk = 0xC7;

using Pixels = std::vector<std::pair<int, int>>;

class Surfaces : public ::testing::Test {
protected:
    void SetUp() override {
        headlessReset();
        platformSetVideoMode(kVideoModeGraphics);
        ASSERT_EQ(createBackBuffer(), 0);
        paintBackdrop();
    }
    static void paintBackdrop() {
        std::memset(screen, kBackdrop, kScreenBytes);
        std::memset(backBuffer, kBackdrop, kScreenBytes);
    }
    void TearDown() override {
        freeBackBuffer();
        backBuffer = nullptr;
    }

    // Every byte of the surface: kInk at the listed pixels, the backdrop everywhere else.
    static void expectOnly(const uint8_t* surface, const Pixels& inked) {
        std::vector<uint8_t> expected(kScreenBytes, kBackdrop);
        for (auto [x, y] : inked) expected[y * kScreenWidth + x] = kInk;
        for (int i = 0; i < kScreenBytes; ++i)
            ASSERT_EQ(surface[i], expected[i])
                << "pixel (" << i % kScreenWidth << ", " << i / kScreenWidth << ")";
    }
    static void expectUntouched(const uint8_t* surface) { expectOnly(surface, {}); }
};

Pixels run(int x1, int x2, int y) {
    Pixels pixels;
    for (int x = x1; x <= x2; ++x) pixels.push_back({x, y});
    return pixels;
}

Pixels column(int y1, int y2, int x) {
    Pixels pixels;
    for (int y = y1; y <= y2; ++y) pixels.push_back({x, y});
    return pixels;
}

Pixels join(Pixels a, const Pixels& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// ---- the general line ----

struct LineCase {
    const char* name;
    int x1, y1, x2, y2;
    Pixels pixels;
};

// The minor coordinate steps on the very first step when it moves at all, so each line leans
// towards its second end.
const LineCase kLines[] = {
    {"single point", 5, 5, 5, 5, {{5, 5}}},
    {"diagonal is y-led", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
    {"shallow x-led", 0, 0, 10, 1, join({{0, 0}}, run(1, 10, 1))},
    {"steep y-led", 0, 0, 1, 10, join({{0, 0}}, column(1, 10, 1))},
    {"shallow backwards", 10, 1, 0, 0, join({{10, 1}}, run(0, 9, 0))},
    {"two to one", 0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
    {"up and to the left", 6, 6, 2, 4, {{6, 6}, {5, 5}, {4, 5}, {3, 4}, {2, 4}}},
    {"one to two upwards", 20, 30, 22, 26, {{20, 30}, {21, 29}, {21, 28}, {22, 27}, {22, 26}}},
    {"horizontal", 8, 7, 3, 7, run(3, 8, 7)},
    {"vertical", 2, 6, 2, 2, column(2, 6, 2)},
};

class Lines : public Surfaces, public ::testing::WithParamInterface<LineCase> {};

TEST_P(Lines, StoreExactlyTheirPixelsOnBothSurfaces) {
    const LineCase& line = GetParam();
    drawLine(line.x1, line.y1, line.x2, line.y2, kInk);
    expectOnly(screen, line.pixels);
    expectUntouched(backBuffer);

    drawLineBack(line.x1, line.y1, line.x2, line.y2, kInk);
    expectOnly(backBuffer, line.pixels);
}

INSTANTIATE_TEST_SUITE_P(Cases, Lines, ::testing::ValuesIn(kLines),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// Corner to corner: max(dx, dy) + 1 pixels, one a column, from the first end to the second.
TEST_F(Surfaces, LongDiagonalSpansTheScreenOnePixelAColumn) {
    drawLineBack(319, 199, 0, 0, kInk);
    EXPECT_EQ(getPixelBack(319, 199), kInk);
    EXPECT_EQ(getPixelBack(0, 0), kInk);
    for (int x = 0; x < kScreenWidth; ++x) {
        int inked = 0;
        for (int y = 0; y < kScreenHeight; ++y) inked += getPixelBack(x, y) == kInk;
        ASSERT_EQ(inked, 1) << "column " << x;
    }
}

// ---- spans ----

struct SpanCase {
    int from, to, at;
    int low, high;
};

const SpanCase kSpans[] = {
    {10, 5, 3, 5, 10}, {5, 10, 3, 5, 10}, {7, 7, 0, 7, 7}, {0, 319, 199, 0, 319}, {319, 0, 0, 0, 319},
};

TEST_F(Surfaces, HorizontalSpansFillBothEndsInEitherOrder) {
    for (const SpanCase& span : kSpans) {
        SCOPED_TRACE(testing::Message() << span.from << " to " << span.to << " on row " << span.at);
        paintBackdrop();
        drawHLine(span.from, span.to, span.at, kInk);
        expectOnly(screen, run(span.low, span.high, span.at));
        drawHLineBack(span.from, span.to, span.at, kInk);
        expectOnly(backBuffer, run(span.low, span.high, span.at));
        if (HasFatalFailure()) return;
    }
}

TEST_F(Surfaces, VerticalSpansFillBothEndsInEitherOrder) {
    const SpanCase spans[] = {{50, 40, 9, 40, 50}, {40, 50, 9, 40, 50}, {3, 3, 319, 3, 3},
                              {199, 0, 0, 0, 199}};
    for (const SpanCase& span : spans) {
        SCOPED_TRACE(testing::Message() << span.from << " to " << span.to << " in column " << span.at);
        paintBackdrop();
        drawVLine(span.from, span.to, span.at, kInk);
        expectOnly(screen, column(span.low, span.high, span.at));
        drawVLineBack(span.from, span.to, span.at, kInk);
        expectOnly(backBuffer, column(span.low, span.high, span.at));
        if (HasFatalFailure()) return;
    }
}

// ---- rectangles and pixels ----

TEST_F(Surfaces, FillRectCoversExactlyItsRows) {
    fillRect(100, 50, 19, 18, kInk);
    Pixels box;
    for (int y = 50; y < 68; ++y) box = join(box, run(100, 118, y));
    expectOnly(screen, box);
    expectUntouched(backBuffer);
}

TEST_F(Surfaces, FillRectWithNothingToFillLeavesTheScreen) {
    const int sizes[][2] = {{0, 5}, {5, 0}, {5, -3}, {0, 0}};
    for (const auto& size : sizes) fillRect(10, 10, static_cast<int16_t>(size[0]),
                                            static_cast<int16_t>(size[1]), kInk);
    expectUntouched(screen);
}

TEST_F(Surfaces, PixelsGoToRowTimesWidthPlusColumn) {
    putPixel(319, 199, kInk);
    putPixel(0, 1, 0x1C7);  // only the low byte of a colour is stored
    putPixelBack(1, 0, kInk);
    expectOnly(screen, {{319, 199}, {0, 1}});
    expectOnly(backBuffer, {{1, 0}});
    EXPECT_EQ(getPixel(319, 199), kInk);
    EXPECT_EQ(getPixel(0, 0), kBackdrop);
    EXPECT_EQ(getPixelBack(1, 0), kInk);
}

// ---- clearing and whole-surface copies ----

TEST_F(Surfaces, ClearingTouchesAllOfOneSurfaceOnly) {
    clearScreen(kInk);
    for (int i = 0; i < kScreenBytes; ++i) ASSERT_EQ(screen[i], kInk) << i;
    expectUntouched(backBuffer);

    clearBackBuffer(0x300);  // the low byte: 0
    for (int i = 0; i < kScreenBytes; ++i) ASSERT_EQ(backBuffer[i], 0) << i;
    for (int i = 0; i < kScreenBytes; ++i) ASSERT_EQ(screen[i], kInk) << i;
}

TEST_F(Surfaces, FlipAndCopyBackMoveTheWholeFrame) {
    for (int i = 0; i < kScreenBytes; ++i) backBuffer[i] = static_cast<uint8_t>(i * 7 + i / 320);
    flipToScreen();
    EXPECT_EQ(std::memcmp(screen, backBuffer, kScreenBytes), 0);

    for (int i = 0; i < kScreenBytes; ++i) screen[i] = static_cast<uint8_t>(i * 13);
    copyScreenToBack();
    EXPECT_EQ(std::memcmp(screen, backBuffer, kScreenBytes), 0);
}

// ---- bulk copy and fill ----

// A block with guard bytes both sides, to see that a count is served exactly.
class Bulk : public ::testing::TestWithParam<uint32_t> {
protected:
    static constexpr size_t kGuard = 16;
    std::vector<uint8_t> block = std::vector<uint8_t>(kScreenBytes + 2 * kGuard + 1, 0xEE);
    void expectChanged(size_t start, uint32_t count, const std::vector<uint8_t>& want) {
        for (size_t i = 0; i < block.size(); ++i) {
            bool inside = i >= start && i < start + count;
            ASSERT_EQ(block[i], inside ? want[i - start] : 0xEE) << "byte " << i;
        }
    }
};

TEST_P(Bulk, FarFillStoresExactlyCountBytes) {
    uint32_t count = GetParam();
    for (size_t start : {kGuard, kGuard + 1}) {  // aligned and not
        std::fill(block.begin(), block.end(), 0xEE);
        farFill(block.data() + start, 0x5A, count);
        expectChanged(start, count, std::vector<uint8_t>(count, 0x5A));
    }
}

TEST_P(Bulk, FarCopyMovesExactlyCountBytesAscending) {
    uint32_t count = GetParam();
    std::vector<uint8_t> source(count + 1);
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 31 + 1);
    for (size_t start : {kGuard, kGuard + 3}) {
        std::fill(block.begin(), block.end(), 0xEE);
        farCopy(block.data() + start, source.data() + 1, count);
        expectChanged(start, count, std::vector<uint8_t>(source.begin() + 1, source.end()));
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, Bulk, ::testing::Values(0u, 1u, 3u, 4u, 7u, 64000u),
                         ReadableParamName());

TEST(CopyWords, CopiesTwoBytesAWord) {
    for (uint16_t count : {uint16_t{0}, uint16_t{3}, uint16_t{32000}}) {
        std::vector<uint8_t> source(64000), target(64002, 0xEE);
        for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i + 1);
        copyWords(target.data(), source.data(), count);
        for (size_t i = 0; i < target.size(); ++i)
            ASSERT_EQ(target[i], i < count * 2u ? source[i] : 0xEE) << "count " << count << " byte " << i;
    }
}

// ---- the back buffer's life ----

TEST(BackBuffer, ComesFromTheFarHeapAndFailsWhenItIsFull) {
    headlessReset();
    uint32_t held = pcFarHeapHeld();
    ASSERT_EQ(createBackBuffer(), 0);
    ASSERT_NE(backBuffer, nullptr);
    EXPECT_EQ(pcFarHeapHeld(), held + 64000);
    freeBackBuffer();
    EXPECT_EQ(pcFarHeapHeld(), held);

    pcSetFarHeapLimit(held + 63999);
    EXPECT_EQ(createBackBuffer(), -1);
    EXPECT_EQ(backBuffer, nullptr);
    EXPECT_EQ(pcFarHeapHeld(), held);
    freeBackBuffer();  // nothing to release
    EXPECT_EQ(pcFarHeapHeld(), held);
    pcSetFarHeapLimit(0);
}

TEST(VideoMode, GraphicsModeClearsTheScreenToColourZero) {
    headlessReset();
    std::memset(screen, 9, kScreenBytes);
    setVideoMode(0x13);
    EXPECT_EQ(platformVideoMode(), 0x13);
    for (int i = 0; i < kScreenBytes; ++i) ASSERT_EQ(screen[i], 0) << i;
    setVideoMode(3);
    EXPECT_EQ(platformVideoMode(), 3);
}

}  // namespace
