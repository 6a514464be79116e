// Host input into the machine in order, a change of the buttons held until the tick after next
// so the game sees even a click sent in one burst.
#include <gtest/gtest.h>

#include "platform/held_input.h"
#include "platform/pc_model.h"
#include "platform/platform.h"
#include "support/machine.h"

namespace {

// Sends host mouse and key events, then compares what the machine shows at once with what it shows
// after hostInputApplyDue. hostInputDueNanos gives the time to wait for, or UINT64_MAX when
// nothing is held back. Each test starts from a reset machine with a known tick length.
class HeldInput : public ::testing::Test {
protected:
    void SetUp() override {
        resetMachine();
        platformSetTimerDivisor(38492);  // speed 2: a tick every 32 ms
    }

    static void waitUntil(uint64_t nanos) {
        uint64_t now = platformNowNanos();
        // The delay takes whole milliseconds, so round up or the wait could end short: 1 ns left
        // becomes 1 ms. A time already past is skipped, as the unsigned difference would wrap.
        if (nanos > now) platformDelay(static_cast<uint32_t>((nanos - now + 999999) / 1000000));
    }
};

TEST_F(HeldInput, AClickInOneBurstIsSeenUntilTheTickAfterNext) {
    hostMouse(100, 50, 1);
    hostMouse(100, 50, 0);
    EXPECT_EQ(pcMouseButtons(), 1);
    uint64_t now = platformNowNanos();
    uint64_t due = hostInputDueNanos();
    EXPECT_EQ(due, pcNextTickNanos(pcNextTickNanos(now)));

    // Rounding up adds at most 999,999 ns, so aiming 1,000,000 ns early still asks for a time
    // before the release is due.
    waitUntil(due - 1000000);
    EXPECT_FALSE(hostInputApplyDue());
    EXPECT_EQ(pcMouseButtons(), 1);
    waitUntil(due);
    EXPECT_TRUE(hostInputApplyDue());
    EXPECT_EQ(pcMouseButtons(), 0);
    EXPECT_EQ(hostInputDueNanos(), UINT64_MAX);
}

TEST_F(HeldInput, InputBehindAHeldChangeWaitsAndKeepsItsOrder) {
    hostMouse(10, 10, 2);
    hostMouse(10, 10, 0);
    hostKey('a');
    // This move changes no button after the queued release, yet it must not overtake it.
    hostMouse(600, 150, 0);
    EXPECT_FALSE(platformKeyWaiting());
    int16_t x, y, buttons;
    platformMouseRead(&x, &y, &buttons);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(buttons, 2);

    waitUntil(hostInputDueNanos());
    // One call lets in the release and the key and move queued behind it.
    EXPECT_TRUE(hostInputApplyDue());
    platformMouseRead(&x, &y, &buttons);
    EXPECT_EQ(buttons, 0);
    EXPECT_EQ(x, 600);
    EXPECT_EQ(y, 150);
    ASSERT_TRUE(platformKeyWaiting());
    EXPECT_EQ(platformReadKey(), 'a');
}

TEST_F(HeldInput, MovesAndKeysWithoutAButtonChangeGoStraightIn) {
    hostMouse(-20, 500, 0);
    hostKey(27);
    int16_t x, y, buttons;
    platformMouseRead(&x, &y, &buttons);
    // Positions off the screen are clamped: -20 becomes 0 and 500 becomes 199.
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 199);
    EXPECT_EQ(buttons, 0);
    EXPECT_TRUE(platformKeyWaiting());
    EXPECT_EQ(hostInputDueNanos(), UINT64_MAX);
}

TEST_F(HeldInput, AChangeAfterTheButtonsHaveSettledGoesStraightIn) {
    hostMouse(100, 50, 1);
    EXPECT_EQ(hostInputDueNanos(), UINT64_MAX) << "the press itself waits for nothing";
    waitUntil(pcNextTickNanos(pcNextTickNanos(platformNowNanos())));
    hostMouse(100, 50, 0);
    EXPECT_EQ(pcMouseButtons(), 0);
}

}  // namespace
