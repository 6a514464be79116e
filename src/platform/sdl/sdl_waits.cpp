// Every wait of the game ends up here: sleep towards the next thing that can change what the
// game sees, show the frame when the screen has changed, and keep the window answering.
//
// The next thing is a tick only while the game watches the tick count, a retrace edge only
// while it watches the retrace, a queued button change only while it reads the mouse (and,
// during a playback, the moment the recording's next answer is due); a game waiting for a key
// or a click (the text prompt, a picture held until the player answers) sleeps until a host
// event comes.
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "platform/sdl/sdl_backend.h"

namespace {

uint64_t earliest(uint64_t a, uint64_t b) { return a < b ? a : b; }

}  // namespace

void sdlWindowChores() {
    sdlPresentIfDue();
    sdlWriteSettingsIfDue(false);
}

uint64_t sdlWindowChoresDueWall() {
    return earliest(earliest(sdlPresentDueWall(), sdlSettingsDueWall()), sdlControllersDueWall());
}

void sdlWaitWhilePaused() {
    while (sdlPaused()) {
        sdlWindowChores();
        sdlWaitUntil(sdlWindowChoresDueWall());
    }
}

void platformIdle() {
    bool input = sdlHandlePendingEvents();
    sdlWaitWhilePaused();
    sdlWindowChores();
    PcPolls polls = pcTakePolls();
    // The game sees new input at once, as after a real key press, and a button change still
    // queued at its next read of the mouse.
    if (input || (polls.mouse && pcMouseButtonsQueued())) return;
    uint64_t now = platformNowNanos();
    uint64_t wake = earliest(sdlWindowChoresDueWall(),
                             sdlWallOfGameTime(pcNextWakeNanos(now, polls)));
    sdlWaitUntil(wake);
}

void platformDelay(uint32_t ms) {
    uint64_t end = platformNowNanos() + static_cast<uint64_t>(ms) * 1000000u;
    for (;;) {
        sdlHandlePendingEvents();
        sdlWaitWhilePaused();
        sdlWindowChores();
        if (platformNowNanos() >= end) return;
        sdlWaitUntil(earliest(sdlWallOfGameTime(end), sdlWindowChoresDueWall()));
    }
}
