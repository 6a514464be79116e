// The main menu: the hub picture with its six click areas and the crosshair, one frame a tick,
// until the player quits.
#include "shell/menu.h"

#include "common/game_state.h"
#include "common/screen_layout.h"
#include "gfx/picture.h"
#include "gfx/sprite.h"
#include "gfx/surface.h"
#include "gfx/transitions.h"
#include "input/input.h"
#include "shell/menu_screens.h"
#include "shell/progression.h"

namespace {

// The sprite sheet gives the crosshair's four shapes and the deer's four poses, once a run.
void grabSpriteFrames() {
    loadPicture(&picture, kPictureSprites, 0);
    for (int16_t k = 0; k < kCrosshairFrames; ++k)
        cursorSprite.grabFrame(picture.pixels, k, crosshairFrameX(k), kCrosshairFrameY);
    for (int16_t k = 0; k < kZoviFrames; ++k)
        zoviSprite.grabFrame(picture.pixels, k, zoviFrameX(k), kZoviFrameY);
}

// Each action hands back the menu picture on the screen and in backBuffer, so the frame loop
// simply goes on.
void runMenuAction(int action, bool& quit) {
    switch (action) {
    case kMenuQuit: quit = true; break;
    case kMenuInstructions: showInstructions(); break;
    case kMenuOptions: optionsScreen(); break;
    case kMenuHighScores: showHighScores(); break;
    case kMenuLevelCode:
        enterLevelCode();
        // The click or key that closed the code screen must not also hit the menu.
        clickArmed = 0;
        break;
    case kMenuNewGame:
        score = 0;
        level = 1;
        playGame();
        break;
    default: break;
    }
}

}  // namespace

int menuClickX() { return cursorSprite.x + 9; }
int menuClickY() { return cursorSprite.y + 8; }

// The click point is (mouseX / 2 + 1, mouseY + 1), and an area holds it strictly inside.
PlatformTapTarget menuTapTarget(const ClickArea& area) {
    return {static_cast<int16_t>(2 * area.left), area.top,
            static_cast<int16_t>(2 * (area.right - 2) + 1), static_cast<int16_t>(area.bottom - 2)};
}

void offerMenuButtons(const ClickArea* areas, int count) {
    PlatformTapTarget targets[kMostTapTargets];
    int offered = count < kMostTapTargets ? count : kMostTapTargets;
    for (int i = 0; i < offered; ++i) targets[i] = menuTapTarget(areas[i]);
    platformOfferTapTargets(targets, offered);
}

int menuActionAt(int px, int py) {
    for (int action = 0; action < kMenuActionCount; ++action)
        if (kMenuAreas[action].contains(px, py)) return action;
    return -1;
}

void mainMenu() {
    grabSpriteFrames();
    clearScreen(0);
    loadPicture(&picture, kPictureMenu, 1);
    blinds(0, 0, 319, 199, 30, 0, picture.pixels, screen);
    copyScreenToBack();
    cursorSprite.saveBackground(backBuffer);
    int16_t unused = 0;
    mouseService(2, unused, unused, unused);

    bool quit = false;
    // Escape here ends the program; a touch screen's host asks once more first.
    offerMenuButtons(kMenuAreas, kMenuActionCount);
    platformSetEscapeEndsProgram(true);
    while (!quit) {
        if (keyWaiting()) {
            int16_t code = readPlainKey();
            if (code == 27 || code == 'Q' || code == 'q') quit = true;
        }
        cursorSprite.restoreBackground(backBuffer);
        readMouse();
        placeCursor();
        cycleCursorOnRightClick();
        if (takeLeftClick()) {
            offerMenuButtons(nullptr, 0);
            platformSetEscapeEndsProgram(false);
            runMenuAction(menuActionAt(menuClickX(), menuClickY()), quit);
            offerMenuButtons(kMenuAreas, kMenuActionCount);
            platformSetEscapeEndsProgram(true);
        }
        rearmClick();
        // The frame that set quit is finished like any other.
        cursorSprite.saveBackground(backBuffer);
        cursorSprite.draw(backBuffer, 1);
        flipToScreen();
        waitTicks(1);
    }
    offerMenuButtons(nullptr, 0);
    platformSetEscapeEndsProgram(false);
}
