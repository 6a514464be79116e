// Mouse, keyboard, timer rate and the waits that pace the game. Every polling loop here calls
// platformIdle, so waiting never spins a core.
#pragma once

#include <cstdint>

extern int16_t mouseX;        // 0 ... 639, two units a pixel
extern int16_t mouseY;        // 0 ... 199
extern int16_t mouseButtons;  // bit 0 left, bit 1 right
extern int16_t clickArmed;    // 1 when a click may be accepted; 1 at program start

// True while waitClickOrKey is waiting (the headless runner's bot answers it).
extern bool waitingForClickOrKey;
// How many of those waits have begun since the program started: one picture's wait told from
// the next one's by those who watch the game from outside (the page's tests). Nothing of the
// game reads it.
extern uint32_t clickOrKeyWaitsBegun;

// The mouse driver: operation 0 reset, 1 show, 2 hide, 3 position and buttons, 11 motion
// counters, 26 sensitivity; any other does nothing. Returns the driver's result.
int16_t mouseService(int16_t operation, int16_t& a, int16_t& b, int16_t& c);
void readMouse();
int16_t keyWaiting();
// One code as DOS gives it: an extended key is 0, then its scan code on the next read.
uint8_t readKey();
// True after readKey has returned the 0 that starts an extended key: the next code read is its
// scan code (the backends always queue the two together).
extern bool scanCodeDue;
// For screens with commands or a text field: one code, or kPartOfExtendedKey for either code
// of an extended key, so that a scan code never passes for a command or a character.
constexpr int16_t kPartOfExtendedKey = -1;
int16_t readPlainKey();
// For screens that any key answers: reads one code and says whether it starts a key. An
// extended key is taken whole (its scan code too, when it is waiting); a scan code whose 0 an
// earlier screen read answers nothing.
bool takeAnyKey();

uint16_t speedDivisor(int8_t speed);  // 65535, 38492, 19886, 9943; 38492 for any other
void setTimerDivisor(uint16_t port, uint16_t divisor);
void waitTicks(int16_t n);
void waitRetrace();
void waitClickOrKey();

// Cursor placement of every screen with a crosshair: (mouseX >> 1) - 8, mouseY - 7.
void placeCursor();
// The right button cycles the crosshair through its four frames, one step a press.
void cycleCursorOnRightClick();
// Left button alone, armed: disarms and returns true (the caller then hit-tests).
bool takeLeftClick();
// Re-arms once neither button alone is down.
void rearmClick();

// The mouse driver's and the keyboard's state as the program found it at its start.
void resetMouseState();
void resetKeyboardState();
