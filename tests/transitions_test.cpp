// The transitions, step by step: the destination is caught at chosen waits (the platform shows
// the frame while the game waits, so those are the frames the player sees) and compared with
// what each step must have drawn. The three pictures use colours that never meet, so every
// pixel tells where it came from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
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

struct Rect {
    int16_t x1, y1, x2, y2;
};
constexpr Rect kFull{0, 0, 319, 199};

// Its own seed, so its pictures stay the very ones these tests have always run on.
class Transitions : public ThreePictures {
public:
    Transitions() : ThreePictures(0x9E3779B9u, 1) {}

    uint8_t A(int x, int y) const { return a[y * W + x]; }
    uint8_t B(int x, int y) const { return b[y * W + x]; }
    uint8_t Old(int x, int y) const { return old[y * W + x]; }
};

using Expected = std::function<uint8_t(int x, int y)>;

// The whole surface against what every pixel should be; the first stray pixel is reported.
void expectSurface(const Surface& actual, const Expected& expected, const std::string& what) {
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (actual[y * W + x] != expected(x, y)) {
                ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is "
                              << int(actual[y * W + x]) << ", expected " << int(expected(x, y));
                return;
            }
}

// ---- every transition ends on the new picture --------------------------------------------

using Run = std::function<void(Rect, const uint8_t* a, const uint8_t* b, uint8_t* dst)>;

struct FinalCase {
    const char* name;
    Rect rect;
    Run run;
    bool endsOnSecond;  // two pictures: the destination ends showing B
    int delays;         // waits asked for, -1 when the count depends on the random draws
    int millis;
};

const Rect kPart{7, 11, 262, 170};  // 256 x 160, odd edges on every side

