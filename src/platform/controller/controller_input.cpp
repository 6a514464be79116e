#include "platform/controller/controller_input.h"

#include <algorithm>
#include <cmath>

#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"

namespace {

// The triggers are buttons: pulled past the first mark, let go below the second.
constexpr double kTriggerPressed = 0.5;
constexpr double kTriggerReleased = 0.3;
// A stick pushed past this moves the keyboard's highlight.
constexpr double kStickStep = 0.5;
// How often a held stick moves the crosshair: as often as the game's fastest tick.
constexpr uint64_t kStickStepNanos = 8000000;
// After a long gap (a pause, a busy host) a held stick moves no more than this much time's worth.
constexpr uint64_t kLongestStepNanos = 50000000;

// Buttons of the readings plus the triggers as two more.
constexpr uint32_t kPadLeftTrigger = 1u << 30;
constexpr uint32_t kPadRightTrigger = 1u << 31;

double stickSpeed = 1.0;
PadReading previous;
uint32_t held = 0;  // buttons and triggers held at the last update
// Held buttons whose press was a key or worked the keyboard: no mouse button until let go, so
// that the A that ended a name does not also click on the screen after it.
uint32_t swallowed = 0;
bool timeKnown = false;
uint64_t lastNanos = 0;
bool usedLast = false;
bool everUsed = false;
int mouseButtons = 0;
// The crosshair in the driver's units, with the fraction a slow stick has moved so far, and
// where it stood when set last: a different position means the mouse has moved it since.
double crossX = 320, crossY = 100;
int setX = -1, setY = -1;
bool crosshairMoved = false;
KeyRepeat directionRepeat[4];  // up, down, left, right
OnScreenKeyboard keyboard;
// The player put the keyboard away while the game waits for keys: it stays away until then.
bool keyboardDismissed = false;

bool centred(const StickDeflection& stick) { return std::hypot(stick.x, stick.y) <= kStickDeadZone; }

bool sticksCentred(const PadReading& reading) { return centred(reading.left) && centred(reading.right); }

uint32_t heldOf(const PadReading& reading) {
    uint32_t bits = reading.buttons;
    auto trigger = [&](double value, uint32_t bit) {
        bool was = (held & bit) != 0;
        if (value >= kTriggerPressed || (was && value > kTriggerReleased)) bits |= bit;
    };
    trigger(reading.leftTrigger, kPadLeftTrigger);
    trigger(reading.rightTrigger, kPadRightTrigger);
    return bits;
}

double farther(double a, double b) { return std::fabs(b) > std::fabs(a) ? b : a; }

void pushKey(uint8_t code, PadOutcome& outcome) {
    pcPushKey(code);
    outcome.input = true;
}

void setMouseButtons(int buttons, PadOutcome& outcome) {
    if (buttons == mouseButtons) return;
    mouseButtons = buttons;
    outcome.input = true;
}

// Directions held now: the d-pad, or with `stickToo` the left stick pushed well over.
void directionsHeld(const PadReading& reading, bool stickToo, bool out[4]) {
    uint32_t b = reading.buttons;
    out[0] = (b & kPadUp) != 0 || (stickToo && reading.left.y < -kStickStep);
    out[1] = (b & kPadDown) != 0 || (stickToo && reading.left.y > kStickStep);
    out[2] = (b & kPadLeft) != 0 || (stickToo && reading.left.x < -kStickStep);
    out[3] = (b & kPadRight) != 0 || (stickToo && reading.left.x > kStickStep);
}

constexpr int kStepX[4] = {0, 0, -1, 1};
constexpr int kStepY[4] = {-1, 1, 0, 0};

void closeKeyboard() {
    keyboard.open = false;
    keyboard.openedForTyping = false;
}

// Opens with the highlight on A in capitals, where a name or a code starts.
void openKeyboard(bool forTyping) {
    keyboard = OnScreenKeyboard{};
    keyboard.open = true;
    keyboard.openedForTyping = forTyping;
}

void typeWithKeyboard(const PadReading& reading, uint32_t pressed, uint64_t now, PadOutcome& outcome) {
    setMouseButtons(0, outcome);
    bool directions[4];
    directionsHeld(reading, true, directions);
    for (int d = 0; d < 4; ++d)
        for (int steps = repeatSteps(directionRepeat[d], directions[d], now); steps > 0; --steps)
            keyboardMove(keyboard, kStepX[d], kStepY[d]);
    if (pressed & kPadA) {
        int key = keyboardKey(keyboard);
        if (key == kKeyboardCaseKey) keyboard.smallLetters = !keyboard.smallLetters;
        else pushKey(static_cast<uint8_t>(key), outcome);
        if (key == 13) closeKeyboard();
    }
    if (pressed & (kPadLeftShoulder | kPadRightShoulder)) keyboard.smallLetters = !keyboard.smallLetters;
    if (pressed & kPadX) pushKey(' ', outcome);
    if (pressed & kPadB) pushKey(8, outcome);
    if (pressed & kPadStart) {
        pushKey(13, outcome);
        closeKeyboard();
    }
}

void moveCrosshair(const PadReading& reading, uint64_t now, PadOutcome& outcome) {
    int x, y;
    pcMousePosition(&x, &y);
    if (x != setX || y != setY) {
        crossX = x;
        crossY = y;
    }
    // A stick held since the last update moved the crosshair all that while; one just pushed
    // moves it a step at once.
    const PadReading& during = sticksCentred(previous) ? reading : previous;
    uint64_t span = sticksCentred(previous) ? kStickStepNanos : std::min(now - lastNanos, kLongestStepNanos);
    double full = kLeftStickPixelsPerSecond * stickSpeed;
    StickDeflection left = stickVelocity(during.left, full);
    StickDeflection right = stickVelocity(during.right, full * kRightStickShare);
    double seconds = static_cast<double>(span) / 1e9;
    double dx = (left.x + right.x) * seconds * 2;  // two driver units a pixel across
    double dy = (left.y + right.y) * seconds;
    bool directions[4];
    directionsHeld(reading, false, directions);
    for (int d = 0; d < 4; ++d) {
        int steps = repeatSteps(directionRepeat[d], directions[d], now);
        dx += steps * kStepX[d] * 2;
        dy += steps * kStepY[d];
    }
    if (dx == 0 && dy == 0) return;
    crossX = std::clamp(crossX + dx, 0.0, 639.0);
    crossY = std::clamp(crossY + dy, 0.0, 199.0);
    int newX = static_cast<int>(std::floor(crossX)), newY = static_cast<int>(std::floor(crossY));
    if (newX != x || newY != y) {
        pcSetMousePosition(newX, newY);
        outcome.input = true;
        crosshairMoved = true;
    }
    setX = newX;
    setY = newY;
}

}  // namespace

