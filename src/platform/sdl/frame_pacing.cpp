/*
 * Times frames against the last one shown, which the caller must record through framePresented for
 * the spacing to hold.
 */
#include "platform/sdl/frame_pacing.h"

bool mayPresentNow(const FramePacer& pacer, uint64_t now) {
    if (pacer.refreshNanos == 0 || !pacer.anyShown) return true;
    // With a refresh of 16000000 ns, this allows a frame from 14000000 ns after the last.
    return now >= pacer.lastShown + pacer.refreshNanos - pacer.refreshNanos / 8;
}

uint64_t heldFrameDue(const FramePacer& pacer) { return pacer.lastShown + pacer.refreshNanos; }

void framePresented(FramePacer& pacer, uint64_t now) {
    pacer.lastShown = now;
    pacer.anyShown = true;
}
