// Game controllers in the page, through the browser's Gamepad API with its standard mapping
// (the page does not care whether a gamepad is real): sampled at every turn of the page's
// waits, put together, and handed to the controller mapping shared with the window, which
// feeds the machine's mouse and keys. While a controller is there, the waits come back often
// enough to keep a held stick moving, since the browser sends no event for a gamepad's input.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>

#include "platform/controller/controller_input.h"
#include "platform/replay/replay_watch.h"
#include "platform/web/web_backend.h"

namespace {

// The standard mapping's buttons, in its order.
constexpr uint32_t kStandardButtons[] = {
    kPadA, kPadB, kPadX, kPadY, kPadLeftShoulder, kPadRightShoulder,
    0 /* left trigger: an axis below */, 0 /* right trigger */, kPadBack, kPadStart,
    kPadLeftStick, kPadRightStick, kPadUp, kPadDown, kPadLeft, kPadRight, kPadGuide,
};
constexpr int kLeftTriggerButton = 6;
constexpr int kRightTriggerButton = 7;

bool anyConnected = false;
// While a replay is watched: the buttons held at the last look, and those of them the watcher
// took (A pauses, the bumpers go by level and so on), which the game's mapping never sees.
uint32_t buttonsHeld = 0;
uint32_t watcherHolds = 0;

// The buttons pressed since the last look go to the watcher first. True when it took one.
bool watcherTakes(PadReading& reading) {
    uint32_t pressed = reading.buttons & ~buttonsHeld;
    buttonsHeld = reading.buttons;
    watcherHolds &= reading.buttons;
    bool took = false;
    for (uint32_t bit = 1; bit != 0 && bit <= pressed; bit <<= 1)
        if ((pressed & bit) != 0 && webWatchPadButton(bit)) {
            watcherHolds |= bit;
            took = true;
        }
    reading.buttons &= ~watcherHolds;
    return took;
}
bool hintShown = false;
// A page is shown no gamepad before the browser has told it of one, so until then the waits do
// not look (the browser's list is not free to read).
bool gamepadSeen = false;

EM_BOOL onGamepadConnected(int, const EmscriptenGamepadEvent*, void*) {
    gamepadSeen = true;
    webInputArrived();
    return EM_FALSE;
}

EM_JS(void, pageControllerUsed, (int first), { Module.page.controllerUsed(!!first); });

PadReading readingOf(const EmscriptenGamepadEvent& pad) {
    PadReading reading;
    int buttons = pad.numButtons < 17 ? pad.numButtons : 17;
    for (int i = 0; i < buttons; ++i)
        if (pad.digitalButton[i]) reading.buttons |= kStandardButtons[i];
    if (pad.numButtons > kRightTriggerButton) {
        reading.leftTrigger = pad.analogButton[kLeftTriggerButton];
        reading.rightTrigger = pad.analogButton[kRightTriggerButton];
    }
    if (pad.numAxes >= 4) {
        reading.left = {pad.axis[0], pad.axis[1]};
        reading.right = {pad.axis[2], pad.axis[3]};
    }
    return reading;
}

}  // namespace

void webStartGamepads() {
    emscripten_set_gamepadconnected_callback(nullptr, EM_FALSE, onGamepadConnected);
    // One the browser told of before the game listened.
    if (emscripten_sample_gamepad_data() == EMSCRIPTEN_RESULT_SUCCESS)
        for (int i = 0, count = emscripten_get_num_gamepads(); i < count; ++i) {
            EmscriptenGamepadEvent pad{};
            if (emscripten_get_gamepad_status(i, &pad) == EMSCRIPTEN_RESULT_SUCCESS && pad.connected)
                gamepadSeen = true;
        }
}

bool webPollGamepads(uint64_t nowNanos, bool hidden) {
    if (!gamepadSeen) return false;
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return false;
    PadReading all;
    anyConnected = false;
    int count = emscripten_get_num_gamepads();
    for (int i = 0; i < count; ++i) {
        EmscriptenGamepadEvent pad{};
        if (emscripten_get_gamepad_status(i, &pad) != EMSCRIPTEN_RESULT_SUCCESS || !pad.connected) continue;
        anyConnected = true;
        padCombine(all, readingOf(pad));
    }
    if (!anyConnected && !padKeyboard().open && padMouseButtons() == 0) return false;
    bool watcherTook = watchOn() && !hidden && watcherTakes(all);
    int buttonsBefore = padMouseButtons();
    PadOutcome outcome = padUpdate(all, nowNanos, hidden);
    if (outcome.used) {
        pageControllerUsed(hintShown ? 0 : 1);
        hintShown = true;
    }
    if (padMouseButtons() != buttonsBefore) webQueueMouseButtons();
    if (padTakeCrosshairMoved()) webCrosshairMovedByController();
    // A playback's input is the recording's: only what the watcher took counts as new.
    if (watchOn()) return watcherTook;
    return outcome.input;
}

bool webGamepadsConnected() { return anyConnected; }

extern "C" EMSCRIPTEN_KEEPALIVE void hoofstormSetStickSpeed(double speed) { padSetStickSpeed(speed); }
