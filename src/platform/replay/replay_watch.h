// Watching a replay: pause, one tick at a time, speeds from half to sixteen times, and seeking
// to any tick (the start of a level, a point of the timeline), for every backend that shows
// replays (the window; the page can take the same core).
//
// While watched, the run is played in virtual time paced by the host's clock: the game's clock
// moves only from one thing the game waits for to the next, exactly as the headless runner
// moves it, and the host sleeps in between until its own clock has caught up (at the speed
// chosen). So the game does exactly what it does headless, and every picture is the runner's
// picture of that tick. A pause, a step and a seek ahead let the game run on in virtual time to
// the end of the tick asked for: the picture of a tick is the screen as it stands when that
// tick ends (what the game drew while the tick count read it), as `at TICK shot` takes it. A
// seek back plays the run again from its start: a WatchRestart is thrown out of the game from
// one of its waits, the backend's main catches it (runGameWatched, below), calls watchRestarted
// and then gameStartAfresh, and runs the game's entry routine again, which plays in virtual
// time to the tick asked for.
//
// Before the player sees anything the whole run is played once that way, to learn where its
// levels begin and how long it is (a whole game takes a tenth of a second or so); nothing of it
// is shown or written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine/platform.h"
#include "platform/replay/replay.h"

// Thrown from one of the game's waits when the run is to be played again from its start.
struct WatchRestart {};

// ---- the backend's side -----------------------------------------------------------------------

// Starts watching the playback that replayStartPlayback has set up, with the host's clock at
// `wallNow`. From here on the machine's clock (platformNowNanos) is watchNow().
void watchBegin(uint64_t wallNow);
bool watchOn();
uint64_t watchNow();
// Watching ends with the playback (replayReset): the machine's clock is the backend's again.
void watchStop();

// The game waits for its clock to reach `target`: when the host's clock lets it (a moment at or
// before `wallNow`: at once), or UINT64_MAX for not until the player does something (paused, at
// the end). Throws WatchRestart when the run is to be played again.
uint64_t watchWallDue(uint64_t target, uint64_t wallNow);
// The host's clock has come to what watchWallDue said: the game's clock moves to `target`.
void watchMoveTo(uint64_t target, uint64_t wallNow);
// Playing on in virtual time to a tick the player asked for (or learning the run): nothing need
// be shown meanwhile.
bool watchRunningAhead();
// The whole run being played once before it is shown.
bool watchScanning();
// After a WatchRestart was caught: the game's clock back to 0, the machine to power-on and the
// playback to its first answer, the console's copy left out as far as it was written. The game's
// own state is then put back by gameStartAfresh, and its entry routine run again.
void watchRestarted();
// The host's clock stood still meanwhile (the window was paused): the pace goes on from now.
void watchResumePace(uint64_t wallNow);
// A backend's main runs the game this way: the game's entry routine, run again from its start
// whenever a watcher goes back; what the game returned, as replayGameReturned gives it.
inline int runGameWatched() {
    for (;;) {
        try {
            return replayGameReturned(gameMain());
        } catch (const WatchRestart&) {
            watchRestarted();
            gameStartAfresh();
        }
    }
}

// The recording's end has been met (its end, or the cut of a run cut off). Returns when the
// program should end as it would without a watcher; otherwise it never returns: the run is
// played again (WatchRestart), or it is held there, the game idling, until the player seeks
// back or leaves (Escape ends the program with the run's `status`, watchHeldAtEnd).
// A run is held at its end when it was cut off, or when the player has used a control.
void watchEndMet(int status, bool cut);
// Whether the run is held at its end, and with what status it then ends.
bool watchHeldAtEnd(int* status);

// ---- the player's controls --------------------------------------------------------------------

void watchTogglePause(uint64_t wallNow);
// One tick on (+1) or back (-1), paused there.
void watchStep(int ticks);
// Through the speeds ½, 1, 2, 4 and 16 times: +1 faster, -1 slower; 0 back to 1 time.
void watchChangeSpeed(int steps, uint64_t wallNow);
void watchSeekTick(uint32_t tick);
// About `seconds` of the run on (or back, below 0), at the tick rate of the moment.
void watchSeekSeconds(int seconds);
// +1: the start of the next level; -1: the start of this one, or of the one before when this
// one began less than a second and a half ago.
void watchSeekLevel(int direction);
// A point of the timeline: 0 its start, 1 its end.
void watchSeekFraction(double fraction);

// ---- what the watcher sees --------------------------------------------------------------------

struct WatchMark {
    uint32_t tick;     // where the level begins
    int level;         // its number (900 the bonus level)
    uint64_t nanos;    // the game's clock there
};

struct WatchView {
    uint32_t tick = 0;        // the tick shown
    uint32_t lastTick = 0;    // where the run ends (or is cut off)
    uint64_t nanos = 0;       // the game's clock, and the run's whole length
    uint64_t lastNanos = 0;
    bool paused = false;
    bool atEnd = false;
    bool cut = false;
    int speedTimes = 1;       // the speed: speedTimes / speedPart times
    int speedPart = 1;
    int level = 0;            // the level this tick belongs to, 0 before the first
    const std::vector<WatchMark>* marks = nullptr;
};
WatchView watchView();
// Where the run stands, as the watcher's timeline says it: "Paused 2x  level 5  tick 9876
// 1:23/5:00" ("The end" or "Cut off here" at its end).
std::string watchViewText(const WatchView& view);
// Goes up whenever anything of watchView does (the tick, the speed, a pause).
uint64_t watchViewVersion();
