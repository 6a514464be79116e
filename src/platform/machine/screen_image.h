// The machine's screen as the player sees it, as 32-bit pixels for a host to show: mode 13h
// as its 320 x 200 pixels through the colour table, mode 3 as the 80 x 25 text screen drawn
// with the console font in 8 x 16 cells. Also tells a backend whether the screen has changed
// since it last showed it, so a still screen costs nothing to keep up.
#pragma once

#include <cstdint>

#include "platform/machine/platform.h"

// Scales one 6-bit DAC component to 8 bits (0 -> 0, 63 -> 255).
constexpr uint8_t dacTo8Bit(uint8_t component) {
    return static_cast<uint8_t>((component << 2) | (component >> 4));
}

constexpr int kTextScreenWidth = kConsoleColumns * 8;
constexpr int kTextScreenHeight = kConsoleRows * 16;
constexpr int kScreenImageMaxPixels = kTextScreenWidth * kTextScreenHeight;

// The text screen as colour indices, kTextScreenWidth x kTextScreenHeight of them: 0 for the
// background, 1 for the ink, with the cursor's underline when asked. Without a font the screen
// is all background.
void drawTextScreenIndices(uint8_t* pixels, bool withCursor);
// The text screen's two colours in the DAC's form: black, then the light grey of the ink.
extern const uint8_t kTextScreenColours[6];

// The size of the picture the current video mode shows (0 x 0 in a mode the model has not).
void screenImageSize(int* width, int* height);

// Draws the current screen into `pixels` (screenImageSize() of them, row after row).
// `colours` gives the pixel word for each 8-bit (r, g, b): the host picks its byte order.
using PackColour = uint32_t (*)(uint8_t red, uint8_t green, uint8_t blue);
void drawScreenImage(uint32_t* pixels, PackColour colours);

// What a backend last showed, to tell whether there is anything new to show.
struct ShownScreen {
    int mode = -1;
    uint64_t dacVersion = 0;
    uint8_t videoRam[kScreenBytes];
    char cells[kConsoleRows * kConsoleColumns];
    int cursorRow = -1;
    int cursorColumn = -1;
    const uint8_t* font = nullptr;
};
bool screenChangedSince(const ShownScreen& shown);
void rememberScreen(ShownScreen* shown);

// For a host that keeps the picture it last drew and draws anew only what changed: the rows of
// the graphics screen from the first that differs from `shown` to the last (all of them when the
// colours or the mode changed); false when none does.
bool graphicsRowsChangedSince(const ShownScreen& shown, int* first, int* count);
// Draws rows `first` ... `first + count - 1` of the graphics screen into `pixels` (the whole
// picture's 320 x 200, the other rows left as they are); nothing outside mode 13h.
void drawGraphicsRows(uint32_t* pixels, PackColour colours, int first, int count);
