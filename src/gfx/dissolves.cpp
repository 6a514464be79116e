// The dissolves and the ragged push: the new picture arrives in random blocks, in single pixels
// a fixed stride apart, or behind a ragged edge that pushes the old picture off to the right.
#include <cstring>

#include "common/random.h"
#include "gfx/transitions.h"
#include "platform/machine/platform.h"

namespace {

constexpr int kRow = kScreenWidth;
constexpr int kMaxBlocks = 4480;  // block numbers run from 1, so a grid holds 4,479 at most

// The block dissolve's tables, kept out of its stack frame. Entry 0 of each is never used.
struct TransitionWorkArea {
    int16_t blockOrigin[kMaxBlocks][2];  // x, then y of the block's top-left pixel
    uint8_t blockShown[kMaxBlocks];      // 1 once the random phase has shown the block
};
TransitionWorkArea transitionWorkArea;

constexpr uint32_t kBlockDissolveStepMs = 1;

// Our own paces; these two have no wait of their own.
// strideDissolve: the whole screen is 64,001 pixel copies, a wait of 2 ms after every 256 of
// them: 250 waits x 2 ms = 500 ms.
constexpr uint32_t kStridePixelsPerWait = 256;
constexpr uint32_t kStrideWaitMs = 2;
// raggedPush: the edge gains about 5 columns a round, less where the drift holds it back; the
// whole screen took 62 ... 172 rounds over 1,000 seeds (82 on average). The first picture and
// each round are followed by 8 ms: 63 ... 173 waits x 8 ms = 0.50 ... 1.38 s.
constexpr uint32_t kRaggedPushStepMs = 8;

void copySpan(const uint8_t* source, int sourceOffset, uint8_t* destination,
              int destinationOffset, int count) {
    if (count > 0)
        std::memcpy(destination + destinationOffset, source + sourceOffset,
                    static_cast<size_t>(count));
}

// A block cut off at the rectangle's right and bottom edges.
void showBlock(int m, int bw, int bh, int16_t x2, int16_t y2, const uint8_t* source,
               uint8_t* destination) {
    const int x = transitionWorkArea.blockOrigin[m][0];
    const int y = transitionWorkArea.blockOrigin[m][1];
    const int w = bw < x2 - x + 1 ? bw : x2 - x + 1;
    const int h = bh < y2 - y + 1 ? bh : y2 - y + 1;
    for (int r = y; r <= y + h - 1; ++r) copySpan(source, r * kRow + x, destination, r * kRow + x, w);
}

}  // namespace

// Blocks appear in random order, one a millisecond; the last few, which random draws would be
// slow to find, are shown by a sweep in block order.
void blockDissolve(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t blockWidth,
                   int16_t blockHeight, const uint8_t* source, uint8_t* destination) {
    const int bw = blockWidth;
    const int bh = blockHeight;
    // A grid the tables cannot hold (or blocks of no size) would write past them: such a
    // rectangle is copied at once instead.
    if (bw < 1 || bh < 1) {
        copyRect(x1, y1, x2, y2, source, destination);
        return;
    }
    const int cols = (x2 - x1) / bw + 1;
    const int rows = (y2 - y1) / bh + 1;
    const int n = cols * rows;
    if (n >= kMaxBlocks) {
        copyRect(x1, y1, x2, y2, source, destination);
        return;
    }
    std::memset(transitionWorkArea.blockShown + 1, 0, static_cast<size_t>(n));
    for (int r = 0; r <= rows - 1; ++r) {
        for (int c = 1; c <= cols; ++c) {
            const int m = r * cols + c;
            transitionWorkArea.blockOrigin[m][0] = static_cast<int16_t>(x1 + (c - 1) * bw);
            transitionWorkArea.blockOrigin[m][1] = static_cast<int16_t>(y1 + r * bh);
        }
    }
    // random(1) is always 0, the unused block number, so a single block goes to the sweep.
    if (n >= 2) {
        int placed = 0;
        for (;;) {
            const int m = random(n);
            if (m == 0 || transitionWorkArea.blockShown[m] != 0) continue;
            transitionWorkArea.blockShown[m] = 1;
            ++placed;
            showBlock(m, bw, bh, x2, y2, source, destination);
            if (placed > n - 5) break;
            platformDelay(kBlockDissolveStepMs);
        }
    }
    for (int m = 1; m <= n; ++m)
        if (transitionWorkArea.blockShown[m] == 0)
            showBlock(m, bw, bh, x2, y2, source, destination);
}