const std::vector<FinalCase> kFinalCases = {
    {"copyRect", kFull, [](Rect r, auto a, auto, auto d) { copyRect(r.x1, r.y1, r.x2, r.y2, a, d); }, false, 0, 0},
    {"rollWipe 25 down", kFull, [](Rect r, auto a, auto, auto d) { rollWipe(r.x1, r.y1, r.x2, r.y2, 25, 0, a, d); }, false, 200, 1000},
    {"rollWipe 25 up", kFull, [](Rect r, auto a, auto, auto d) { rollWipe(r.x1, r.y1, r.x2, r.y2, 25, 1, a, d); }, false, 200, 1000},
    {"rollWipe 0 down", kFull, [](Rect r, auto a, auto, auto d) { rollWipe(r.x1, r.y1, r.x2, r.y2, 0, 2, a, d); }, false, 200, 1000},
    {"rollWipe 199 up", kFull, [](Rect r, auto a, auto, auto d) { rollWipe(r.x1, r.y1, r.x2, r.y2, 199, 1, a, d); }, false, 200, 1000},
    {"cornerWipe 20, corner 0", kFull, [](Rect r, auto a, auto, auto d) { cornerWipe(r.x1, r.y1, r.x2, r.y2, 20, 0, a, d); }, false, 20, 200},
    {"cornerWipe 20, corner 2", kFull, [](Rect r, auto a, auto, auto d) { cornerWipe(r.x1, r.y1, r.x2, r.y2, 20, 2, a, d); }, false, 20, 200},
    {"cornerWipe 20, corner 4", kFull, [](Rect r, auto a, auto, auto d) { cornerWipe(r.x1, r.y1, r.x2, r.y2, 20, 4, a, d); }, false, 0, 0},
    {"cornerWipe 0 steps", kFull, [](Rect r, auto a, auto, auto d) { cornerWipe(r.x1, r.y1, r.x2, r.y2, 0, 1, a, d); }, false, 0, 0},
    {"crossOpen", kFull, [](Rect r, auto a, auto, auto d) { crossOpen(r.x1, r.y1, r.x2, r.y2, a, d); }, false, 99, 495},
    {"slideIn 1, kind 0", kFull, [](Rect r, auto a, auto, auto d) { slideIn(r.x1, r.y1, r.x2, r.y2, 1, 0, a, d); }, false, 200, 400},
    {"slideIn 1, kind 1", kFull, [](Rect r, auto a, auto, auto d) { slideIn(r.x1, r.y1, r.x2, r.y2, 1, 1, a, d); }, false, 200, 400},
    {"slideIn 1, kind 2", kFull, [](Rect r, auto a, auto, auto d) { slideIn(r.x1, r.y1, r.x2, r.y2, 1, 2, a, d); }, false, 320, 640},
    {"slideIn 1, kind 3", kFull, [](Rect r, auto a, auto, auto d) { slideIn(r.x1, r.y1, r.x2, r.y2, 1, 3, a, d); }, false, 320, 640},
    {"slideIn 7, kind 0", kFull, [](Rect r, auto a, auto, auto d) { slideIn(r.x1, r.y1, r.x2, r.y2, 7, 0, a, d); }, false, 28, 56},
    {"slideIn 7, kind 3", kFull, [](Rect r, auto a, auto, auto d) { slideIn(r.x1, r.y1, r.x2, r.y2, 7, 3, a, d); }, false, 45, 90},
    {"splitOpen rows", kFull, [](Rect r, auto a, auto, auto d) { splitOpen(r.x1, r.y1, r.x2, r.y2, 0, a, d); }, false, 100, 400},
    {"splitOpen columns", kFull, [](Rect r, auto a, auto, auto d) { splitOpen(r.x1, r.y1, r.x2, r.y2, 1, a, d); }, false, 160, 160},
    {"closeIn rows", kFull, [](Rect r, auto a, auto, auto d) { closeIn(r.x1, r.y1, r.x2, r.y2, 0, a, d); }, false, 101, 505},
    {"closeIn columns", kFull, [](Rect r, auto a, auto, auto d) { closeIn(r.x1, r.y1, r.x2, r.y2, 1, a, d); }, false, 161, 483},
    {"blinds 30", kFull, [](Rect r, auto a, auto, auto d) { blinds(r.x1, r.y1, r.x2, r.y2, 30, 0, a, d); }, false, 30, 300},
    {"blinds 30 reverse", kFull, [](Rect r, auto a, auto, auto d) { blinds(r.x1, r.y1, r.x2, r.y2, 30, 1, a, d); }, false, 30, 300},
    {"blinds 250", kFull, [](Rect r, auto a, auto, auto d) { blinds(r.x1, r.y1, r.x2, r.y2, 250, 0, a, d); }, false, 250, 2500},
    {"centreUnfold 2, one picture", kFull, [](Rect r, auto a, auto, auto d) { centreUnfold(r.x1, r.y1, r.x2, r.y2, 2, a, nullptr, d); }, false, 51, 510},
    {"centreUnfold 2, two pictures", kFull, [](Rect r, auto a, auto b, auto d) { centreUnfold(r.x1, r.y1, r.x2, r.y2, 2, a, b, d); }, true, 51, 510},
    {"centreUnfold 3, one picture", kFull, [](Rect r, auto a, auto, auto d) { centreUnfold(r.x1, r.y1, r.x2, r.y2, 3, a, nullptr, d); }, false, 34, 340},
    {"blockDissolve 10 x 10", kFull, [](Rect r, auto a, auto, auto d) { blockDissolve(r.x1, r.y1, r.x2, r.y2, 10, 10, a, d); }, false, 635, 635},
    {"blockDissolve 7 x 13", kFull, [](Rect r, auto a, auto, auto d) { blockDissolve(r.x1, r.y1, r.x2, r.y2, 7, 13, a, d); }, false, 46 * 16 - 5, 46 * 16 - 5},
    {"blockDissolve, 2 blocks", Rect{5, 5, 24, 14}, [](Rect r, auto a, auto, auto d) { blockDissolve(r.x1, r.y1, r.x2, r.y2, 10, 10, a, d); }, false, 0, 0},
    {"blockDissolve, 1 block", Rect{5, 5, 14, 14}, [](Rect r, auto a, auto, auto d) { blockDissolve(r.x1, r.y1, r.x2, r.y2, 10, 10, a, d); }, false, 0, 0},
    {"blockDissolve 1 x 1, too many blocks", kFull, [](Rect r, auto a, auto, auto d) { blockDissolve(r.x1, r.y1, r.x2, r.y2, 1, 1, a, d); }, false, 0, 0},
    {"strideDissolve 1", kFull, [](Rect r, auto a, auto, auto d) { strideDissolve(r.x1, r.y1, r.x2, r.y2, 1, a, d); }, false, 250, 500},
    {"strideDissolve 7", kFull, [](Rect r, auto a, auto, auto d) { strideDissolve(r.x1, r.y1, r.x2, r.y2, 7, a, d); }, false, 250, 500},
    {"raggedPush", kFull, [](Rect r, auto a, auto b, auto d) { raggedPush(r.x1, r.y1, r.x2, r.y2, a, b, d); }, true, -1, -1},
    // The same on a part of the screen: nothing outside the rectangle may change.
    {"part: rollWipe 25 down", kPart, [](Rect r, auto a, auto, auto d) { rollWipe(r.x1, r.y1, r.x2, r.y2, 25, 0, a, d); }, false, 160, 800},
    {"part: rollWipe 25 up", kPart, [](Rect r, auto a, auto, auto d) { rollWipe(r.x1, r.y1, r.x2, r.y2, 25, 1, a, d); }, false, 160, 800},
    {"part: cornerWipe 20, corner 1", kPart, [](Rect r, auto a, auto, auto d) { cornerWipe(r.x1, r.y1, r.x2, r.y2, 20, 1, a, d); }, false, 20, 200},
    {"part: cornerWipe 20, corner 3", kPart, [](Rect r, auto a, auto, auto d) { cornerWipe(r.x1, r.y1, r.x2, r.y2, 20, 3, a, d); }, false, 20, 200},
    {"part: crossOpen", kPart, [](Rect r, auto a, auto, auto d) { crossOpen(r.x1, r.y1, r.x2, r.y2, a, d); }, false, 79, 395},
    {"part: slideIn 3, kind 0", kPart, [](Rect r, auto a, auto, auto d) { slideIn(r.x1, r.y1, r.x2, r.y2, 3, 0, a, d); }, false, 53, 106},
    {"part: slideIn 3, kind 1", kPart, [](Rect r, auto a, auto, auto d) { slideIn(r.x1, r.y1, r.x2, r.y2, 3, 1, a, d); }, false, 53, 106},
    {"part: slideIn 3, kind 2", kPart, [](Rect r, auto a, auto, auto d) { slideIn(r.x1, r.y1, r.x2, r.y2, 3, 2, a, d); }, false, 85, 170},
    {"part: slideIn 3, kind 3", kPart, [](Rect r, auto a, auto, auto d) { slideIn(r.x1, r.y1, r.x2, r.y2, 3, 3, a, d); }, false, 85, 170},
    {"part: splitOpen rows", kPart, [](Rect r, auto a, auto, auto d) { splitOpen(r.x1, r.y1, r.x2, r.y2, 0, a, d); }, false, 80, 320},
    {"part: splitOpen columns", kPart, [](Rect r, auto a, auto, auto d) { splitOpen(r.x1, r.y1, r.x2, r.y2, 5, a, d); }, false, 128, 128},
    {"part: closeIn rows", kPart, [](Rect r, auto a, auto, auto d) { closeIn(r.x1, r.y1, r.x2, r.y2, 0, a, d); }, false, 81, 405},
    {"part: closeIn columns", kPart, [](Rect r, auto a, auto, auto d) { closeIn(r.x1, r.y1, r.x2, r.y2, 1, a, d); }, false, 129, 387},
    {"part: blinds 30", kPart, [](Rect r, auto a, auto, auto d) { blinds(r.x1, r.y1, r.x2, r.y2, 30, 0, a, d); }, false, 30, 300},
    {"part: blinds 30 reverse", kPart, [](Rect r, auto a, auto, auto d) { blinds(r.x1, r.y1, r.x2, r.y2, 30, -1, a, d); }, false, 30, 300},
    {"part: centreUnfold 2, one picture", kPart, [](Rect r, auto a, auto, auto d) { centreUnfold(r.x1, r.y1, r.x2, r.y2, 2, a, nullptr, d); }, false, 41, 410},
    {"part: centreUnfold 2, two pictures", kPart, [](Rect r, auto a, auto b, auto d) { centreUnfold(r.x1, r.y1, r.x2, r.y2, 2, a, b, d); }, true, 41, 410},
    {"part: blockDissolve 10 x 10", kPart, [](Rect r, auto a, auto, auto d) { blockDissolve(r.x1, r.y1, r.x2, r.y2, 10, 10, a, d); }, false, 26 * 16 - 5, 26 * 16 - 5},
    {"part: strideDissolve 3", kPart, [](Rect r, auto a, auto, auto d) { strideDissolve(r.x1, r.y1, r.x2, r.y2, 3, a, d); }, false, 160, 320},
    {"part: raggedPush", kPart, [](Rect r, auto a, auto b, auto d) { raggedPush(r.x1, r.y1, r.x2, r.y2, a, b, d); }, true, -1, -1},
};

