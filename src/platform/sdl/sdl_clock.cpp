// The machine's clock: the host's monotonic clock, counted from program start so the tick
// count begins near zero as it would after a fresh boot. The game's clock is that wall clock
// less every stretch the game spent paused, so a pause never happens for the tick count, the
// retrace or a delay: everything simply goes on where it stood. While a replay is watched the
// game's clock is the watcher's (replay_watch.h): virtual time, paced by the wall clock.
#include <cerrno>
#include <ctime>

#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "platform/replay/replay_watch.h"
#include "platform/sdl/sdl_backend.h"

namespace {

uint64_t monotonicNanos() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
}

const uint64_t programStart = monotonicNanos();
uint64_t pausedNanos = 0;      // all the stopped stretches added up
bool stopped = false;
uint64_t stoppedAtWall = 0;

}  // namespace

uint64_t sdlWallNanos() { return monotonicNanos() - programStart; }

uint64_t platformNowNanos() {
    if (watchOn()) return watchNow();
    return (stopped ? stoppedAtWall : sdlWallNanos()) - pausedNanos;
}

void sdlStopGameClock() {
    if (stopped) return;
    stoppedAtWall = sdlWallNanos();
    stopped = true;
}

void sdlRunGameClock() {
    if (!stopped) return;
    pausedNanos += sdlWallNanos() - stoppedAtWall;
    stopped = false;
    watchResumePace(sdlWallNanos());
}

uint64_t sdlWallOfGameTime(uint64_t gameNanos) {
    if (gameNanos == UINT64_MAX || stopped) return UINT64_MAX;
    return gameNanos + pausedNanos;
}

void sdlSleepUntil(uint64_t wallNanos) {
    uint64_t absolute = wallNanos + programStart;
    timespec when{};
    when.tv_sec = static_cast<time_t>(absolute / 1000000000u);
    when.tv_nsec = static_cast<long>(absolute % 1000000000u);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, nullptr) == EINTR) {
        // a signal woke us early: sleep on to the same moment
    }
}

uint32_t platformClockSeconds() { return static_cast<uint32_t>(std::time(nullptr)); }
