#include "platform/replay/replay_watch.h"

#include <algorithm>
#include <cstdio>

#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "platform/replay/replay.h"

namespace {

struct Speed {
    int times;
    int part;
};
constexpr Speed kSpeeds[] = {{1, 2}, {1, 1}, {2, 1}, {4, 1}, {16, 1}};
constexpr int kNormalSpeed = 1;
constexpr int kSpeedCount = static_cast<int>(sizeof kSpeeds / sizeof kSpeeds[0]);
// A host that wakes this late (a busy machine) drops the time lost rather than race after it.
constexpr uint64_t kMostBehind = 100000000;
// A level seek back within this long of a level's start goes to the level before.
constexpr uint64_t kLevelBackGrace = 1500000000;

bool on = false;
uint64_t gameNow = 0;

// The pace: the game's clock was at anchorGame when the host's was at anchorWall.
uint64_t anchorWall = 0;
uint64_t anchorGame = 0;
bool anchorDue = true;  // taken at the next look at the host's clock
int speed = kNormalSpeed;
bool paused = false;

// Playing on in virtual time to the end of a tick, then pausing there or going on.
bool holding = false;
uint32_t holdTick = 0;
bool pauseAfterHold = false;
bool scanning = false;

// The run to be played again to a tick.
bool restartDue = false;
uint32_t restartTick = 0;
bool restartPaused = false;

bool tookControl = false;
bool atEnd = false;
int endStatus = 0;
uint32_t lastTick = 0;
uint64_t runNanos = 0;
bool cutOff = false;

std::vector<WatchMark> marks;
uint32_t levelsNoted = 0;
// The furthest the console's copy has come in any run shown: a run played again leaves that
// much out.
uint64_t consoleShown = 0;

uint64_t version = 0;
uint32_t tickShown = 0;

uint32_t tickNow() { return pcTickCount(); }

void anchor(uint64_t wallNow) {
    anchorWall = wallNow;
    anchorGame = gameNow;
    anchorDue = false;
}

uint64_t wallSpan(uint64_t gameSpan) {
    const Speed& s = kSpeeds[speed];
    return static_cast<uint64_t>(static_cast<unsigned __int128>(gameSpan) * s.part / s.times);
}

void noteLevels() {
    PcLevelsBegun begun = pcLevelsBegun();
    if (begun.count == levelsNoted) return;
    levelsNoted = begun.count;
    if (marks.empty() || begun.tick > marks.back().tick) {
        marks.push_back(WatchMark{begun.tick, begun.level, gameNow});
        ++version;
    }
}


void takeControl() {
    tookControl = true;
    ++version;
}

// Goes to the end of `tick`, paused there or playing on from it.
void seekTo(uint32_t tick, bool pauseAfter) {
    takeControl();
    tick = std::min(tick, lastTick);
    if (scanning || atEnd || restartDue || tick < tickNow()) {
        restartDue = restartDue || !scanning;
        restartTick = tick;
        restartPaused = pauseAfter;
        return;
    }
    holding = true;
    holdTick = tick;
    pauseAfterHold = pauseAfter;
    paused = false;
}

bool pausedNow() { return atEnd || (holding ? pauseAfterHold : paused); }

// The tick the player is looking at, or is about to.
uint32_t tickAimed() {
    if (restartDue || scanning) return restartTick;
    return holding ? holdTick : tickNow();
}

}  // namespace

// ---- the backend's side ----

void watchBegin(uint64_t wallNow) {
    on = true;
    gameNow = 0;
    anchor(wallNow);
    speed = kNormalSpeed;
    paused = false;
    holding = false;
    scanning = true;
    restartDue = false;
    restartTick = 0;
    restartPaused = false;
    tookControl = false;
    atEnd = false;
    lastTick = replayLastTick();
    runNanos = 0;
    cutOff = replayCutOff();
    marks.clear();
    levelsNoted = pcLevelsBegun().count;
    consoleShown = 0;
    pcSetConsoleCopy(false);
    ++version;
}

