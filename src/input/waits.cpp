// The retrace wait of the fades and the wait for a click or a key between screens.
#include "input/input.h"
#include "platform/machine/platform.h"

bool waitingForClickOrKey = false;
uint32_t clickOrKeyWaitsBegun = 0;

// Returns as the retrace begins: first let a retrace already under way pass, then wait for the
// next one to start.
void waitRetrace() {
    while (platformInRetrace()) platformIdle();
    while (!platformInRetrace()) platformIdle();
}

namespace {
// Clears the flag however the wait ends (the program may end inside it).
struct WaitingFlag {
    WaitingFlag() {
        waitingForClickOrKey = true;
        ++clickOrKeyWaitsBegun;
    }
    ~WaitingFlag() { waitingForClickOrKey = false; }
};
}  // namespace

// Holds a picture until the player answers. A click counts only after the button has been let
// go, so the press that ended the previous screen cannot also end this one.
void waitClickOrKey() {
    WaitingFlag waiting;
    for (;;) {
        if (keyWaiting() != 0 && takeAnyKey()) return;
        readMouse();
        if (takeLeftClick()) return;
        rearmClick();
        platformIdle();
    }
}