void padCombine(PadReading& into, const PadReading& one) {
    into.buttons |= one.buttons;
    if (std::hypot(one.left.x, one.left.y) > std::hypot(into.left.x, into.left.y)) into.left = one.left;
    if (std::hypot(one.right.x, one.right.y) > std::hypot(into.right.x, into.right.y)) into.right = one.right;
    into.leftTrigger = farther(into.leftTrigger, one.leftTrigger);
    into.rightTrigger = farther(into.rightTrigger, one.rightTrigger);
}

void padSetStickSpeed(double speed) { stickSpeed = speed; }

double padStickSpeed() { return stickSpeed; }

PadOutcome padUpdate(const PadReading& reading, uint64_t now, bool paused) {
    PadOutcome outcome;
    if (!timeKnown || now < lastNanos) lastNanos = now;
    timeKnown = true;
    uint32_t holding = heldOf(reading);
    uint32_t pressed = holding & ~held;
    held = holding;
    swallowed &= holding;
    outcome.used = pressed != 0 || !sticksCentred(reading);
    if (outcome.used) {
        usedLast = true;
        outcome.firstUse = !everUsed;
        everUsed = true;
    }
    if (paused) {
        setMouseButtons(0, outcome);
        outcome.input = false;
        for (KeyRepeat& repeat : directionRepeat) repeat.held = false;
        previous = PadReading{};
        lastNanos = now;
        return outcome;
    }

    // Typing: the game waits for keys on its picture (a name, a level code). On the text
    // screen it waits for any key, and any button is one.
    bool gameWaits = pcWaitingForKey();
    bool typing = gameWaits && platformVideoMode() == kVideoModeGraphics;
    if (keyboard.open && keyboard.openedForTyping && !typing) closeKeyboard();
    if (!typing) keyboardDismissed = false;
    if (typing && !keyboard.open && usedLast && !keyboardDismissed) {
        openKeyboard(true);
        swallowed |= pressed;
        pressed = 0;  // the press that brought the keyboard up types nothing
    }
    if (pressed & kPadY) {
        swallowed |= kPadY;
        keyboardDismissed = keyboard.open && typing;
        if (keyboard.open) closeKeyboard();
        else openKeyboard(typing);
        pressed &= ~kPadY;
    }

    if (keyboard.open) {
        swallowed |= pressed;
        typeWithKeyboard(reading, pressed, now, outcome);
    } else if (gameWaits && !typing) {
        if (pressed != 0) pushKey(13, outcome);
        swallowed |= pressed;
    } else {
        if (pressed & (kPadB | kPadBack)) pushKey(27, outcome);
        // Start is Enter; so are the buttons with no job of their own, so that any button
        // answers a picture that waits.
        if (pressed & (kPadStart | kPadRightShoulder | kPadLeftTrigger | kPadLeftStick | kPadRightStick))
            pushKey(13, outcome);
        uint32_t clicking = holding & ~swallowed;
        int buttons = ((clicking & (kPadA | kPadRightTrigger)) ? 1 : 0) |
                      ((clicking & (kPadX | kPadLeftShoulder)) ? 2 : 0);
        setMouseButtons(buttons, outcome);
        moveCrosshair(reading, now, outcome);
    }
    previous = reading;
    lastNanos = now;
    return outcome;
}

uint64_t padDueNanos() {
    uint64_t due = UINT64_MAX;
    bool moving = keyboard.open ? false : !sticksCentred(previous);
    if (moving) due = lastNanos + kStickStepNanos;
    for (const KeyRepeat& repeat : directionRepeat) due = std::min(due, repeatDueNanos(repeat));
    // the keyboard comes up by itself when the game starts waiting for typed keys
    return due;
}

int padMouseButtons() { return mouseButtons; }

void padOtherDeviceUsed() { usedLast = false; }

bool padUsedLast() { return usedLast; }

bool padTakeCrosshairMoved() {
    bool moved = crosshairMoved;
    crosshairMoved = false;
    return moved;
}

void padReleaseAll(uint64_t nowNanos) {
    padUpdate(PadReading{}, nowNanos, true);
    held = 0;
}

const OnScreenKeyboard& padKeyboard() { return keyboard; }

void padReset() {
    stickSpeed = 1.0;
    previous = PadReading{};
    held = swallowed = 0;
    timeKnown = false;
    lastNanos = 0;
    usedLast = everUsed = false;
    mouseButtons = 0;
    crossX = 320;
    crossY = 100;
    setX = setY = -1;
    crosshairMoved = false;
    for (KeyRepeat& repeat : directionRepeat) repeat = KeyRepeat{};
    keyboard = OnScreenKeyboard{};
    keyboardDismissed = false;
}
