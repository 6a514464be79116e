// The block and stride dissolves and the ragged push, caught at their waits. The old picture,
// A and B use colours that never meet, so every pixel tells which picture it came from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "common/random.h"
#include "gfx/transitions.h"
#include "platform/headless/headless.h"
#include "platform/machine/platform.h"
#include "support/machine.h"
#include "support/test_surfaces.h"

namespace {

// Its own seed, so its pictures stay the very ones these tests have always run on.
class Dissolves : public ThreePictures {
protected:
    Dissolves() : ThreePictures(0x85EBCA6Bu, 3) {}
};

struct Grid {
    int x1, y1, x2, y2, bw, bh;
    int cols() const { return (x2 - x1) / bw + 1; }
    int rows() const { return (y2 - y1) / bh + 1; }
};

// Which blocks of the grid show the source, block numbers from 1 in row order. Every block
// must be wholly source or wholly old, and nothing outside the rectangle may have changed.
std::vector<bool> blocksShown(const Grid& g, const Surface& shot, const Surface& source,
                              const Surface& old, const std::string& what) {
    std::vector<bool> shown(g.cols() * g.rows() + 1, false);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int i = y * W + x;
            if (x < g.x1 || x > g.x2 || y < g.y1 || y > g.y2) {
                EXPECT_EQ(shot[i], old[i]) << what << ": outside at (" << x << ", " << y << ")";
                continue;
            }
            const int m = (y - g.y1) / g.bh * g.cols() + (x - g.x1) / g.bw + 1;
            const bool fromSource = shot[i] == source[i];
            const bool cornerPixel = (x - g.x1) % g.bw == 0 && (y - g.y1) % g.bh == 0;
            if (cornerPixel)
                shown[m] = fromSource;
            else if (fromSource != shown[m] || (!fromSource && shot[i] != old[i])) {
                ADD_FAILURE() << what << ": block " << m << " is only partly shown at (" << x
                              << ", " << y << ")";
                return shown;
            }
        }
    return shown;
}

int countShown(const std::vector<bool>& shown) {
    int n = 0;
    for (size_t m = 1; m < shown.size(); ++m) n += shown[m] ? 1 : 0;
    return n;
}

// 32 x 20 blocks of 10 x 10: wait p follows the p-th block of the random phase; the phase
// shows 636 with 635 waits and leaves four to the sweep, block 640 always among them.
TEST_F(Dissolves, BlockDissolveShowsWholeBlocksOneAWaitAndSweepsTheLastFour) {
    const Grid grid{0, 0, 319, 199, 10, 10};
    seedRandom(99);
    int first = 0;
    while (first == 0) first = random(640);

    seedRandom(99);
    auto shots = snapshotsAt({1, 100, 635, 636}, [&] {
        blockDissolve(0, 0, 319, 199, 10, 10, a.data(), dst.data());
    });
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_EQ(headlessDelayCalls(), 635u);
    EXPECT_EQ(headlessDelayedMillis(), 635u);
    for (auto& [p, shot] : shots) {
        auto shown = blocksShown(grid, shot, a, old, "wait " + std::to_string(p));
        EXPECT_EQ(countShown(shown), static_cast<int>(p)) << "wait " << p;
        EXPECT_FALSE(shown[640]) << "wait " << p;
        if (p == 1) {
            EXPECT_TRUE(shown[first]) << "the first block drawn is block " << first;
        }
    }
    EXPECT_EQ(dst, a);
}

// A rectangle that is no multiple of the block size: the last column of blocks is 5 wide and
// the last row 5 tall (cut at x2, y2), and they are still shown whole.
TEST_F(Dissolves, BlockDissolveCutsTheEdgeBlocksAtTheRectangle) {
    const Grid grid{3, 5, 107, 58, 10, 7};  // 11 x 8 blocks
    ASSERT_EQ(grid.cols() * grid.rows(), 88);
    seedRandom(4);
    auto shots = snapshotsAt({1, 40, 83}, [&] {
        blockDissolve(3, 5, 107, 58, 10, 7, a.data(), dst.data());
    });
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_EQ(headlessDelayCalls(), 83u);
    for (auto& [p, shot] : shots)
        EXPECT_EQ(countShown(blocksShown(grid, shot, a, old, "wait " + std::to_string(p))),
                  static_cast<int>(p));
    auto shown = blocksShown(grid, dst, a, old, "end");
    EXPECT_EQ(countShown(shown), 88);
}

// Pixel numbers 0, s, 2s, ... modulo the rectangle's size: with a stride sharing a factor g
// with W x H only every g-th pixel (in row order) is reached.
TEST_F(Dissolves, StrideDissolveReachesOnlyPixelsOnTheStride) {
    struct Rect {
        int x1, y1, x2, y2;
    };
    const Rect full{0, 0, 319, 199};
    const Rect part{10, 20, 109, 69};  // 100 x 50
    struct Case {
        Rect rect;
        int16_t stride;
    };
    const Case cases[] = {{full, 1}, {full, 2}, {full, 5}, {full, 7}, {full, 640},
                          {full, 3}, {part, 4}, {part, 9}, {part, 250}};
    for (const Case& c : cases) {
        const Rect r = c.rect;
        dst = old;
        strideDissolve(r.x1, r.y1, r.x2, r.y2, c.stride, a.data(), dst.data());
        const int w = r.x2 - r.x1 + 1;
        const int area = w * (r.y2 - r.y1 + 1);
        const int g = std::gcd(static_cast<int>(c.stride), area);
        int wrong = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const bool inside = x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2;
                const bool reached = inside && ((y - r.y1) * w + (x - r.x1)) % g == 0;
                const int i = y * W + x;
                wrong += dst[i] != (reached ? a[i] : old[i]) ? 1 : 0;
            }
        EXPECT_EQ(wrong, 0) << "stride " << c.stride << " on " << w << " columns";
    }
}

