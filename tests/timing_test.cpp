/*
 * Checks, in virtual time, how the speed setting turns into a timer divisor and how waits for
 * ticks and for the retrace are paced by it. Tests that loop over the speeds reset the machine for
 * each one, program the divisor, then let delays or waits move the clock and compare tick count
 * and nanoseconds with the computed rate. The clock and tick count are shared state, so the order
 * of waits and readings matters.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "input/input.h"
#include "platform/headless/headless.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "support/machine.h"
#include "support/nanoseconds.h"

namespace {


struct SpeedCase {
    int8_t speed;
    uint16_t divisor;
};

// Speed bytes 0 and 5 stand for a damaged ZOVI.DAT: they run as speed 2.
const SpeedCase kSpeeds[] = {{1, 65535}, {2, 38492}, {3, 19886}, {4, 9943},
                             {0, 38492}, {5, 38492}, {-1, 38492}, {127, 38492}};

class TimingTest : public ::testing::Test {
protected:
    void SetUp() override { resetMachine(600); }
};

TEST_F(TimingTest, SpeedSettingPicksTheTimerDivisor) {
    // The unary plus promotes the int8_t to int, so a failure prints a number and not a character.
    for (const SpeedCase& c : kSpeeds) EXPECT_EQ(speedDivisor(c.speed), c.divisor) << +c.speed;
}

TEST_F(TimingTest, TickCountRunsAtTheRateOfTheSpeedSetting) {
    for (const SpeedCase& c : kSpeeds) {
        SCOPED_TRACE(+c.speed);
        resetMachine(600);
        platformDelay(123);  // the rate changes wherever the count happens to stand
        setTimerDivisor(0x40, speedDivisor(c.speed));
        EXPECT_EQ(platformTimerDivisor(), c.divisor);
        uint32_t start = platformTickCount();
        platformDelay(10000);
        // Ten seconds of ticks: divisor 65535 gives about 182. The count may start anywhere within
        // a tick, hence the tolerance of one.
        double expected = 10.0 * kTimerInputHz / c.divisor;
        EXPECT_NEAR(static_cast<double>(platformTickCount() - start), expected, 1.0);
    }
}

TEST_F(TimingTest, OneTickWaitPacesFramesAtTheTimerRate) {
    for (const SpeedCase& c : kSpeeds) {
        SCOPED_TRACE(+c.speed);
        resetMachine(600);
        setTimerDivisor(0x40, speedDivisor(c.speed));
        int frames = 0;
        while (headlessNowNanos() < 10 * kSecond) {
            waitTicks(1);
            ++frames;
        }
        double expected = 10.0 * kTimerInputHz / c.divisor;
        EXPECT_NEAR(frames, expected, 1.0);
    }
}

TEST_F(TimingTest, OneTickWaitEndsAtTheNextTick) {
    for (const SpeedCase& c : kSpeeds) {
        SCOPED_TRACE(+c.speed);
        resetMachine(600);
        setTimerDivisor(0x40, speedDivisor(c.speed));
        const double period = static_cast<double>(kSecond) * c.divisor / kTimerInputHz;

        waitTicks(1);  // now just after a tick
        uint32_t tick = platformTickCount();
        uint64_t start = headlessNowNanos();
        waitTicks(1);
        EXPECT_EQ(platformTickCount(), tick + 1);
        EXPECT_NEAR(static_cast<double>(headlessNowNanos() - start), period, 2.0);

        // Called 1 to 2 ms before the next tick, it ends at that tick.
        auto wholeMillis = static_cast<uint32_t>(period / 1e6);
        // At 9943 a tick lasts about 8.33 ms: wholeMillis is 8, the delay 7, and some 1.33 ms
        // remain. The assertion below confirms that no tick has passed yet, or the wait would be
        // timed against the wrong one.
        platformDelay(wholeMillis - 1);
        ASSERT_EQ(platformTickCount(), tick + 1);
        start = headlessNowNanos();
        waitTicks(1);
        EXPECT_EQ(platformTickCount(), tick + 2);
        EXPECT_LT(headlessNowNanos() - start, 2000000u);
    }
}

TEST_F(TimingTest, WaitTicksCountsWholeTicks) {
    setTimerDivisor(0x40, speedDivisor(3));
    for (int16_t n : {2, 5}) {
        // Lines up with a tick edge first, so that start is read just after a tick.
        waitTicks(1);
        uint32_t start = platformTickCount();
        waitTicks(n);
        EXPECT_EQ(platformTickCount() - start, static_cast<uint32_t>(n));
    }
    // Nothing to wait for: returns without idling.
    uint32_t idles = headlessIdleCalls();
    uint64_t now = headlessNowNanos();
    waitTicks(0);
    EXPECT_EQ(headlessIdleCalls(), idles);
    EXPECT_EQ(headlessNowNanos(), now);
}

TEST_F(TimingTest, RetraceWaitReturnsAtEachRetraceStartSeventyASecond) {
    // About 120 ticks a second, so a retrace wait paced by the timer would miss the 70 expected
    // here.
    setTimerDivisor(0x40, speedDivisor(4));
    // Virtual time starts inside a retrace: the first wait lets it pass and takes the next.
    ASSERT_TRUE(platformInRetrace());
    uint64_t previous = headlessNowNanos();
    for (int i = 1; i <= 140; ++i) {
        waitRetrace();
        ASSERT_TRUE(platformInRetrace()) << i;
        uint64_t now = headlessNowNanos();
        EXPECT_NEAR(static_cast<double>(now - previous), 1e9 / 70, 1.0) << i;
        previous = now;
    }
    // A frame is no whole number of nanoseconds, yet 140 of them must make exactly two seconds:
    // rounding may not add up.
    EXPECT_EQ(headlessNowNanos(), 2 * kSecond);

    // From the quiet part of a frame it returns at the next retrace start.
    platformDelay(5);
    waitRetrace();
    // Measured from the previous retrace start, so the 5 ms delay is part of the frame.
    EXPECT_NEAR(static_cast<double>(headlessNowNanos() - 2 * kSecond), 1e9 / 70, 1.0);
}

TEST_F(TimingTest, RateChangeTakesEffectAtOnceWithoutAJump) {
    setTimerDivisor(0x40, speedDivisor(1));
    platformDelay(1000);
    uint32_t before = platformTickCount();
    EXPECT_NEAR(before, 18.2, 1.0);
    setTimerDivisor(0x40, speedDivisor(4));
    EXPECT_EQ(platformTickCount(), before);
    platformDelay(1000);
    // The subtraction is unsigned: a count that fell back would wrap to a huge value and fail too.
    EXPECT_NEAR(platformTickCount() - before, 120.0, 1.0);
}

}  // namespace
