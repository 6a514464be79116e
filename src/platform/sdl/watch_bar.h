// The watcher's timeline: a strip at the bottom of the picture, drawn by the window over the
// picture on its way to the screen (never into the game's video memory), while the player asks
// for it. One line says where the run stands (paused or playing, the speed, the level, the
// tick, the time), and under it the bar: the part played, a mark where each level begins, the
// point shown. A click on the strip goes to that point.
#pragma once

#include <cstdint>
#include <string>

#include "platform/replay/replay_watch.h"
#include "platform/sdl/window_layout.h"

// The strip over `picture` (in the destination's pixels), and the bar in it.
PixelRect watchBarBox(const PixelRect& picture);
PixelRect watchBarTrack(const PixelRect& picture);
// The point of the run at (x, y) as a fraction from 0 (its start) to 1 (its end), or -1 when
// the point is not over the strip.
double watchBarFractionAt(const PixelRect& picture, int x, int y);

// Colours in the destination's pixel format.
struct WatchBarColours {
    uint32_t strip;   // behind it all; 0 darkens what is there to half
    uint32_t track;   // the bar not yet played
    uint32_t played;
    uint32_t mark;    // a level's start, and the point shown
    uint32_t ink;
};
// Draws the strip into a destination of 32-bit pixels, drawn only inside `clip`.
void drawWatchBar(const OverlayTarget& target, const PixelRect& picture, const WatchView& view,
                  const uint8_t* font, const WatchBarColours& colours);
