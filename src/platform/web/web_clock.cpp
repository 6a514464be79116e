// The game's clock in the browser. A browser timer wakes a few milliseconds late as a rule,
// but the game watches for moments as short as the half millisecond of a retrace pulse. So the
// clock the game sees moves from one thing that can happen to the next (a tick, a retrace
// edge, a delay's end), and the page sleeps in between until the browser's clock has caught
// up: nothing is skipped, and on average the clock runs exactly at the browser's pace. A gap
// too short to sleep through is stepped over at once; a page held up for long (a busy machine,
// a debugger) drops the lost time instead of racing to catch up. While the page is hidden the
// clock stands still, and the game goes on where it stopped when the page is shown again.
//
// The game wakes for what it watches only (the tick count, the retrace, the mouse: as the
// machine model says it looked), and sleeps until input comes when it watches nothing on the
// clock (a picture held until a click or a key, a typed name). A wait that ends within a
// couple of display refreshes ends at a refresh (web_waits.js): the game steps through
// everything due by then and the page draws the newest frame straight after, so each refresh
// shows the frame of its moment and the page wakes once a refresh, not once a tick.
//
// While a replay is watched the game's clock is the watcher's (replay_watch.h): virtual time,
// moved from one thing the game waits for to the next once the browser's clock has come there
// at the speed chosen. While the watcher plays on ahead to a tick (a seek, a step, the first
// look at the whole run) nothing is shown and nothing waits: the page is only given a moment
// now and then, so that its buttons and keys still answer.
#include <emscripten.h>

#include <ctime>

#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "platform/replay/replay_watch.h"
#include "platform/web/web_backend.h"

namespace {

constexpr uint64_t kMilli = 1000000;
constexpr uint64_t kStepAhead = 4 * kMilli;    // a browser timer's least wait
constexpr uint64_t kMostBehind = 100 * kMilli;
constexpr double kHiddenNapMs = 250;
// How often the waits look at the gamepads while one is there.
constexpr uint64_t kGamepadLook = 8 * kMilli;
// A wait up to this long ends at a display refresh (two of them at 60 Hz, with some room).
constexpr uint64_t kRefreshWaitMost = 40 * kMilli;
constexpr uint64_t kUntilWoken = UINT64_MAX;
// While the watcher plays on ahead, how often the page is given a moment.
constexpr uint64_t kAheadYieldEvery = 25 * kMilli;

// Sleeps (the page goes on meanwhile) until `ms` have passed (no time: until woken), until the
// display's next refresh when `atRefresh`, or until input wakes it, whichever comes first. The
// game goes on inside the call that wakes it, so at a refresh it runs before the frame is
// drawn; an EM_ASYNC_JS sleep would resume it only afterwards, on a promise.
_EM_JS(void, pageSleep, __asyncjs__pageSleep, (double ms, int atRefresh),
       "{ return Asyncify.handleSleep(wakeUp => Module.gameWaits.sleep(ms, !!atRefresh, "
       "wakeUp)); }");

EM_JS(void, pageWakeGameSoon, (), { Module.gameWaits.wakeSoon(); });

uint64_t browserNanos() { return static_cast<uint64_t>(emscripten_get_now() * 1e6); }

// The browser's time at which the game's clock read 0, moved on by every pause and drop.
uint64_t browserAtZero = browserNanos();
uint64_t gameNow = 0;
bool hidden = false;  // the game stands still: the page is hidden, or covered by the page's own
bool tabHidden = false;
bool covered = false;
uint64_t hiddenSince = 0;
bool inputArrived = false;
bool asleep = false;
bool clockWatched = false;  // the sleep in progress ends at a moment the game watches
uint64_t aheadYieldAt = 0;

// The game time the browser's clock has reached.
uint64_t browserGameTime() {
    uint64_t browser = browserNanos();
    return browser > browserAtZero ? browser - browserAtZero : 0;
}

void sleepFor(uint64_t nap, bool watched) {
    asleep = true;
    clockWatched = watched;
    if (nap == kUntilWoken)
        pageSleep(-1, 0);
    else
        pageSleep(static_cast<double>(nap) / kMilli, nap <= kRefreshWaitMost ? 1 : 0);
    asleep = false;
}

// A moment for the page's own tasks (its input), then on at once.
void giveAMoment() {
    asleep = true;
    clockWatched = false;
    pageSleep(0, 0);
    asleep = false;
}

// The watched game waits for its clock to reach `target`. Throws WatchRestart when the
// watcher has gone back: the run is played again from its start (web_main.cpp).
void watchedWait(uint64_t target) {
    inputArrived = false;
    for (;;) {
        if (hidden) {
            webPresentIfChanged();
            sleepFor(static_cast<uint64_t>(kHiddenNapMs * kMilli), false);
            continue;
        }
        uint64_t wall = browserNanos();
        uint64_t due = watchWallDue(target, wall);
        if (due != UINT64_MAX && due <= wall + kStepAhead) {
            watchMoveTo(target, wall);
            if (watchRunningAhead() && wall >= aheadYieldAt) {
                // Nothing is drawn meanwhile; the page's input still comes in.
                webPollGamepads(wall, false);
                giveAMoment();
                aheadYieldAt = browserNanos() + kAheadYieldEvery;
            }
            return;
        }
        webPresentIfChanged();
        webTellWatchView();
        if (webPollGamepads(wall, false) || inputArrived) {
            inputArrived = false;
            continue;  // the watcher did something: look again
        }
        uint64_t nap = due == UINT64_MAX ? kUntilWoken : due - wall;
        if (webGamepadsConnected() && nap > kGamepadLook) nap = kGamepadLook;
        sleepFor(nap, due != UINT64_MAX);
    }
}

// Sleeps until game time `target` (kUntilWoken: until input comes), showing the screen as it
// changes. Ends early when input arrives, with the clock at the moment it came.
void waitForGameTime(uint64_t target) {
    inputArrived = false;
    for (;;) {
        webPresentIfChanged();
        webTellWhatTheGameWaitsFor();
        if (webPollGamepads(browserNanos(), hidden)) inputArrived = true;
        if (hidden) {
            sleepFor(static_cast<uint64_t>(kHiddenNapMs * kMilli), false);
            continue;
        }
        uint64_t reached = browserGameTime();
        if (target != kUntilWoken && target <= reached + kStepAhead) {
            if (reached > target + kMostBehind) browserAtZero += reached - target - kMostBehind;
            if (target > gameNow) gameNow = target;
            return;
        }
        if (inputArrived) {
            if (reached > gameNow) gameNow = reached;
            return;
        }
        uint64_t nap = target == kUntilWoken ? kUntilWoken : target - reached;
        if (webGamepadsConnected() && nap > kGamepadLook) nap = kGamepadLook;
        sleepFor(nap, target != kUntilWoken);
    }
}

void rouse() {
    if (asleep) pageWakeGameSoon();
}

void wake() {
    inputArrived = true;
    rouse();
}

}  // namespace

