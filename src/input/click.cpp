// The click protocol every screen with a crosshair shares: a press counts once, and only after
// neither button alone was down. Holding a button never repeats; both buttons together are
// neither a click nor a shape change.
#include "gfx/sprite.h"
#include "input/input.h"

int16_t clickArmed = 1;

// The crosshair is 17 x 15; its pixel (8, 7) lies on the mouse's screen pixel. The driver's x
// runs in half pixels.
void placeCursor() {
    cursorSprite.x = static_cast<int16_t>((mouseX >> 1) - 8);
    cursorSprite.y = static_cast<int16_t>(mouseY - 7);
}

// Four shapes, one step a right press, back to the first after the fourth.
void cycleCursorOnRightClick() {
    if (clickArmed == 1 && mouseButtons == 2) {
        ++cursorSprite.frame;
        clickArmed = 0;
    }
    if (cursorSprite.frame == 4) cursorSprite.frame = 0;
}

bool takeLeftClick() {
    if (clickArmed == 1 && mouseButtons == 1) {
        clickArmed = 0;
        return true;
    }
    return false;
}

void rearmClick() {
    if (clickArmed == 0 && mouseButtons != 1 && mouseButtons != 2) clickArmed = 1;
}
