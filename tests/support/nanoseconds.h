// Times in nanoseconds, as the machine's clock and the window's frame pacing count them.
#pragma once

#include <cstdint>

constexpr uint64_t kMilli = 1000000;
constexpr uint64_t kSecond = 1000000000;
