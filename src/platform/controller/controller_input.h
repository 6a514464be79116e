// Controllers given to the game as the PC's mouse and keys, the same for the window and the
// page: each backend reads its controllers into a PadReading and hands it here on every change
// and whenever padDueNanos comes; the game only ever sees the mouse driver and the key queue.
//
// Sticks and d-pad move the mouse's position, A or the right trigger is the left button, X or
// the left bumper the right one, B or Back is Escape, Start is Enter; with the on-screen
// keyboard open (Y, or by itself when the game waits for typed keys after a controller was
// used) the controller types instead.
#pragma once

#include <cstdint>

#include "platform/controller/onscreen_keyboard.h"
#include "platform/controller/stick_motion.h"

// The buttons, as SDL's game controllers and the browser's standard gamepad both have them.
enum PadButton : uint32_t {
    kPadA = 1u << 0,
    kPadB = 1u << 1,
    kPadX = 1u << 2,
    kPadY = 1u << 3,
    kPadBack = 1u << 4,
    kPadGuide = 1u << 5,
    kPadStart = 1u << 6,
    kPadLeftStick = 1u << 7,
    kPadRightStick = 1u << 8,
    kPadLeftShoulder = 1u << 9,
    kPadRightShoulder = 1u << 10,
    kPadUp = 1u << 11,
    kPadDown = 1u << 12,
    kPadLeft = 1u << 13,
    kPadRight = 1u << 14,
};

struct PadReading {
    StickDeflection left;
    StickDeflection right;
    double leftTrigger = 0;  // 0 released ... 1 pulled
    double rightTrigger = 0;
    uint32_t buttons = 0;  // PadButton bits held
};

// Several controllers at once: a button held on any is held, and each stick and trigger is the
// one pushed farthest.
void padCombine(PadReading& into, const PadReading& one);

// Full deflection's speed as a multiple of the usual (1: across the picture in half a second),
// as the player set it (platform/host/stick_speed.h reads and bounds it).
void padSetStickSpeed(double speed);
double padStickSpeed();

struct PadOutcome {
    bool used = false;       // the player did something with a controller
    bool firstUse = false;   // ... for the first time since the program started
    bool input = false;      // the machine got a key, a button change or a new position
};

// The controllers as they stand at host time `nowNanos`. While `paused` nothing reaches the
// game, but presses are taken note of so that none goes off after the pause.
PadOutcome padUpdate(const PadReading& reading, uint64_t nowNanos, bool paused);
// When padUpdate should next be called even if nothing changes (a stick held over, a d-pad
// repeat); UINT64_MAX when nothing moves by itself.
uint64_t padDueNanos();
// The mouse buttons the controllers hold (bit 0 left, bit 1 right), for the backend to put
// together with the real mouse's.
int padMouseButtons();
// The real mouse or the keyboard was used: a controller is no longer the last thing used.
void padOtherDeviceUsed();
bool padUsedLast();
// Whether the controllers moved the crosshair since the last call (a backend may then bring the
// host's pointer to it, so that the mouse goes on from there).
bool padTakeCrosshairMoved();
// Let go of everything held (the window lost focus, the last controller went away).
void padReleaseAll(uint64_t nowNanos);
const OnScreenKeyboard& padKeyboard();
// Puts everything back as at start (tests).
void padReset();
