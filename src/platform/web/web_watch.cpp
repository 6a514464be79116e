// The watcher's controls while a replay is shown in the page (docs/replays.md lists them):
// keys, a click or a tap on the picture, a controller's buttons, and the page's own buttons and
// timeline (watch.js), which call in here. They act on the watching core (replay_watch.h),
// never on the game. The page is told what the watcher sees whenever it changes, and draws the
// timeline itself over the picture, never into the game's video memory.
//
//   Space, K            pause and go on               (controller: A)
//   . and ,             one tick on, one tick back     (X, Y)
//   Right, Left         five seconds on, back; with Shift one tick   (d-pad right, left)
//   Page Down, Page Up  the next level's start, this one's (or the one before)   (bumpers)
//   Home, End           the start, the end
//   + and -, 1          faster, slower (1/2, 1, 2, 4, 16 times), back to 1 time  (d-pad up, down)
//   T                   the timeline kept up, or put away
#include <emscripten.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/controller/controller_input.h"
#include "platform/replay/replay_watch.h"
#include "platform/web/web_backend.h"

namespace {

// The page's side (watch.js): the timeline's words and where the run stands, the levels'
// marks, a control used (the timeline comes up for a while), T.
// `settled`: the run stands at `tick` (not playing on ahead to it).
EM_JS(void, pageWatchView, (const char* text, double tick, double lastTick, int paused,
                            int atEnd, int cut, int settled), {
    Module.page.watchView({ text: UTF8ToString(text), tick, lastTick, paused: !!paused,
                            atEnd: !!atEnd, cut: !!cut, settled: !!settled });
});
EM_JS(void, pageWatchMarks, (const uint32_t* ticks, const int32_t* levels, int count), {
    const at = ticks >> 2, levelsAt = levels >> 2;
    Module.page.watchMarks(Array.from(HEAPU32.subarray(at, at + count)),
                           Array.from(HEAP32.subarray(levelsAt, levelsAt + count)));
});
EM_JS(void, pageWatchControlUsed, (), { Module.page.watchControlUsed(); });
EM_JS(void, pageWatchToggleTimeline, (), { Module.page.watchToggleTimeline(); });

uint64_t toldVersion = UINT64_MAX;
size_t toldMarks = SIZE_MAX;

void tellView() {
    toldVersion = watchViewVersion();
    WatchView view = watchView();
    if (view.marks != nullptr && view.marks->size() != toldMarks) {
        toldMarks = view.marks->size();
        std::vector<uint32_t> ticks;
        std::vector<int32_t> levels;
        for (const WatchMark& mark : *view.marks) {
            ticks.push_back(mark.tick);
            levels.push_back(mark.level);
        }
        pageWatchMarks(ticks.data(), levels.data(), static_cast<int>(ticks.size()));
    }
    pageWatchView(watchViewText(view).c_str(), view.tick, view.lastTick, view.paused ? 1 : 0,
                  view.atEnd ? 1 : 0, view.cut ? 1 : 0, watchRunningAhead() ? 0 : 1);
}

// A control was used: the page shows the timeline for a while, and the game, asleep, looks
// at once at what the watcher asked for.
void used() {
    tellView();
    pageWatchControlUsed();
    webInputArrived();
}

}  // namespace

void webTellWatchView() {
    if (watchOn() && !watchRunningAhead() && watchViewVersion() != toldVersion) tellView();
}

bool webTakeWatchKey(const char* key, bool shift, bool repeat) {
    if (!watchOn()) return false;
    uint64_t now = webWallNanos();
    auto is = [key](const char* name) { return std::strcmp(key, name) == 0; };
    if (is(" ") || is("k") || is("K")) {
        if (!repeat) watchTogglePause(now);
    } else if (is(".")) {
        watchStep(1);
    } else if (is(",")) {
        watchStep(-1);
    } else if (is("ArrowRight")) {
        if (shift) watchStep(1);
        else watchSeekSeconds(5);
    } else if (is("ArrowLeft")) {
        if (shift) watchStep(-1);
        else watchSeekSeconds(-5);
    } else if (is("PageDown")) {
        watchSeekLevel(1);
    } else if (is("PageUp")) {
        watchSeekLevel(-1);
    } else if (is("Home")) {
        watchSeekTick(0);
    } else if (is("End")) {
        watchSeekFraction(1);
    } else if (is("+") || is("=")) {
        watchChangeSpeed(1, now);
    } else if (is("-")) {
        watchChangeSpeed(-1, now);
    } else if (is("1")) {
        watchChangeSpeed(0, now);
    } else if (is("t") || is("T")) {
        if (!repeat) pageWatchToggleTimeline();
        return true;
    } else {
        return false;
    }
    used();
    return true;
}

void webWatchPictureTapped() {
    if (!watchOn()) return;
    watchTogglePause(webWallNanos());
    used();
}

bool webWatchPadButton(uint32_t button) {
    if (!watchOn()) return false;
    uint64_t now = webWallNanos();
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
    used();
    return true;
}

// The page's buttons and its timeline (watch.js).
enum WatchAction { kTogglePause, kStep, kSeekLevel, kSpeed, kSeekFraction };

extern "C" EMSCRIPTEN_KEEPALIVE void hoofstormWatch(int action, double value) {
    if (!watchOn()) return;
    uint64_t now = webWallNanos();
    int steps = value < 0 ? -1 : (value > 0 ? 1 : 0);
    switch (action) {
        case kTogglePause: watchTogglePause(now); break;
        case kStep: watchStep(steps); break;
        case kSeekLevel: watchSeekLevel(steps); break;
        case kSpeed: watchChangeSpeed(steps, now); break;
        case kSeekFraction: watchSeekFraction(value); break;
        default: return;
    }
    used();
}
