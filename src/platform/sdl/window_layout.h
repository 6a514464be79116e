// Where the window opens and where the picture goes in it: plain arithmetic on sizes, kept
// apart from SDL so it can be tested alone. All sizes here are in the window's drawable
// pixels unless a name says otherwise.
#pragma once

#include <vector>

#include "platform/controller/overlay_text.h"
#include "platform/host/command_line.h"

using PixelRect = OverlayRect;

// How the picture is scaled: smoothly to the largest rectangle of its shape (whole multiples
// first, then a smooth filter to the final size), or by whole multiples only; shown at 4:3 as a
// monitor of the time showed it, or with square pixels.
struct ScaleChoice {
    bool integer = false;
    Aspect aspect = Aspect::fourByThree;
    bool operator==(const ScaleChoice&) const = default;
};

// The window's opening size: the largest whole multiple of 320 x 240 that leaves at least 8 %
// of the usable desktop free across and down (room for a title bar and panels), at least
// 320 x 240. 1280 x 960 on a 1920 x 1080 desktop, 2560 x 1920 on 3840 x 2160.
void openingWindowSize(int usableWidth, int usableHeight, int* width, int* height);

// Whole multiples for a source picture of sourceWidth x sourceHeight in an area of
// areaWidth x areaHeight: across and down. With square pixels both are the same; at 4:3 the
// factor down is the one across times 1.2, rounded, so the shape stays as near 4:3 as whole
// multiples allow. At least 1 x 1.
void integerFactors(int sourceWidth, int sourceHeight, int areaWidth, int areaHeight,
                    Aspect aspect, int* across, int* down);

// Where the picture goes in a drawable of the given size: centred, the largest rectangle of
// its shape (4:3 or the source's own), or its whole multiples with `integer` (unless not even
// one whole multiple fits).
PixelRect pictureRect(int drawableWidth, int drawableHeight, int sourceWidth, int sourceHeight,
                      ScaleChoice choice);

// A point of the drawable as the mouse driver reports it: x 0 ... 639 and y 0 ... 199 across
// the picture (values outside it are left for the driver to clamp).
void drawablePointToMouse(const PixelRect& picture, int px, int py, int* mouseX, int* mouseY);
// The other way: a drawable point that reads back as the driver's position.
void mouseToDrawablePoint(const PixelRect& picture, int mouseX, int mouseY, int* px, int* py);

// Whether a window remembered at `place` (its inside, in desktop coordinates, as the settings
// file keeps it) may open there again: on one of the `displays` (their usable areas) lie its
// title bar, the strip of kTitleBarAllowance above it, along at least half its width, and at
// least half of the window itself. Otherwise the player could not reach it to drag it back
// (the file may come from another desktop, or a monitor may have been unplugged since).
constexpr int kTitleBarAllowance = 24;
bool rememberedPlaceShows(const PixelRect& place, const std::vector<PixelRect>& displays);
