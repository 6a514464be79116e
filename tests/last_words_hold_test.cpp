// How long the window holds a failed program's last words unanswered: a minute, shortened
// only by the tests' own setting, and only to a whole number of seconds within the minute.
#include <gtest/gtest.h>

#include "platform/sdl/last_words_hold.h"
#include "support/nanoseconds.h"

namespace {


TEST(LastWordsHold, AMinuteUnlessTheTestsAskForLess) {
    const struct {
        const char* setting;
        uint64_t seconds;
    } cases[] = {
        {nullptr, 60}, {"", 60},   {"5", 5},     {"1", 1},      {"60", 60}, {"0", 60},
        {"61", 60},    {"-5", 60}, {"5s", 60},   {" 5", 60},    {"2.5", 60},
        {"99999999999999999999999", 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting == nullptr ? "unset" : c.setting);
        EXPECT_EQ(lastWordsHoldNanos(c.setting), c.seconds * kSecond);
    }
}

}  // namespace
