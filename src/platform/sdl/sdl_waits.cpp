// Every wait of the game ends up here: sleep towards the next thing that can change what the
// game sees (a tick, a retrace edge, the end of a delay, a host event), show the frame when
// the screen has changed, and keep the window answering.
#include <cstdio>
#include <cstdlib>

#include "platform/held_input.h"
#include "platform/pc_model.h"
#include "platform/platform.h"
#include "platform/replay.h"
#include "platform/sdl/sdl_backend.h"

namespace {

uint64_t earliest(uint64_t a, uint64_t b) { return a < b ? a : b; }

}  // namespace

void platformIdle() {
    bool input = sdlHandlePendingEvents();
    uint64_t now = platformNowNanos();
    sdlPresentIfChanged(now);
    if (input) return;  // the game sees new input at once, as after a real key press
    uint64_t wake = pcNextWakeNanos(now);
    wake = earliest(wake, earliest(sdlPendingPresentNanos(now), hostInputDueNanos()));
    sdlWaitUntil(wake);
}

void platformDelay(uint32_t ms) {
    uint64_t end = platformNowNanos() + static_cast<uint64_t>(ms) * 1000000u;
    for (;;) {
        sdlHandlePendingEvents();
        uint64_t now = platformNowNanos();
        sdlPresentIfChanged(now);
        if (now >= end) return;
        uint64_t wake = earliest(sdlPendingPresentNanos(now), hostInputDueNanos());
        sdlWaitUntil(earliest(end, wake));
    }
}

// The game never idles in the middle of a file write, so leaving from inside a wait (the
// window's close button) loses nothing already saved.
void platformExit(int status) {
    replayProgramExits(status);
    pcFinishStdoutLine();
    std::fflush(stdout);
    sdlHoldLastWords(status);
    sdlStop();
    std::exit(status);
}