TEST_F(Transitions, EveryTransitionEndsOnTheNewPictureAndTouchesNothingElse) {
    for (const FinalCase& c : kFinalCases) {
        SCOPED_TRACE(c.name);
        resetMachine();
        seedRandom(12345);
        dst = old;
        c.run(c.rect, a.data(), b.data(), dst.data());
        const Surface& target = c.endsOnSecond ? b : a;
        const Rect r = c.rect;
        expectSurface(
            dst,
            [&](int x, int y) {
                bool inside = x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2;
                return inside ? target[y * W + x] : old[y * W + x];
            },
            c.name);
        if (c.delays >= 0) {
            EXPECT_EQ(headlessDelayCalls(), static_cast<uint32_t>(c.delays));
            EXPECT_EQ(headlessDelayedMillis(), static_cast<uint64_t>(c.millis));
        }
    }
}

TEST_F(Transitions, SlideInOfAnUnknownKindLeavesTheDestinationAlone) {
    for (int16_t kind : {-1, 4, 99}) {
        resetMachine();
        dst = old;
        slideIn(0, 0, 319, 199, 1, kind, a.data(), dst.data());
        EXPECT_EQ(dst, old) << "kind " << kind;
        EXPECT_EQ(headlessDelayCalls(), 0u);
    }
}

