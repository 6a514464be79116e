// Which colour indices mean what. Pictures are often shown through another picture's colours
// (the sprites through every field and the menu, the title card through whatever screen came
// before it), so indices 0 ... 63 and 255 hold the same colours in every table; each picture
// owns 64 ... 254 for its own scenery.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "common/screen_layout.h"

struct Rgb {
    uint8_t r, g, b;
};

// A run of neighbouring indices that blend from dark to light (or along any list of stops).
struct Ramp {
    uint8_t first;
    uint8_t count;
    uint8_t at(int i) const {
        if (i < 0) i = 0;
        if (i >= count) i = count - 1;
        return static_cast<uint8_t>(first + i);
    }
    uint8_t darkest() const { return first; }
    uint8_t lightest() const { return static_cast<uint8_t>(first + count - 1); }
};

// ---- the shared range ----
constexpr uint8_t kBlack = kColourBlack;
constexpr uint8_t kWhite = kColourText;
constexpr Ramp kGrey = {1, 16};        // near black (non-zero, for outlines) to near white
constexpr uint8_t kDeerOutline = 17;   // the deer's dark outline
constexpr Ramp kDeerCoat = {18, 7};    // shadowed brown to sunlit tan
constexpr uint8_t kDeerCream = 25;     // throat, belly, inner ears
constexpr uint8_t kDeerWhite = 26;     // the raised tail
constexpr uint8_t kAntlerLight = 27;
constexpr uint8_t kAntlerShade = 28;
constexpr uint8_t kDeerEye = 29;       // eye and nose, nearly black
constexpr uint8_t kBloodDark = 30;
constexpr uint8_t kBlood = 31;
constexpr uint8_t kSignalRed = 32;     // crosshair shapes and bright accents
constexpr uint8_t kSignalOrange = 33;
constexpr uint8_t kSignalYellow = 34;
constexpr uint8_t kSignalGreen = 35;
constexpr uint8_t kSignalCyan = 36;
constexpr uint8_t kSignalDarkRed = 37;
constexpr uint8_t kSignalDarkGreen = 38;
constexpr uint8_t kSignalNavy = 39;
constexpr Ramp kCardBlue = {40, 12};   // the title card's ground, midnight to sky blue
constexpr Ramp kGold = {52, 12};       // bronze to pale gold: frames and headings
constexpr int kSharedLast = 63;        // indices 0 ... 63 and 255 are shared
constexpr int kOwnedFirst = 64;
constexpr int kOwnedLast = 254;

// Fills the shared range of colourTable and clears the owned range to black.
void setSharedColours();

// Hands out ramps from the owned range of the current picture, in order, blending along the
// given stops. startOwnedColours() starts a fresh picture.
void startOwnedColours();
Ramp ownedRamp(int count, std::initializer_list<Rgb> stops);
// One fixed colour from the owned range.
uint8_t ownedColour(Rgb colour);

// Fills indices first ... first + count - 1 of colourTable along the stops, evenly spaced.
void blendIntoTable(int first, int count, std::initializer_list<Rgb> stops);