// Stride 1 copies in row order; the pace waits after every 256 pixels.
TEST_F(Dissolves, StrideDissolveOfOneGoesInRowOrder) {
    auto shots = snapshotsAt({1, 100, 250}, [&] {
        strideDissolve(0, 0, 319, 199, 1, a.data(), dst.data());
    });
    ASSERT_EQ(shots.size(), 3u);
    for (auto& [k, shot] : shots) {
        const int copied = 256 * static_cast<int>(k);
        for (int i = 0; i < kScreenBytes; ++i)
            ASSERT_EQ(shot[i], i < copied ? a[i] : old[i]) << "wait " << k << ", pixel " << i;
    }
    EXPECT_EQ(dst, a);
}

// Each row of the destination shows B from the left up to its edge and A behind it: from A's
// first column in the first picture (the edge not yet drawn), from A's second column in the
// rounds (B's e + 1 bytes cover A's first). Returns the length of B in the row, or -1.
int raggedRow(const Surface& shot, const Surface& a, const Surface& b, int y, int x1, int x2) {
    const int w = x2 - x1 + 1;
    const uint8_t* row = shot.data() + y * W + x1;
    const uint8_t* rowA = a.data() + y * W + x1;
    const uint8_t* rowB = b.data() + y * W + x1;
    int p = 0;
    while (p < w && row[p] == rowB[p]) ++p;
    for (int q : {0, 1}) {
        bool tail = true;
        for (int x = p; x < w && tail; ++x) tail = row[x] == rowA[x - p + q];
        if (tail) return p;
    }
    return -1;
}

// The push stops once all but two rows show B across the whole width; the seeds marked here
// leave rows short at that moment (found by trying seeds), so the rows finished at the end are
// seen to be finished.
TEST_F(Dissolves, RaggedPushShowsBThenAShiftedInEveryRowAtEveryWait) {
    struct Rect {
        int16_t x1, y1, x2, y2;
    };
    struct Case {
        Rect r;
        uint32_t seed;
        bool leavesRowsShort;
    };
    const Case cases[] = {
        {{0, 0, 319, 199}, 116, true},
        {{0, 0, 319, 199}, 2024, false},
        {{30, 40, 299, 189}, 7, false},
        {{0, 100, 319, 109}, 17, true},
    };
    for (const Case& c : cases) {
        const Rect r = c.r;
        SCOPED_TRACE("seed " + std::to_string(c.seed) + ", rows " + std::to_string(r.y1) + " ... " +
                     std::to_string(r.y2));
        const int w = r.x2 - r.x1 + 1;
        const int h = r.y2 - r.y1 + 1;
        // The first picture, from the same draws: the top edge below 20, then each row's edge
        // moves by -2 ... 1 columns from the one above, never below 0.
        seedRandom(c.seed);
        std::vector<int> edge(H, 0);
        edge[r.y1] = random(20);
        for (int y = r.y1 + 1; y <= r.y2; ++y) edge[y] = std::max(0, edge[y - 1] + random(4) - 2);

        seedRandom(c.seed);
        dst = old;
        std::map<uint32_t, Surface> shots;
        uint32_t waits = 0;
        headlessSetDriver([&](uint64_t) {
            shots[++waits] = dst;
            return UINT64_MAX;
        });
        raggedPush(r.x1, r.y1, r.x2, r.y2, a.data(), b.data(), dst.data());
        headlessSetDriver(nullptr);
        ASSERT_GE(waits, 2u);

        for (int y = r.y1; y <= r.y2; ++y) {
            const uint8_t* row = shots[1].data() + y * W + r.x1;
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(row[x], x < edge[y] ? b[y * W + r.x1 + x] : a[y * W + r.x1 + x - edge[y]])
                    << "first picture, row " << y << ", column " << r.x1 + x;
        }
        for (auto& [k, shot] : shots)
            for (int y = r.y1; y <= r.y2; ++y)
                ASSERT_GE(raggedRow(shot, a, b, y, r.x1, r.x2), 0) << "wait " << k << ", row " << y;
        // By the last wait B spans the width in all but at most two rows.
        int whole = 0;
        for (int y = r.y1; y <= r.y2; ++y) whole += raggedRow(shots[waits], a, b, y, r.x1, r.x2) == w;
        EXPECT_GE(whole, h - 2);
        if (c.leavesRowsShort) {
            EXPECT_LT(whole, h);
        }
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const bool inside = x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2;
                ASSERT_EQ(dst[y * W + x], inside ? b[y * W + x] : old[y * W + x])
                    << "end, (" << x << ", " << y << ")";
            }
    }
}

}  // namespace