// ---- the frames in between ----------------------------------------------------------------

std::set<uint32_t> oneTo(uint32_t n) {
    std::set<uint32_t> all;
    for (uint32_t i = 1; i <= n; ++i) all.insert(i);
    return all;
}

// 200 rows in slats of 30: six whole slats and a partial one of 20 rows, which is full after
// 20 steps. Forward, step k has filled the first k rows of every slat; in reverse the last k.
TEST_F(Transitions, BlindsFillEverySlatIncludingThePartialOneARowAStep) {
    for (int16_t reverse : {0, 1}) {
        dst = old;
        auto shots = snapshotsAt(oneTo(30), [&] {
            blinds(0, 0, 319, 199, 30, reverse, a.data(), dst.data());
        });
        ASSERT_EQ(shots.size(), 30u);
        for (auto& [k, shot] : shots) {
            const int filled = static_cast<int>(k);
            expectSurface(
                shot,
                [&](int x, int y) {
                    int inSlat = y % 30;
                    bool done = reverse == 0 ? inSlat < filled : inSlat >= 30 - filled;
                    return done ? A(x, y) : Old(x, y);
                },
                "reverse " + std::to_string(reverse) + ", step " + std::to_string(k));
        }
        // Forward, the partial slat (rows 180 ... 199) is complete at step 20 and not before.
        if (reverse == 0) {
            EXPECT_EQ(shots[19][199 * W], Old(0, 199));
            EXPECT_EQ(shots[20][199 * W], A(0, 199));
        }
    }
}

// Downward, after step s the rows above s are done, rows s ... s + 25 repeat source row s and
// the old picture lies below; once the band reaches the bottom it shrinks into it.
TEST_F(Transitions, RollWipeRunsABandOfTheNewestRowAheadOfTheFinishedRows) {
    const std::set<uint32_t> waits = {1, 2, 50, 175, 176, 190, 200};
    for (int16_t direction : {0, 1}) {
        dst = old;
        auto shots = snapshotsAt(waits, [&] {
            rollWipe(0, 0, 319, 199, 25, direction, a.data(), dst.data());
        });
        ASSERT_EQ(shots.size(), waits.size());
        for (auto& [k, shot] : shots) {
            const int step = static_cast<int>(k) - 1;
            expectSurface(
                shot,
                [&](int x, int y) {
                    if (direction != 1) {
                        const int s = step;  // the newest source row
                        if (y < s) return A(x, y);
                        if (y <= s + 25) return A(x, s);
                        return Old(x, y);
                    }
                    const int s = 199 - step;
                    if (y > s) return A(x, y);
                    if (y >= s - 25) return A(x, s);
                    return Old(x, y);
                },
                "direction " + std::to_string(direction) + ", wait " + std::to_string(k));
        }
    }
}

