// Pausing: when the window loses focus or is hidden (unless auto-pause is off), and on the
// Pause key. The game's clock stops, so every screen, level and transition simply waits and
// goes on exactly where it was; meanwhile the window only answers its events, shows "Paused"
// over the picture and sleeps between them (sdl_waits.cpp). The events let go of the mouse
// buttons when a pause begins.
#include "platform/sdl/sdl_backend.h"

namespace {

bool autoPause = true;
bool causes[3] = {};

bool anyCause() { return causes[0] || causes[1] || causes[2]; }

}  // namespace

void sdlSetAutoPause(bool on) {
    autoPause = on;
    if (on) return;
    sdlPauseFor(PauseCause::focusLost, false);
    sdlPauseFor(PauseCause::hidden, false);
}

void sdlPauseFor(PauseCause cause, bool on) {
    if (on && cause != PauseCause::pauseKey && !autoPause) return;
    bool before = anyCause();
    causes[static_cast<int>(cause)] = on;
    bool after = anyCause();
    if (after == before) return;
    if (after) sdlStopGameClock();
    else sdlRunGameClock();
    sdlShowPausedNotice(after);
}

void sdlTogglePauseKey() {
    sdlPauseFor(PauseCause::pauseKey, !causes[static_cast<int>(PauseCause::pauseKey)]);
}

bool sdlPaused() { return anyCause(); }