bool watchOn() { return on; }

void watchStop() {
    on = false;
    atEnd = false;
    pcSetConsoleCopy(true);
}
uint64_t watchNow() { return gameNow; }
bool watchScanning() { return on && scanning; }
bool watchRunningAhead() { return on && (scanning || holding || restartDue); }

uint64_t watchWallDue(uint64_t target, uint64_t wallNow) {
    if (restartDue) throw WatchRestart{};
    noteLevels();
    if (scanning) return 0;
    if (atEnd) return UINT64_MAX;
    if (target <= gameNow) return 0;
    if (holding) {
        uint64_t holdEnds = pcTickDueNanos(holdTick + 1, gameNow);
        if (target < holdEnds) return 0;
        // The game's wait goes on past the tick held: the clock stops at that tick's last
        // moment, the game still in its wait (nothing it sees can change before the wait's end,
        // and it is given back only there), so a step of one tick is one tick in a wait of many.
        if (holdEnds > gameNow + 1) gameNow = holdEnds - 1;
        holding = false;
        paused = pauseAfterHold;
        anchor(wallNow);
        ++version;
    }
    if (paused) return UINT64_MAX;
    if (anchorDue) anchor(wallNow);
    uint64_t due = anchorWall + wallSpan(target - anchorGame);
    if (wallNow > due && wallNow - due > kMostBehind) {
        anchor(wallNow);
        due = wallNow + wallSpan(target - gameNow);
    }
    return due;
}

void watchMoveTo(uint64_t target, uint64_t) {
    if (target > gameNow) gameNow = target;
    uint32_t tick = tickNow();
    if (tick != tickShown) {
        tickShown = tick;
        ++version;
    }
}

void watchRestarted() {
    if (!scanning) consoleShown = std::max(consoleShown, pcConsoleCopyWritten());
    scanning = false;
    gameNow = 0;
    pcRestartMachine();
    replayRewind();
    pcSetConsoleCopy(true);
    pcSkipConsoleCopy(consoleShown);
    levelsNoted = 0;
    atEnd = false;
    restartDue = false;
    holding = restartTick > 0 || restartPaused;
    holdTick = restartTick;
    pauseAfterHold = restartPaused;
    paused = false;
    anchorDue = true;
    ++version;
}

void watchResumePace(uint64_t wallNow) {
    if (on) anchor(wallNow);
}

void watchEndMet(int status, bool cut) {
    if (!on) return;
    noteLevels();
    if (scanning) {
        lastTick = tickNow();
        runNanos = gameNow;
        restartDue = true;
        throw WatchRestart{};
    }
    if (!cut && !tookControl) return;
    atEnd = true;
    holding = false;
    endStatus = status;
    lastTick = std::max(lastTick, tickNow());
    ++version;
    for (;;) platformIdle();
}

bool watchHeldAtEnd(int* status) {
    if (!on || !atEnd) return false;
    *status = endStatus;
    return true;
}

// ---- the player's controls ----

void watchTogglePause(uint64_t wallNow) {
    if (!on || atEnd) return;
    takeControl();
    if (scanning || restartDue) {
        restartPaused = !restartPaused;
    } else if (holding) {
        pauseAfterHold = !pauseAfterHold;
    } else if (paused) {
        paused = false;
        anchor(wallNow);
    } else {
        seekTo(tickNow(), true);
    }
}

void watchStep(int ticks) {
    if (!on) return;
    int64_t target = static_cast<int64_t>(tickAimed()) + ticks;
    seekTo(static_cast<uint32_t>(std::clamp<int64_t>(target, 0, lastTick)), true);
}

void watchChangeSpeed(int steps, uint64_t wallNow) {
    if (!on) return;
    takeControl();
    speed = steps == 0 ? kNormalSpeed : std::clamp(speed + steps, 0, kSpeedCount - 1);
    anchor(wallNow);
}

