/*
 * Turns an optional text setting into a hold time in nanoseconds, falling back to the longest hold
 * when the text is unusable.
 */
#include "platform/sdl/last_words_hold.h"

#include <charconv>
#include <cstring>

namespace {

constexpr uint64_t kNanosPerSecond = 1000000000u;
constexpr uint64_t kLongestHoldSeconds = 60;

}  // namespace

uint64_t lastWordsHoldNanos(const char* setting) {
    uint64_t seconds = kLongestHoldSeconds;
    if (setting != nullptr) {
        const char* end = setting + std::strlen(setting);
        uint64_t asked = 0;
        auto [stop, fault] = std::from_chars(setting, end, asked);
        // The whole text must be the number: "5" gives 5 seconds, while "5s", "0" and "61" leave
        // 60.
        if (fault == std::errc() && stop == end && asked >= 1 && asked <= kLongestHoldSeconds)
            seconds = asked;
    }
    return seconds * kNanosPerSecond;
}
