// The watcher's controls while a replay is shown (docs/replays.md lists them): keys, the mouse
// on the timeline, a controller's buttons. They act on the watching core (replay_watch.h),
// never on the game, and each brings the timeline up for a few seconds.
//
//   Space, K            pause and go on               (controller: A)
//   . and ,             one tick on, one tick back     (X, Y)
//   Right, Left         five seconds on, back; with Shift one tick
//   Page Down, Page Up  the next level's start, this one's (or the one before)   (bumpers)
//   Home, End           the start, the end
//   + and -, 1          faster, slower (1/2, 1, 2, 4, 16 times), back to 1 time  (d-pad up, down)
//   T                   the timeline kept up, or put away
//   a click on the timeline: that point; elsewhere on the picture: pause and go on
#include <SDL.h>

#include "platform/controller/controller_input.h"
#include "platform/replay/replay_watch.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/watch_bar.h"

namespace {

constexpr uint64_t kBarNanos = 3000000000;

void showBar() { sdlShowWatchBar(sdlWallNanos() + kBarNanos); }

}  // namespace

bool sdlTakeWatchKey(const SDL_KeyboardEvent& key) {
    if (!watchOn()) return false;
    bool shift = (key.keysym.mod & KMOD_SHIFT) != 0;
    uint64_t now = sdlWallNanos();
    switch (key.keysym.sym) {
        case SDLK_SPACE:
        case SDLK_k:
            if (key.repeat == 0) watchTogglePause(now);
            break;
        case SDLK_PERIOD: watchStep(1); break;
        case SDLK_COMMA: watchStep(-1); break;
        case SDLK_RIGHT:
            if (shift) watchStep(1);
            else watchSeekSeconds(5);
            break;
        case SDLK_LEFT:
            if (shift) watchStep(-1);
            else watchSeekSeconds(-5);
            break;
        case SDLK_PAGEDOWN: watchSeekLevel(1); break;
        case SDLK_PAGEUP: watchSeekLevel(-1); break;
        case SDLK_HOME: watchSeekTick(0); break;
        case SDLK_END: watchSeekFraction(1); break;
        case SDLK_PLUS:
        case SDLK_EQUALS:
        case SDLK_KP_PLUS: watchChangeSpeed(1, now); break;
        case SDLK_MINUS:
        case SDLK_KP_MINUS: watchChangeSpeed(-1, now); break;
        case SDLK_1: watchChangeSpeed(0, now); break;
        case SDLK_t:
            if (key.repeat == 0) sdlToggleWatchBar();
            return true;
        default: return false;
    }
    showBar();
    return true;
}

void sdlWatchPointer() {
    SDL_ShowCursor(SDL_ENABLE);
    showBar();
}

// The pointer's move before a click has brought the timeline up already.
void sdlWatchClick(int windowX, int windowY) {
    int x, y;
    sdlWindowPointToDrawable(windowX, windowY, &x, &y);
    PixelRect picture = sdlShownPictureRect();
    double fraction = watchBarFractionAt(picture, x, y);
    if (fraction >= 0) watchSeekFraction(fraction);
    else if (picture.contains(x, y)) watchTogglePause(sdlWallNanos());
    showBar();
}

bool sdlWatchPadButton(uint32_t button) {
    if (!watchOn()) return false;
    uint64_t now = sdlWallNanos();
    switch (button) {
        case kPadA: watchTogglePause(now); break;
        case kPadX: watchStep(1); break;
        case kPadY: watchStep(-1); break;
        case kPadLeftShoulder: watchSeekLevel(-1); break;
        case kPadRightShoulder: watchSeekLevel(1); break;
        case kPadLeft: watchSeekSeconds(-5); break;
        case kPadRight: watchSeekSeconds(5); break;
        case kPadUp: watchChangeSpeed(1, now); break;
        case kPadDown: watchChangeSpeed(-1, now); break;
        default: return false;
    }
    showBar();
    return true;
}