void watchSeekTick(uint32_t tick) {
    if (on) seekTo(tick, pausedNow());
}

void watchSeekSeconds(int seconds) {
    if (!on) return;
    uint32_t divisor = platformTimerDivisor() == 0 ? 65536u : platformTimerDivisor();
    int64_t ticks = static_cast<int64_t>(seconds) * kTimerInputHz / divisor;
    int64_t target = static_cast<int64_t>(tickAimed()) + ticks;
    seekTo(static_cast<uint32_t>(std::clamp<int64_t>(target, 0, lastTick)), pausedNow());
}

void watchSeekLevel(int direction) {
    if (!on) return;
    uint32_t now = tickAimed();
    if (direction > 0) {
        for (const WatchMark& mark : marks)
            if (mark.tick > now) return seekTo(mark.tick, pausedNow());
        return seekTo(lastTick, pausedNow());
    }
    const WatchMark* current = nullptr;
    const WatchMark* before = nullptr;
    for (const WatchMark& mark : marks) {
        if (mark.tick > now) break;
        before = current;
        current = &mark;
    }
    bool justBegun = current != nullptr && current->tick == now;
    if (current != nullptr && !justBegun && !holding && !restartDue &&
        gameNow - current->nanos < kLevelBackGrace)
        justBegun = true;
    const WatchMark* to = justBegun ? before : current;
    seekTo(to != nullptr ? to->tick : 0, pausedNow());
}

void watchSeekFraction(double fraction) {
    if (!on) return;
    fraction = std::clamp(fraction, 0.0, 1.0);
    seekTo(static_cast<uint32_t>(fraction * lastTick + 0.5), pausedNow());
}

// ---- what the watcher sees ----

WatchView watchView() {
    WatchView view;
    view.tick = tickAimed();
    view.lastTick = lastTick;
    view.nanos = gameNow;
    view.lastNanos = runNanos;
    view.paused = pausedNow();
    view.atEnd = atEnd;
    view.cut = cutOff;
    view.speedTimes = kSpeeds[speed].times;
    view.speedPart = kSpeeds[speed].part;
    for (const WatchMark& mark : marks)
        if (mark.tick <= view.tick) view.level = mark.level;
    view.marks = &marks;
    return view;
}

uint64_t watchViewVersion() { return version; }

namespace {

std::string watchClockText(uint64_t nanos) {
    uint64_t seconds = nanos / 1000000000u;
    char text[32];
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%u:%02u:%02u", static_cast<unsigned>(seconds / 3600),
                      static_cast<unsigned>(seconds / 60 % 60), static_cast<unsigned>(seconds % 60));
    else
        std::snprintf(text, sizeof text, "%u:%02u", static_cast<unsigned>(seconds / 60),
                      static_cast<unsigned>(seconds % 60));
    return text;
}

}  // namespace

std::string watchViewText(const WatchView& view) {
    std::string text = view.atEnd ? (view.cut ? "Cut off here" : "The end")
                       : view.paused ? "Paused" : "Playing";
    char speed[32];
    if (view.speedPart != 1)
        std::snprintf(speed, sizeof speed, " %u/%ux", static_cast<unsigned>(view.speedTimes),
                      static_cast<unsigned>(view.speedPart));
    else
        std::snprintf(speed, sizeof speed, " %ux", static_cast<unsigned>(view.speedTimes));
    text += speed;
    if (view.level == 900) {
        text += "  bonus level";
    } else if (view.level > 0) {
        text += "  level ";
        text += std::to_string(view.level);
    }
    text += "  tick ";
    text += std::to_string(view.tick);
    text += "  ";
    text += watchClockText(view.nanos);
    if (view.lastNanos != 0) {
        text += '/';
        text += watchClockText(view.lastNanos);
    }
    return text;
}