uint64_t platformNowNanos() { return watchOn() ? watchNow() : gameNow; }

uint64_t webWallNanos() { return browserNanos(); }

uint32_t platformClockSeconds() { return static_cast<uint32_t>(std::time(nullptr)); }

// A button change still queued is shown at the game's next read of the mouse, at once.
void platformIdle() {
    if (watchOn()) return watchedWait(pcNextWakeNanos(watchNow()));
    PcPolls polls = pcTakePolls();
    if (polls.mouse && pcMouseButtonsQueued()) {
        webPresentIfChanged();
        return;
    }
    uint64_t next = pcNextWakeNanos(gameNow, polls);
    waitForGameTime(next == UINT64_MAX ? kUntilWoken : next);
}

void platformDelay(uint32_t ms) {
    uint64_t end = platformNowNanos() + static_cast<uint64_t>(ms) * kMilli;
    if (watchOn()) {
        while (watchNow() < end) watchedWait(end);
        return;
    }
    while (gameNow < end) waitForGameTime(end);
}

namespace {

void stillChanged() {
    bool nowHidden = tabHidden || covered;
    if (nowHidden == hidden) return;
    hidden = nowHidden;
    if (hidden) {
        hiddenSince = browserNanos();
    } else {
        browserAtZero += browserNanos() - hiddenSince;
        watchResumePace(browserNanos());
    }
    rouse();
}

}  // namespace

void webSetHidden(bool nowHidden) {
    tabHidden = nowHidden;
    stillChanged();
}

// The page covers the picture with a panel of its own (the kept runs): the game stands still
// meanwhile, as while the page is hidden.
extern "C" EMSCRIPTEN_KEEPALIVE void hoofstormSetCovered(int nowCovered) {
    covered = nowCovered != 0;
    stillChanged();
}

void webInputArrived() { wake(); }

// The pointer moved: a game watching the clock reads it at its next tick anyway, so only a game
// that waits for input alone is woken for it.
void webPointerMoved() {
    if (!clockWatched) wake();
}
