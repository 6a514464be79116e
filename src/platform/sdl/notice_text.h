// The window's short notices ("Paused", "Saved"): drawn over the picture on its way to the
// screen, never into the game's video memory, in the console's 8 x 8 font blown up to suit
// the picture's size.
#pragma once

#include <cstdint>

#include "platform/sdl/window_layout.h"

// Where a notice goes: in the middle of the picture, or, while a level is played, over its
// status line, the band at the top where the game never shows a deer (it draws the line over
// whatever runs there).
enum class NoticePlace { middle, statusLine };
// The status line's rows of the 200 of the picture.
constexpr int kStatusLinePictureRows = 16;
// What a notice over the status line stands on (a notice in the middle darkens what is there).
constexpr uint32_t kNoticeBandRed = 16, kNoticeBandGreen = 20, kNoticeBandBlue = 36;

// Where a notice of `text` goes over `picture`: in the middle `line` 0, 1 a little lower; over
// the status line with letters small enough for its rows.
PixelRect noticeBox(const PixelRect& picture, const char* text, int line,
                    NoticePlace place = NoticePlace::middle);

// How large the letters of a notice in `box` are drawn (times the 8 x 8 font), and the top of
// their row: across, they start four times the scale in.
int noticeLetterScale(const PixelRect& box, const char* text);
int noticeLettersTop(const PixelRect& box, const char* text);

// Draws the notice into `box` of a destination of width x height pixels (pitch in pixels):
// the pixels behind it darkened to half (or, with `fill` other than 0, replaced by it), then the
// letters in `ink`. Without a font only the box is drawn.
void drawNotice(uint32_t* destination, int pitch, int width, int height, const PixelRect& box,
                const char* text, const uint8_t* font, uint32_t ink, uint32_t fill);
