// The game's own state put back as the program found it at its start, for a host that plays a
// replay again from its beginning in the same process (a watcher going back). Whatever the
// entry routine held when it was left half way goes: the machine has freed its memory already
// (a block let go of again is nothing to it), so the pointers are simply forgotten and the two
// global sprites built anew, in the order they were built before the entry routine.
#include <new>

#include "common/game_state.h"
#include "common/random.h"
#include "gfx/palette.h"
#include "gfx/picture.h"
#include "gfx/sprite.h"
#include "gfx/surface.h"
#include "input/input.h"
#include "levels/level_framework.h"
#include "levels/levels.h"
#include "platform/machine/platform.h"
#include "shell/progression.h"
#include "shell/zovi_file.h"

void gameStartAfresh() {
    // Every old block is let go of before the first new one is taken, so that none of the old
    // pointers can name a new block.
    delete secondZovi;
    secondZovi = nullptr;
    zoviSprite.~Sprite();
    cursorSprite.~Sprite();
    new (&cursorSprite) Sprite(160, 100, 17, 15, 0, 0, 0, 0, 0, 0);
    new (&zoviSprite) Sprite(0, 0, 37, 29, 0, 0, 0, 0, 0, 0);
    backBuffer = nullptr;
    picture = Picture{};
    lastLoadedPicture = -1;
    for (uint8_t& component : workPalette) component = 0;

    gameSpeed = 0;
    score = 0;
    level = 0;
    zoviLeft = 0;
    hits = 0;
    seedRandom(1);
    clickArmed = 1;
    waitingForClickOrKey = false;
    resetMouseState();
    resetKeyboardState();

    currentRules = &kLevel1Rules;
    levelDeer[0] = &zoviSprite;
    levelDeer[1] = nullptr;
    entryFacing[0] = entryFacing[1] = 0;
    levelOver = 0;
    levelInPlay = false;

    forgetRunSoFar();
    forgetZoviFileInMemory();
}
