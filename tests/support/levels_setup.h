// Running levels in the test process: the machine as the menu leaves it before a game, a
// single frame on prepared sprite state, and a bot that plays a whole level while it watches
// every frame.
#pragma once

#include <cstdint>

struct LevelRules;
class Sprite;

// A fresh machine in a scratch directory with images.dat, mode 13h, the back buffer, the
// picture buffer and the frames of both global sprites cut out of picture 7 as the menu does;
// gameSpeed and the timer set to `speed`, the generator seeded with `seed`.
void prepareLevelMachine(int8_t speed, uint32_t seed);

// The reference frames of the sprite sheet: true when `sprite`'s slot k holds the block of
// picture 7 it was cut from (picture 7 is loaded again to compare).
bool zoviFramesIntact();

// ---- single frames ----------------------------------------------------------------------------

// `rules` becomes the level being played (with secondZovi for a two-deer level), both deer
// out of play, the crosshair at the centre, the button armed, the counts zero.
void beginFrameTest(const LevelRules& rules);
void endFrameTest();
// Puts deer `index` at (x, y) with the given pose, steps and state and saves its backdrop.
void placeDeer(int index, int16_t x, int16_t y, int16_t frame, int16_t stepX, int16_t stepY,
               int16_t state);
// One frame with the mouse at screen pixel (px, py) and the button word `buttons`.
void frameWithMouse(int px, int py, int buttons);

// ---- a whole level under the bot ---------------------------------------------------------------

enum class BotAim { none, anyDeer, turnedDeer };

struct LevelWatch {
    // What the bot does: none answers the title card and then leaves the mouse alone.
    BotAim aim = BotAim::anyDeer;
    int16_t turnPoints = 15;  // what the bot expects a hit on a deer that has turned to give
    // What it saw, frame by frame.
    int frames = 0;
    int entries = 0;
    int entriesAt[2] = {0, 0};
    int16_t entryStepMin[2] = {32767, 32767}, entryStepMax[2] = {-32768, -32768};
    int badEntryX = 0;          // entries anywhere but x -40 (or 360 from the right)
    int hitsSeen = 0;
    uint32_t pointsSeen = 0;
    int turnedHits = 0;
    int16_t runningYMin = 32767, runningYMax = -32768;
    int framesBeforeFirstEntry = 0;
    int statusWrongBeforeFirstEntry = 0;  // frames whose status line did not show 16 0 0
    int16_t startCount = 0;  // set by the test: the count the status line shows before any deer
                             // (0: the status line is not checked)
    bool statusRightAtFirstEntry = false; // the frame of the first entry shows one deer fewer
    // Deer standing wholly on the field below the status line, clear of the crosshair and of
    // each other, compared with the screen: their bitmap's opaque pixels must be there.
    int deerPicturesChecked = 0;
    int deerPicturesWrong = 0;
};

// Installs the bot as the headless driver; it answers the title card with a key and, during
// the frame loop, watches every frame and (unless aim is none) aims at the first running deer
// and presses the left button every other frame.
void installLevelBot(LevelWatch& watch);
