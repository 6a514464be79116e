// Virtual time: the clock stands still while the game computes and jumps, when it waits,
// straight to the next thing that can happen (a tick, a retrace edge, the end of a delay, or
// the moment the driver asked to be called).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "platform/host/png_file.h"
#include "platform/replay/replay.h"
#include "platform/replay/replay_watch.h"
#include "platform/machine/screen_image.h"

namespace {

uint64_t virtualNow = 0;
HeadlessDriver driver;
uint64_t driverDue = 0;
uint64_t timeLimit = 0;
std::function<void(int)> exitHandler;
uint32_t timeOfDay = 0;
uint32_t delayCalls = 0;
uint64_t delayedMillis = 0;
uint32_t idleCalls = 0;
// The instant at which an idle last returned early because the driver had just given input.
uint64_t inputWakeAt = UINT64_MAX;

// What a polling loop of the game can see change: a key arriving, the mouse moving or a button.
struct InputSeen {
    bool keyWaiting;
    int x, y, buttons;
    bool operator==(const InputSeen&) const = default;
};

InputSeen inputSeen() {
    InputSeen seen{pcKeyWaiting(), 0, 0, pcMouseButtons()};
    pcMousePosition(&seen.x, &seen.y);
    return seen;
}

uint32_t driverChanges = 0;  // counts headlessSetDriver calls

// A driver may replace or remove itself while it runs: it is moved out for the call, and put
// back only when nobody installed another meanwhile.
void callDriver() {
    if (!driver) return;
    HeadlessDriver running = std::move(driver);
    driver = nullptr;
    uint32_t changesBefore = driverChanges;
    uint64_t due = running(virtualNow);
    if (driverChanges != changesBefore) return;
    driver = std::move(running);
    driverDue = due;
}

// Moves virtual time on to `target`, waking the driver whenever it asked to be woken.
void advanceTo(uint64_t target) {
    while (virtualNow < target) {
        uint64_t next = driverDue > virtualNow && driverDue < target ? driverDue : target;
        if (timeLimit != 0 && next > timeLimit) {
            virtualNow = timeLimit;
            platformExit(124);
        }
        virtualNow = next;
        if (virtualNow == driverDue && virtualNow < target) callDriver();
    }
}

// A replay watched (replay_watch.h), for tests of the watcher: virtual time is then the host's
// clock, and the game's clock is the watcher's, moved on as the watcher lets it. The driver is
// the watcher's hand, called at its moments of the host's clock.
void watchedWait(uint64_t target) {
    for (;;) {
        callDriver();
        uint64_t due = watchWallDue(target, virtualNow);
        if (due <= virtualNow) {
            watchMoveTo(target, virtualNow);
            return;
        }
        uint64_t next = driverDue > virtualNow && driverDue < due ? driverDue : due;
        if (next == UINT64_MAX) next = timeLimit != 0 ? timeLimit + 1 : virtualNow + 1000000000u;
        advanceTo(next);
    }
}

}  // namespace

uint64_t platformNowNanos() { return watchOn() ? watchNow() : virtualNow; }

void platformIdle() {
    ++idleCalls;
    if (watchOn()) return watchedWait(pcNextWakeNanos(watchNow()));
    InputSeen before = inputSeen();
    callDriver();
    // New input wakes the game at once, as a real key press would end its wait. Only once per
    // instant, so a driver that keeps changing things cannot hold the clock still.
    if (inputWakeAt != virtualNow && !(inputSeen() == before)) {
        inputWakeAt = virtualNow;
        return;
    }
    uint64_t next = pcNextWakeNanos(virtualNow);
    if (driverDue > virtualNow && driverDue < next) next = driverDue;
    advanceTo(next);
}

void platformDelay(uint32_t ms) {
    ++delayCalls;
    delayedMillis += ms;
    if (watchOn()) {
        uint64_t end = watchNow() + static_cast<uint64_t>(ms) * 1000000u;
        while (watchNow() < end) watchedWait(end);
        return;
    }
    callDriver();
    advanceTo(virtualNow + static_cast<uint64_t>(ms) * 1000000u);
}

uint32_t platformClockSeconds() { return timeOfDay; }

void platformExit(int status) {
    replayProgramExits(status);
    pcFinishStdoutLine();
    std::fflush(stdout);
    if (exitHandler) exitHandler(status);
    std::exit(status);
}

void headlessReset() {
    virtualNow = 0;
    driver = nullptr;
    driverDue = 0;
    ++driverChanges;
    timeLimit = 0;
    exitHandler = nullptr;
    timeOfDay = 0;
    delayCalls = 0;
    delayedMillis = 0;
    idleCalls = 0;
    inputWakeAt = UINT64_MAX;
    pcReset();
}

uint64_t headlessNowNanos() { return virtualNow; }

void headlessSetDriver(HeadlessDriver newDriver) {
    driver = std::move(newDriver);
    driverDue = 0;
    ++driverChanges;
}

void headlessSetTimeLimit(uint64_t nanos) { timeLimit = nanos; }
void headlessSetExitHandler(std::function<void(int)> handler) { exitHandler = std::move(handler); }
void headlessSetTimeOfDay(uint32_t seconds) { timeOfDay = seconds; }
uint32_t headlessDelayCalls() { return delayCalls; }
uint64_t headlessDelayedMillis() { return delayedMillis; }
uint32_t headlessIdleCalls() { return idleCalls; }

void headlessScreenImage(ScreenImage& image) {
    if (platformVideoMode() == kVideoModeGraphics) {
        image.width = kScreenWidth;
        image.height = kScreenHeight;
        image.pixels.assign(platformVideoRam, platformVideoRam + kScreenBytes);
        std::memcpy(image.colours, platformDacTable(), sizeof image.colours);
        return;
    }
    // The text screen, light grey on black, without the cursor.
    image.width = kTextScreenWidth;
    image.height = kTextScreenHeight;
    image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0);
    drawTextScreenIndices(image.pixels.data(), false);
    std::memset(image.colours, 0, sizeof image.colours);
    std::memcpy(image.colours, kTextScreenColours, sizeof kTextScreenColours);
}

bool headlessWriteScreenPng(const char* path, std::string* problem) {
    ScreenImage image;
    headlessScreenImage(image);
    return writePng(path, image.pixels.data(), image.width, image.height, image.colours,
                    problem);
}
