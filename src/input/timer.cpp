// The speed setting is the frame rate: it reprograms the interval timer, and every frame loop
// ends at the next tick of it.
#include <cstdlib>

#include "input/input.h"
#include "platform/machine/platform.h"

namespace {
constexpr uint16_t kChannel0Port = 0x40;
}

uint16_t speedDivisor(int8_t speed) {
    switch (speed) {
        case 1: return 65535;  // not 0, which the timer reads as 65536
        case 2: return 38492;
        case 3: return 19886;
        case 4: return 9943;
        default: return 38492;  // a damaged speed byte runs as speed 2
    }
}

// Channel 0, low byte then high byte, rate generator. Only channel 0 paces the game, and it is
// the only channel the machine model has, so the divisor reaches it only through its port.
void setTimerDivisor(uint16_t port, uint16_t divisor) {
    if (port == kChannel0Port) platformSetTimerDivisor(divisor);
}

// The distance is taken as a signed 32-bit difference, so the BIOS's midnight wrap of the count
// ends the wait at once instead of hanging it.
void waitTicks(int16_t n) {
    uint32_t start = platformTickCount();
    for (;;) {
        auto difference = static_cast<int32_t>(platformTickCount() - start);
        int64_t distance = std::llabs(static_cast<int64_t>(difference));
        if (distance >= n) return;
        platformIdle();
    }
}
