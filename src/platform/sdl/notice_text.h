// The window's short notices ("Paused", "Saved"): drawn over the picture on its way to the
// screen, never into the game's video memory, in the console's 8 x 8 font blown up to suit
// the picture's size.
#pragma once

#include <cstdint>

#include "platform/sdl/window_layout.h"

// Where a notice of `text` goes over `picture`: `line` 0 in the middle, 1 a little lower.
PixelRect noticeBox(const PixelRect& picture, const char* text, int line);

// Draws the notice into `box` of a destination of width x height pixels (pitch in pixels):
// the pixels behind it darkened to half (or, with `fill` other than 0, replaced by it), then the
// letters in `ink`. Without a font only the box is drawn.
void drawNotice(uint32_t* destination, int pitch, int width, int height, const PixelRect& box,
                const char* text, const uint8_t* font, uint32_t ink, uint32_t fill);