// Pixel numbers 0, s, 2s, ... taken modulo the rectangle's size in row order. A stride that
// shares a factor with the size leaves some pixels as they were; the game never uses this.
void strideDissolve(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t stride,
                    const uint8_t* source, uint8_t* destination) {
    const uint32_t w = static_cast<uint32_t>(x2 - x1 + 1);
    const uint32_t h = static_cast<uint32_t>(y2 - y1 + 1);
    if (stride < 1) {  // no stride to step by: the rectangle is copied at once
        copyRect(x1, y1, x2, y2, source, destination);
        return;
    }
    const uint32_t s = static_cast<uint32_t>(stride);
    uint32_t t = 0;
    uint32_t copied = 0;
    do {
        const int r = y1 + static_cast<int>((t / w) % h);
        const int c = x1 + static_cast<int>(t % w);
        destination[r * kRow + c] = source[r * kRow + c];
        t += s;
        if (++copied % kStridePixelsPerWait == 0) platformDelay(kStrideWaitMs);
    } while (t / s <= w * h);
}

// The new picture B pushes the old picture A out to the right behind a ragged edge that
// wanders a little every round and is smoothed so it stays roughly upright.
void raggedPush(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const uint8_t* oldPicture,
                const uint8_t* newPicture, uint8_t* destination) {
    const int w = x2 - x1 + 1;
    const int h = y2 - y1 + 1;
    int16_t edge[kScreenHeight];

    edge[y1] = static_cast<int16_t>(random(20));
    for (int r = y1 + 1; r <= y2; ++r) {
        int e = edge[r - 1] + random(4) - 2;
        edge[r] = static_cast<int16_t>(e < 0 ? 0 : e);
    }
    // The first edge rises at most a column a row; on a rectangle narrower than the callers'
    // minimum it could pass the width, so it is held to it here.
    for (int r = y1; r <= y2; ++r) {
        const int e = edge[r] < w ? edge[r] : w;
        copySpan(oldPicture, r * kRow + x1, destination, r * kRow + x1 + e, w - e);
        copySpan(newPicture, r * kRow + x1, destination, r * kRow + x1, e);
    }
    platformDelay(kRaggedPushStepMs);

    int done = 0;
    do {
        int drift = 0;
        for (int r = y1; r <= y2; ++r) {
            drift += (random(32001) - 16000) / 8000;
            const int e = edge[r] + drift + 5;
            edge[r] = static_cast<int16_t>(e < 0 ? 0 : e);
        }
        for (int r = y1 + 1; r <= y2 - 1; ++r) {
            const int e = (edge[r - 1] + 2 * edge[r] + edge[r + 1]) / 4;
            edge[r] = static_cast<int16_t>(e < 0 ? 0 : e);
        }
        done = 0;
        for (int r = y1; r <= y2; ++r) {
            const int rest = w - edge[r] > 0 ? w - edge[r] : 0;
            int e = edge[r];
            if (e > w - 1) {
                e = w - 1;
                ++done;
            }
            copySpan(oldPicture, r * kRow + x1, destination, r * kRow + x1 + e, rest);
            copySpan(newPicture, r * kRow + x1, destination, r * kRow + x1, e + 1);
        }
        platformDelay(kRaggedPushStepMs);
    } while (done < h - 2);

    // The push stops with up to two rows still showing a few columns of A; finish them so the
    // new picture is whole.
    for (int r = y1; r <= y2; ++r)
        if (edge[r] < w - 1) copySpan(newPicture, r * kRow + x1, destination, r * kRow + x1, w);
}
