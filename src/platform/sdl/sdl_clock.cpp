// The machine's clock: the host's monotonic clock, counted from program start so the tick
// count begins near zero as it would after a fresh boot.
#include <cerrno>
#include <ctime>

#include "platform/pc_model.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

namespace {

uint64_t monotonicNanos() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
}

const uint64_t programStart = monotonicNanos();

}  // namespace

uint64_t platformNowNanos() { return monotonicNanos() - programStart; }

void sdlSleepUntil(uint64_t deadlineNanos) {
    uint64_t absolute = deadlineNanos + programStart;
    timespec when{};
    when.tv_sec = static_cast<time_t>(absolute / 1000000000u);
    when.tv_nsec = static_cast<long>(absolute % 1000000000u);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, nullptr) == EINTR) {
        // a signal woke us early: sleep on to the same moment
    }
}

uint32_t platformClockSeconds() { return static_cast<uint32_t>(std::time(nullptr)); }
