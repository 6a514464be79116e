// Every wait of the game ends up here: sleep towards the next thing that can change what the
// game sees, show the frame when the screen has changed, and keep the window answering.
//
// The next thing is a tick only while the game watches the tick count, a retrace edge only
// while it watches the retrace, a queued button change only while it reads the mouse (and,
// during a playback, the moment the recording's next answer is due); a game waiting for a key
// or a click (the text prompt, a picture held until the player answers) sleeps until a host
// event comes.
//
// While a replay is watched the game's clock is virtual (replay_watch.h): a wait moves it
// straight to the moment the game waits for, once the wall clock has come there at the chosen
// speed; while the watcher plays on ahead to a tick nothing is shown, and the window's events
// are looked at now and then.
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "platform/replay/replay.h"
#include "platform/replay/replay_watch.h"
#include "platform/sdl/sdl_backend.h"

namespace {

uint64_t earliest(uint64_t a, uint64_t b) { return a < b ? a : b; }

// While playing on ahead, how often the window's events are still looked at.
constexpr uint64_t kAheadEventsEvery = 20000000;
uint64_t aheadEventsAt = 0;

// The watched game waits for its clock to reach `target`.
void watchedWait(uint64_t target) {
    for (;;) {
        uint64_t wall = sdlWallNanos();
        uint64_t due = watchWallDue(target, wall);
        if (due <= wall) {
            watchMoveTo(target, wall);
            if (watchRunningAhead() && wall < aheadEventsAt) return;
            aheadEventsAt = wall + kAheadEventsEvery;
            sdlHandlePendingEvents();
            if (!watchRunningAhead()) sdlWindowChores();
            return;
        }
        sdlWindowChores();
        sdlWaitUntil(earliest(due, sdlWindowChoresDueWall()));
        sdlWaitWhilePaused();
    }
}

}  // namespace

void sdlWindowChores() {
    replayFlushIfDue();
    sdlTakeDueScreenshot();
    sdlPresentIfDue();
    sdlWriteSettingsIfDue(false);
}

uint64_t sdlWindowChoresDueWall() {
    uint64_t due = earliest(earliest(sdlPresentDueWall(), sdlSettingsDueWall()), sdlControllersDueWall());
    return earliest(due, sdlWallOfGameTime(replayFlushDueNanos()));
}

void sdlWaitWhilePaused() {
    while (sdlPaused()) {
        sdlWindowChores();
        sdlWaitUntil(sdlWindowChoresDueWall());
    }
}

void platformIdle() {
    if (watchOn()) {
        sdlWaitWhilePaused();
        watchedWait(pcNextWakeNanos(platformNowNanos()));
        return;
    }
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
    if (watchOn()) {
        sdlWaitWhilePaused();
        while (platformNowNanos() < end) watchedWait(end);
        return;
    }
    for (;;) {
        sdlHandlePendingEvents();
        sdlWaitWhilePaused();
        sdlWindowChores();
        if (platformNowNanos() >= end) return;
        sdlWaitUntil(earliest(sdlWallOfGameTime(end), sdlWindowChoresDueWall()));
    }
}
