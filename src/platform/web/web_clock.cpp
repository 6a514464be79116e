// The game's clock in the browser. A browser timer wakes a few milliseconds late as a rule,
// but the game watches for moments as short as the half millisecond of a retrace pulse. So the
// clock the game sees moves from one thing that can happen to the next (a tick, a retrace
// edge, a delay's end), and the page sleeps in between until the browser's clock has caught
// up: nothing is skipped, and on average the clock runs exactly at the browser's pace. A gap
// too short to sleep through is stepped over at once; a page held up for long (a busy machine,
// a debugger) drops the lost time instead of racing to catch up. While the page is hidden the
// clock stands still, and the game goes on where it stopped when the page is shown again.
#include <emscripten.h>

#include <ctime>

#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "platform/web/web_backend.h"

namespace {

constexpr uint64_t kMilli = 1000000;
constexpr uint64_t kStepAhead = 4 * kMilli;    // a browser timer's least wait
constexpr uint64_t kMostBehind = 100 * kMilli;
constexpr int kHiddenNapMs = 250;
// How often the waits look at the gamepads while one is there.
constexpr uint64_t kGamepadLook = 8 * kMilli;

uint64_t browserNanos() { return static_cast<uint64_t>(emscripten_get_now() * 1e6); }

// The browser's time at which the game's clock read 0, moved on by every pause and drop.
uint64_t browserAtZero = browserNanos();
uint64_t gameNow = 0;
bool hidden = false;
uint64_t hiddenSince = 0;
bool inputArrived = false;

// The game time the browser's clock has reached.
uint64_t browserGameTime() {
    uint64_t browser = browserNanos();
    return browser > browserAtZero ? browser - browserAtZero : 0;
}

// Sleeps (the page goes on meanwhile) until game time `target`, showing the screen as it
// changes. Ends early when input arrives, with the clock at the moment it came.
void waitForGameTime(uint64_t target) {
    inputArrived = false;
    for (;;) {
        webPresentIfChanged();
        if (webPollGamepads(browserNanos(), hidden)) inputArrived = true;
        if (hidden) {
            emscripten_sleep(kHiddenNapMs);
            continue;
        }
        uint64_t reached = browserGameTime();
        if (target <= reached + kStepAhead) {
            if (reached > target + kMostBehind) browserAtZero += reached - target - kMostBehind;
            if (target > gameNow) gameNow = target;
            return;
        }
        if (inputArrived) {
            if (reached > gameNow) gameNow = reached;
            return;
        }
        uint64_t nap = target - reached;
        if (webGamepadsConnected() && nap > kGamepadLook) nap = kGamepadLook;
        emscripten_sleep(static_cast<unsigned>(nap / kMilli));
    }
}

}  // namespace

uint64_t platformNowNanos() { return gameNow; }

uint32_t platformClockSeconds() { return static_cast<uint32_t>(std::time(nullptr)); }

// Input that arrives while the page sleeps ends the wait, so the game sees it at once.
void platformIdle() { waitForGameTime(pcNextWakeNanos(gameNow)); }

void platformDelay(uint32_t ms) {
    uint64_t end = gameNow + static_cast<uint64_t>(ms) * kMilli;
    while (gameNow < end) waitForGameTime(end);
}

void webSetHidden(bool nowHidden) {
    if (nowHidden == hidden) return;
    hidden = nowHidden;
    if (hidden)
        hiddenSince = browserNanos();
    else
        browserAtZero += browserNanos() - hiddenSince;
}

void webInputArrived() { inputArrived = true; }