// The block of step i is 16 i columns wide and (i + 1) * 10 + 1 rows tall, held to 200, in its
// corner; the blocks only grow, so that block is all that has been copied.
TEST_F(Transitions, CornerWipeGrowsItsBlockOutOfTheChosenCorner) {
    for (int16_t corner = 0; corner <= 3; ++corner) {
        dst = old;
        auto shots = snapshotsAt(oneTo(20), [&] {
            cornerWipe(0, 0, 319, 199, 20, corner, a.data(), dst.data());
        });
        ASSERT_EQ(shots.size(), 20u);
        for (auto& [i, shot] : shots) {
            const int width = 16 * static_cast<int>(i);
            const int height = std::min<int>((static_cast<int>(i) + 1) * 10 + 1, 200);
            const bool right = corner == 1 || corner == 2;
            const bool bottom = corner == 2 || corner == 3;
            expectSurface(
                shot,
                [&](int x, int y) {
                    bool inX = right ? x >= 320 - width : x < width;
                    bool inY = bottom ? y >= 200 - height : y < height;
                    return inX && inY ? A(x, y) : Old(x, y);
                },
                "corner " + std::to_string(corner) + ", step " + std::to_string(i));
        }
    }
}

// Step k: columns 160 - k ... 159 + k of every row and rows 100 - k ... 100 + k; the 100th
// round copies the rest at once, with no step of its own to show.
TEST_F(Transitions, CrossOpenWidensTwoBandsFromTheCentreFor99Steps) {
    auto shots = snapshotsAt(oneTo(100), [&] { crossOpen(0, 0, 319, 199, a.data(), dst.data()); });
    ASSERT_EQ(shots.size(), 99u);
    for (auto& [k, shot] : shots) {
        const int j = static_cast<int>(k);
        expectSurface(
            shot,
            [&](int x, int y) {
                bool band = (x >= 160 - j && x <= 159 + j) || (y >= 100 - j && y <= 100 + j);
                return band ? A(x, y) : Old(x, y);
            },
            "step " + std::to_string(k));
    }
}

// Step i of a slide with step 1 shows i rows (or columns) of the far side of the picture at
// the near edge.
TEST_F(Transitions, SlideInDrawsTheFarSideOfThePictureAtTheNearEdge) {
    struct Case {
        int16_t kind;
        Expected (*expected)(const Transitions&, int i);
    };
    const Case cases[] = {
        {0, [](const Transitions& t, int i) -> Expected {  // bottom rows at the top
             return [&t, i](int x, int y) { return y < i ? t.A(x, 200 - i + y) : t.Old(x, y); };
         }},
        {1, [](const Transitions& t, int i) -> Expected {  // top rows at the bottom
             return [&t, i](int x, int y) { return y >= 200 - i ? t.A(x, y - (200 - i)) : t.Old(x, y); };
         }},
        {2, [](const Transitions& t, int i) -> Expected {  // left columns at the right
             return [&t, i](int x, int y) { return x >= 320 - i ? t.A(x - (320 - i), y) : t.Old(x, y); };
         }},
        {3, [](const Transitions& t, int i) -> Expected {  // right columns at the left
             return [&t, i](int x, int y) { return x < i ? t.A(320 - i + x, y) : t.Old(x, y); };
         }},
    };
    const std::set<uint32_t> waits = {1, 2, 77, 200};
    for (const Case& c : cases) {
        dst = old;
        auto shots = snapshotsAt(waits, [&] { slideIn(0, 0, 319, 199, 1, c.kind, a.data(), dst.data()); });
        ASSERT_EQ(shots.size(), waits.size());
        for (auto& [k, shot] : shots)
            expectSurface(shot, c.expected(*this, static_cast<int>(k)),
                          "kind " + std::to_string(c.kind) + ", step " + std::to_string(k));
    }
}

