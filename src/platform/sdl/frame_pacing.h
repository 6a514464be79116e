// When a changed frame may go out. A display that does not say how often it refreshes (Xvfb,
// many virtual machines) gets every changed frame as soon as the game has finished it; one that
// says gets at most one a refresh, so a 120 or 144 Hz screen shows all 120 ticks of speed 4 and
// a 60 Hz one every other. The spacing is measured from the last frame shown, with an eighth
// of a refresh to spare: a tick as long as a refresh (16.6664 ms at speed 3 against 16.6667 ms
// at 60 Hz) never waits for the next one, however their phases drift, and a frame finished a
// little early or late for its tick still goes out at once.
#pragma once

#include <cstdint>

struct FramePacer {
    uint64_t refreshNanos = 0;  // 0: the display does not say
    uint64_t lastShown = 0;
    bool anyShown = false;
};

// Whether a frame finished at `now` may go out now.
bool mayPresentNow(const FramePacer& pacer, uint64_t now);
// When a frame held back at `now` goes out if no newer one comes: one refresh after the last.
uint64_t heldFrameDue(const FramePacer& pacer);
void framePresented(FramePacer& pacer, uint64_t now);
