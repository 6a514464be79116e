// The headless backend: virtual time that advances only when the game waits, straight to the
// next event, so runs are fast and the same input gives the same output. Tests and the
// headless runner steer it through these calls.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Puts the machine back to power-on (pcReset), virtual time to 0, and clears the driver, the
// time limit, the exit handler and the counters.
void headlessReset();

// Virtual time. While a replay is watched (replay_watch.h) it is the host's clock, and the
// machine's clock is the watcher's.
uint64_t headlessNowNanos();

// The driver is called each time the game waits, before virtual time moves on, with the
// current virtual time. It may feed keys and mouse state (pcPushKey, pcSetMouse) and returns
// the virtual time at which it wants to be called again (UINT64_MAX: only at the next wait).
using HeadlessDriver = std::function<uint64_t(uint64_t nowNanos)>;
void headlessSetDriver(HeadlessDriver driver);

// When virtual time would pass `nanos`, the program ends with status 124 (through the exit
// handler). 0 removes the limit.
void headlessSetTimeLimit(uint64_t nanos);

// platformExit calls this handler (a test may throw from it); without one, std::exit.
void headlessSetExitHandler(std::function<void(int status)> handler);

// What the date-and-time clock reports, in seconds (the seed the game draws from); 0 until set.
void headlessSetTimeOfDay(uint32_t seconds);

// Counters of the waits the game asked for.
uint32_t headlessDelayCalls();       // platformDelay calls since reset
uint64_t headlessDelayedMillis();    // their milliseconds added up
uint32_t headlessIdleCalls();        // platformIdle calls since reset

// The screen as the player would see it: the video memory through the current DAC in mode
// 13h (320 x 200), the text screen drawn with the console font in mode 3 (640 x 400).
struct ScreenImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // colour indices, row after row
    uint8_t colours[768];         // 6-bit components, as the DAC holds them
};
void headlessScreenImage(ScreenImage& image);
// The same, written as a PNG file; on failure `problem`, when given, says why (as writePng).
bool headlessWriteScreenPng(const char* path, std::string* problem = nullptr);