// Rows open from row 100 (twice on the first step); row 0 waits for the final copy. Columns
// open from column 160, and column 0 waits likewise.
TEST_F(Transitions, SplitOpenLeavesTheFirstRowOrColumnToTheFinalCopy) {
    struct Case {
        int16_t mode;
        uint32_t lastStep;
    };
    for (Case c : {Case{0, 100}, Case{1, 160}}) {
        dst = old;
        auto shots = snapshotsAt({1, 2, c.lastStep}, [&] {
            splitOpen(0, 0, 319, 199, c.mode, a.data(), dst.data());
        });
        ASSERT_EQ(shots.size(), 3u);
        for (auto& [k, shot] : shots) {
            const int reach = static_cast<int>(k) - 1;
            expectSurface(
                shot,
                [&](int x, int y) {
                    int from = c.mode == 0 ? y - 100 : x - 160;
                    return std::abs(from) <= reach ? A(x, y) : Old(x, y);
                },
                "mode " + std::to_string(c.mode) + ", step " + std::to_string(k));
        }
    }
}

TEST_F(Transitions, CloseInCoversFromBothEdgesTowardsTheMiddle) {
    struct Case {
        int16_t mode;
        uint32_t steps;
    };
    for (Case c : {Case{0, 101}, Case{2, 161}}) {
        dst = old;
        auto shots = snapshotsAt({1, 40, c.steps - 1, c.steps}, [&] {
            closeIn(0, 0, 319, 199, c.mode, a.data(), dst.data());
        });
        ASSERT_EQ(shots.size(), 4u);
        for (auto& [k, shot] : shots) {
            const int n = static_cast<int>(k);
            expectSurface(
                shot,
                [&](int x, int y) {
                    int p = c.mode == 0 ? y : x;
                    int size = c.mode == 0 ? 200 : 320;
                    return p < n || p >= size - n ? A(x, y) : Old(x, y);
                },
                "mode " + std::to_string(c.mode) + ", step " + std::to_string(k));
        }
    }
}

// One picture, step 2: the first step puts the picture's last-but-one row above the centre
// line and its top row on it; after the last step the upper half is in place and the lower
// half one row short of its place (rows 100 ... 199 show rows 99 ... 198).
TEST_F(Transitions, CentreUnfoldOfOnePictureIsOneRowShortBeforeTheFinalCopy) {
    auto shots = snapshotsAt({1, 51}, [&] {
        centreUnfold(0, 0, 319, 199, 2, a.data(), nullptr, dst.data());
    });
    ASSERT_EQ(shots.size(), 2u);
    expectSurface(
        shots[1],
        [&](int x, int y) {
            if (y == 99) return A(x, 198);
            if (y == 100) return A(x, 0);
            return Old(x, y);
        },
        "first step");
    expectSurface(
        shots[51], [&](int x, int y) { return y <= 99 ? A(x, y) : A(x, y - 1); }, "last step");
}

// Two pictures: each step first moves the old picture's halves k rows apart (then waits), then
// unfolds k + 1 rows of the new one between them; the frame at the wait shows the moved old
// halves around what the previous step unfolded.
TEST_F(Transitions, CentreUnfoldOfTwoPicturesPushesTheOldHalvesApart) {
    auto shots = snapshotsAt({1, 2, 51}, [&] {
        centreUnfold(0, 0, 319, 199, 2, a.data(), b.data(), dst.data());
    });
    ASSERT_EQ(shots.size(), 3u);
    expectSurface(shots[1], [&](int x, int y) { return A(x, y); }, "first wait");
    expectSurface(
        shots[2],
        [&](int x, int y) {
            if (y <= 97) return A(x, y + 2);
            if (y == 98) return A(x, 98);
            if (y == 99) return B(x, 199);
            if (y == 100) return B(x, 0);
            if (y == 101) return A(x, 101);
            return A(x, y - 2);
        },
        "second wait");
    // At the last wait the old picture is down to two rows at each edge, and the new one,
    // unfolded at k = 98, shows its rows 0 ... 97 two rows low and 102 ... 199 two rows high.
    expectSurface(
        shots[51],
        [&](int x, int y) {
            if (y <= 1) return A(x, 98 + y);
            if (y <= 99) return B(x, y - 2);
            if (y <= 197) return B(x, y + 2);
            return A(x, y - 98);
        },
        "last wait");
}

}  // namespace
