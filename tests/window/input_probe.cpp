// A stand-in for the game, linked with the window backend, for the window tests: it shows a
// white 320 x 200 screen and reports on standard output every key code it reads and every
// change of the mouse driver's state it sees, one line each, until the window is closed.
//
// With HOOFSTORM_PROBE_FRAMES set it runs as a game's frame loop does instead: at speed 4 (120
// ticks a second) it waits for each tick, reads the mouse once and reports a change as
// "tick N read R mouse X Y BUTTONS at MS" (R counts its reads, one a frame; MS: the monotonic
// clock when it read), and changes one pixel of its screen, so that every tick has a new frame
// to show. On SIGUSR1 it says at its next frame how far it is: "frames R presented P tick N at
// MS" (P: the frames the window has presented so far), so a test can hold the frames shown
// against the frames it made in the same while.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/machine/platform.h"
#include "platform/sdl/sdl_backend.h"

namespace {

volatile std::sig_atomic_t countAsked = 0;

void askCount(int) { countAsked = 1; }

double monotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

void reportKeys() {
    while (platformKeyWaiting()) std::printf("key %d\n", platformReadKey());
}

[[noreturn]] void frameLoop() {
    platformSetTimerDivisor(9943);
    std::signal(SIGUSR1, askCount);
    int16_t lastX = -1, lastY = -1, lastButtons = -1;
    for (unsigned reads = 1;; ++reads) {
        // as the game's tick wait: from now to the next tick, so every frame made is waited
        // on (and presented) however late the probe came round
        uint32_t tick = platformTickCount();
        while (platformTickCount() == tick) platformIdle();
        tick = platformTickCount();
        reportKeys();
        int16_t x, y, buttons;
        platformMouseRead(&x, &y, &buttons);
        if (x != lastX || y != lastY || buttons != lastButtons)
            std::printf("tick %u read %u mouse %d %d %d at %.3f\n", tick, reads, x, y, buttons,
                        monotonicMs());
        if (countAsked) {
            countAsked = 0;
            std::printf("frames %u presented %llu tick %u at %.3f\n", reads,
                        static_cast<unsigned long long>(sdlPresentCount()), tick, monotonicMs());
        }
        lastX = x;
        lastY = y;
        lastButtons = buttons;
        std::fflush(stdout);
        platformVideoRam[199 * kScreenWidth + tick % kScreenWidth] ^= 1;
    }
}

}  // namespace

// The probe plays no game: a kept run of it has no score.
GameRunSummary gameRunSummary() { return GameRunSummary{}; }
// It keeps no state of its own to start afresh.
void gameStartAfresh() {}
// Nor does it keep a table: there is nothing to merge.
SaveMerge gameSaveMerge() {
    return {0, [](void*, const void*) { return false; }};
}

int gameMain() {
    platformSetVideoMode(kVideoModeGraphics);
    std::memset(platformVideoRam, 15, kScreenBytes);  // white in the default colours
    platformMouseReset(nullptr);
    std::printf("ready\n");
    std::fflush(stdout);
    if (std::getenv("HOOFSTORM_PROBE_FRAMES") != nullptr) frameLoop();
    int16_t lastX = -1, lastY = -1, lastButtons = -1;
    for (;;) {
        reportKeys();
        int16_t x, y, buttons;
        platformMouseRead(&x, &y, &buttons);
        if (x != lastX || y != lastY || buttons != lastButtons) {
            std::printf("mouse %d %d %d\n", x, y, buttons);
            lastX = x;
            lastY = y;
            lastButtons = buttons;
        }
        std::fflush(stdout);
        platformIdle();
    }
}
