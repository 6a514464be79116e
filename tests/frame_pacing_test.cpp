// When the window lets a finished frame go out, simulated over minutes of ticks: a display that
// does not say its refresh gets every frame at once; a 60 Hz one gets every tick of speed 3 on
// time however the tick's phase drifts against the refresh, and every other tick of speed 4;
// a 120 or 144 Hz one gets all 120 ticks of speed 4.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>

#include "platform/sdl/frame_pacing.h"
#include "support/nanoseconds.h"
#include "support/param_name.h"

namespace {


struct PacingCase {
    const char* what;
    uint32_t divisor;     // the game's timer divisor: one frame a tick
    uint64_t refreshHz;   // 0: not reported
    double shownPerTick;  // the share of the ticks' frames that must be shown
};

void PrintTo(const PacingCase& c, std::ostream* out) { *out << c.what; }

class FramePacing : public ::testing::TestWithParam<PacingCase> {};

// Each tick the game finishes a new frame a little after the tick (by up to a millisecond)
// and offers it; a frame held back goes out at its due time unless a newer one came first.
TEST_P(FramePacing, ShowsTheTicksTheDisplayCanShow) {
    const PacingCase& c = GetParam();
    FramePacer pacer;
    pacer.refreshNanos = c.refreshHz == 0 ? 0 : kSecond / c.refreshHz;
    std::mt19937 random(5);
    std::uniform_int_distribution<uint64_t> jitter(0, 1000000);
    constexpr uint64_t kMinutes = 10;
    uint64_t ticks = kMinutes * 60 * 1193182 / c.divisor;
    uint64_t shown = 0, onTime = 0, tooSoon = 0;
    bool held = false;
    uint64_t lastShownAt = 0;
    auto present = [&](uint64_t now) {
        if (pacer.anyShown && pacer.refreshNanos != 0 &&
            now < pacer.lastShown + pacer.refreshNanos * 7 / 8)
            ++tooSoon;
        framePresented(pacer, now);
        lastShownAt = now;
        ++shown;
    };
    for (uint64_t tick = 0; tick < ticks; ++tick) {
        uint64_t tickAt = static_cast<uint64_t>(tick * c.divisor * kSecond / 1193182);
        // a frame held back from the tick before goes out at its due time, if that comes first
        if (held && heldFrameDue(pacer) < tickAt) {
            present(heldFrameDue(pacer));
            held = false;
        }
        uint64_t finished = tickAt + jitter(random);
        if (mayPresentNow(pacer, finished)) {
            present(finished);
            ++onTime;
            held = false;
        } else {
            held = true;
        }
    }
    // At most one frame a refresh, to within the eighth of a refresh the rule allows.
    EXPECT_EQ(tooSoon, 0u) << "frames closer together than the display refreshes";
    EXPECT_GE(static_cast<double>(onTime), c.shownPerTick * static_cast<double>(ticks) - 1)
        << shown << " shown of " << ticks << " ticks";
    // Ticks faster than the display: as many frames as it refreshes, no more.
    double tickHz = 1193182.0 / c.divisor;
    if (c.refreshHz != 0 && tickHz > 1.1 * static_cast<double>(c.refreshHz)) {
        double seconds = static_cast<double>(lastShownAt) / kSecond;
        EXPECT_NEAR(static_cast<double>(shown) / seconds, static_cast<double>(c.refreshHz),
                    0.02 * static_cast<double>(c.refreshHz));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Displays, FramePacing,
    ::testing::Values(PacingCase{"speed 4, refresh not reported", 9943, 0, 1.0},
                      PacingCase{"speed 3 at 60 Hz", 19886, 60, 1.0},
                      PacingCase{"speed 3 at 59 Hz, as SDL rounds 59.94", 19886, 59, 0.98},
                      PacingCase{"speed 4 at 120 Hz", 9943, 120, 1.0},
                      PacingCase{"speed 4 at 144 Hz", 9943, 144, 1.0},
                      PacingCase{"speed 4 at 60 Hz: every other tick", 9943, 60, 0.5},
                      PacingCase{"speed 1 at 60 Hz", 65535, 60, 1.0}),
    ReadableParamName());

TEST(FramePacing, AHeldFrameGoesOutOneRefreshAfterTheLast) {
    FramePacer pacer;
    pacer.refreshNanos = kSecond / 60;
    EXPECT_TRUE(mayPresentNow(pacer, 5));  // nothing shown yet
    framePresented(pacer, 1000);
    EXPECT_FALSE(mayPresentNow(pacer, 1000 + kSecond / 120));
    EXPECT_EQ(heldFrameDue(pacer), 1000 + kSecond / 60);
    EXPECT_TRUE(mayPresentNow(pacer, heldFrameDue(pacer)));
}

}  // namespace
