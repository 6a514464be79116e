// The thin call into the mouse driver, and the state every screen reads from it each frame.
#include "input/input.h"
#include "platform/machine/platform.h"

int16_t mouseX = 0;
int16_t mouseY = 0;
int16_t mouseButtons = 0;

namespace {

// The motion counters count from the position seen at the last read of them (or at the last
// reset), as the driver's counters did.
bool motionOriginKnown = false;
int16_t motionOriginX = 0;
int16_t motionOriginY = 0;

// The sensitivity last asked for, stored as the driver stored it. The modelled driver maps the
// host pointer absolutely, so there is no motion scaling for it to change.
int16_t sensitivityX = 50;
int16_t sensitivityY = 50;
int16_t doubleSpeedThreshold = 50;

void currentPosition(int16_t& x, int16_t& y) {
    int16_t buttons = 0;
    platformMouseRead(&x, &y, &buttons);
}

}  // namespace

int16_t mouseService(int16_t operation, int16_t& a, int16_t& b, int16_t& c) {
    switch (operation) {
        case 0: {
            int16_t buttons = 0;
            int16_t result = platformMouseReset(&buttons);
            c = buttons;
            currentPosition(motionOriginX, motionOriginY);
            motionOriginKnown = true;
            return result;
        }
        case 1:
            platformMouseShowPointer();
            return 1;
        case 2:
            platformMouseHidePointer();
            return 1;
        case 3:
            platformMouseRead(&a, &b, &c);
            return 1;
        case 11: {
            int16_t x = 0;
            int16_t y = 0;
            currentPosition(x, y);
            if (!motionOriginKnown) {
                motionOriginX = x;
                motionOriginY = y;
                motionOriginKnown = true;
            }
            a = static_cast<int16_t>(x - motionOriginX);
            b = static_cast<int16_t>(y - motionOriginY);
            motionOriginX = x;
            motionOriginY = y;
            return 1;
        }
        case 26:
            sensitivityX = a;
            sensitivityY = b;
            doubleSpeedThreshold = c;
            return 1;
        default:
            return 1;  // not a function the game knows: the driver is not called
    }
}

void readMouse() { mouseService(3, mouseX, mouseY, mouseButtons); }

void resetMouseState() {
    mouseX = mouseY = mouseButtons = 0;
    motionOriginKnown = false;
    motionOriginX = motionOriginY = 0;
    sensitivityX = sensitivityY = 50;
    doubleSpeedThreshold = 50;
}
