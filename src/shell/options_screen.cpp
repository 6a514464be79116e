// The options screen: four speed boxes, the marked one the speed in force. A new speed takes
// effect the moment it is clicked and is written to ZOVI.DAT when the screen is left.
#include "common/game_state.h"
#include "common/screen_layout.h"
#include "gfx/picture.h"
#include "gfx/sprite.h"
#include "gfx/surface.h"
#include "gfx/transitions.h"
#include "input/input.h"
#include "shell/menu.h"
#include "shell/menu_screens.h"
#include "shell/zovi_file.h"

namespace {

bool isSpeedSetting(int speed) { return speed >= 1 && speed <= 4; }

void fillSpeedBox(int speed, uint8_t colour) {
    const SpeedBox& box = kSpeedBoxes[speed - 1];
    fillRect(box.x, box.y, kSpeedBoxWidth, kSpeedBoxHeight, colour);
}

}  // namespace

int speedBoxAt(int px, int py) {
    for (int speed = 1; speed <= 4; ++speed)
        if (kSpeedBoxes[speed - 1].area.contains(px, py)) return speed;
    return 0;
}

void setSpeed(int8_t speed) {
    // A stored byte outside 1 ... 4 has no box to clear.
    if (isSpeedSetting(gameSpeed)) fillSpeedBox(gameSpeed, kSpeedBoxCleared);
    gameSpeed = speed;
    setTimerDivisor(0x40, speedDivisor(speed));
    if (isSpeedSetting(speed)) fillSpeedBox(speed, kSpeedBoxMarked);
}

void optionsScreen() {
    bool changed = false;
    loadPicture(&picture, kPictureOptions, 0);
    blockDissolve(0, 0, 319, 199, 10, 10, picture.pixels, screen);
    if (isSpeedSetting(gameSpeed)) fillSpeedBox(gameSpeed, kSpeedBoxMarked);
    copyScreenToBack();
    cursorSprite.saveBackground(backBuffer);
    ClickArea buttons[] = {kSpeedBoxes[0].area, kSpeedBoxes[1].area, kSpeedBoxes[2].area,
                           kSpeedBoxes[3].area, kOptionsExitArea};
    offerMenuButtons(buttons, static_cast<int>(sizeof buttons / sizeof buttons[0]));

    for (;;) {
        if (keyWaiting() && takeAnyKey()) break;
        cursorSprite.restoreBackground(backBuffer);
        readMouse();
        placeCursor();
        cycleCursorOnRightClick();
        if (takeLeftClick()) {
            int px = menuClickX();
            int py = menuClickY();
            if (kOptionsExitArea.contains(px, py)) break;
            if (int speed = speedBoxAt(px, py); speed != 0) {
                // The boxes are drawn on the screen, so take the cursor off it first and
                // keep the new box in the back buffer afterwards.
                cursorSprite.restoreBackground(backBuffer);
                flipToScreen();
                setSpeed(static_cast<int8_t>(speed));
                copyScreenToBack();
                changed = true;
            }
        }
        rearmClick();
        cursorSprite.saveBackground(backBuffer);
        cursorSprite.draw(backBuffer, 1);
        flipToScreen();
        waitTicks(1);
    }

    offerMenuButtons(nullptr, 0);
    if (changed) saveSpeed();
    loadPicture(&picture, kPictureMenu, 0);
    blockDissolve(0, 0, 319, 199, 10, 10, picture.pixels, screen);
    copyScreenToBack();
}
