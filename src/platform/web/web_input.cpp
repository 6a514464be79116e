// The page's input into the machine: typed characters and the keys the game knows become DOS
// key codes, the pointer over the game picture becomes the mouse driver's position and
// buttons, and the page's visibility pauses the clock. A touch screen (the page's touch.js)
// comes in through the calls at the end: a finger on the picture is the left button where it
// touches, on the text screen a key; the on-screen buttons are keys and the right button; the
// device's own keyboard types characters as a real one does. Keys that are the browser's own (its
// shortcuts with Ctrl, Alt or Meta, and the function keys: F5 reloads, F11 is full screen,
// F12 the developer tools) are left to the browser; the game has no use for them.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/controller/controller_input.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "platform/replay/replay_watch.h"
#include "platform/web/web_backend.h"

namespace {

constexpr const char* kStage = "#stage";  // the game's part of the page, around the canvas

int mouseX = 320;
int mouseY = 100;
int buttonWord = 0;

struct ExtendedKey {
    const char* name;  // KeyboardEvent.key
    uint8_t pcScanCode;
};

// Keys that DOS delivers as 0 followed by their PC scan code. The keypad's keys with Num Lock
// off arrive under these names too.
constexpr ExtendedKey kExtendedKeys[] = {
    {"ArrowUp", 0x48}, {"ArrowDown", 0x50}, {"ArrowLeft", 0x4B}, {"ArrowRight", 0x4D},
    {"Home", 0x47},    {"End", 0x4F},       {"PageUp", 0x49},    {"PageDown", 0x51},
    {"Insert", 0x52},  {"Delete", 0x53},
};

struct PlainKey {
    const char* name;
    uint8_t code;
};
constexpr PlainKey kPlainKeys[] = {
    {"Escape", 27}, {"Enter", 13}, {"Backspace", 8}, {"Tab", 9},
};

EM_JS(int, pageDriverX, (double clientX), { return Module.page.driverX(clientX); });
EM_JS(int, pageDriverY, (double clientY), { return Module.page.driverY(clientY); });
EM_JS(void, pageToggleFullscreen, (), { Module.page.toggleFullscreen(); });

// A key's name is the character it types when it is one printable character of ASCII; the
// font and the key codes are 7-bit, so other characters do not get through.
int typedCharacter(const char* key) {
    auto first = static_cast<unsigned char>(key[0]);
    if (first >= 32 && first < 127 && key[1] == '\0') return first;
    return -1;
}

// Returns true when the game took the key, so the browser does nothing more with it (no
// navigating back on Backspace, no scrolling on Space or the arrows).
EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* key, void*) {
    padOtherDeviceUsed();
    if (key->altKey && !key->ctrlKey && !key->metaKey && std::strcmp(key->key, "Enter") == 0) {
        if (!key->repeat) pageToggleFullscreen();
        return EM_TRUE;
    }
    // Ctrl and Alt together are AltGr on some systems: the character it types is the game's.
    bool altGraph = key->ctrlKey && key->altKey;
    if ((key->ctrlKey || key->altKey || key->metaKey) && !altGraph) return EM_FALSE;
    // A replay's watcher: Space pauses, the arrows seek and so on; Escape still stops.
    if (webTakeWatchKey(key->key, key->shiftKey != 0, key->repeat != 0)) return EM_TRUE;
    int character = typedCharacter(key->key);
    if (character >= 0) {
        pcPushKey(static_cast<uint8_t>(character));
        webInputArrived();
        return EM_TRUE;
    }
    if (altGraph) return EM_FALSE;
    for (const PlainKey& entry : kPlainKeys)
        if (std::strcmp(entry.name, key->key) == 0) {
            pcPushKey(entry.code);
            webInputArrived();
            return EM_TRUE;
        }
    for (const ExtendedKey& entry : kExtendedKeys)
        if (std::strcmp(entry.name, key->key) == 0) {
            pcPushKey(0);
            pcPushKey(entry.pcScanCode);
            webInputArrived();
            return EM_TRUE;
        }
    return EM_FALSE;
}

bool overPicture(double clientX, double clientY) {
    int x = pageDriverX(clientX), y = pageDriverY(clientY);
    return x >= 0 && x < 640 && y >= 0 && y < 200;
}

int buttonBit(unsigned short button) {
    if (button == 0) return 1;  // the main button
    if (button == 2) return 2;  // the secondary button
    return 0;
}

// After a controller has moved the crosshair, the pointer and the crosshair part: the mouse
// then moves the crosshair by as much as it moves, from where the crosshair is (a page cannot
// put the pointer anywhere), until the picture's edges bring the two together again. The gap
// is the crosshair less the pointer, in driver units; it only ever closes. A pointer beyond the
// picture (over the border, the bar, outside the window) holds the crosshair at the edge and
// opens no gap: back over the picture, the crosshair is under it again.
bool crosshairAway = false;
int awayX = 0, awayY = 0;
// Where the pointer last was on the page, for placing the crosshair again when the picture
// moves under a pointer that stands still (a resize, full screen, the phone turned).
bool pointerKnown = false;
double pointerClientX = 0, pointerClientY = 0;

// What is left of a gap `away` once the crosshair has come to `reached` for a pointer at
// `pointer`: an edge that held the crosshair back closes it, never opens it or turns it round.
int closedGap(int away, int reached, int pointer) {
    int gap = reached - pointer;
    if (away > 0) return gap < 0 ? 0 : (gap < away ? gap : away);
    if (away < 0) return gap > 0 ? 0 : (gap > away ? gap : away);
    return 0;
}

void placeForPointer(double clientX, double clientY) {
    // The gap a controller opened is from where the pointer stood then, when that is known.
    if (crosshairAway) {
        int x, y;
        pcMousePosition(&x, &y);
        if (!pointerKnown) {
            mouseX = pageDriverX(clientX);
            mouseY = pageDriverY(clientY);
        }
        awayX = x - mouseX;
        awayY = y - mouseY;
        crosshairAway = false;
    }
    mouseX = pageDriverX(clientX);
    mouseY = pageDriverY(clientY);
    pcSetMousePosition(mouseX + awayX, mouseY + awayY);
    int x, y;
    pcMousePosition(&x, &y);
    awayX = closedGap(awayX, x, mouseX);
    awayY = closedGap(awayY, y, mouseY);
}

void pointerAt(const EmscriptenMouseEvent* event) {
    padOtherDeviceUsed();
    pointerClientX = static_cast<double>(event->clientX);
    pointerClientY = static_cast<double>(event->clientY);
    placeForPointer(pointerClientX, pointerClientY);
    pointerKnown = true;
}

// Each change of the buttons is shown to the game by a read of its own, so a click that comes
// and goes between two of the game's looks at the mouse still counts; nothing else waits for it.
void buttonsNow(int buttons) {
    buttonWord = buttons;
    webQueueMouseButtons();
    webInputArrived();
}

EM_BOOL onMouseMove(int, const EmscriptenMouseEvent* event, void*) {
    if (watchOn()) return EM_FALSE;  // a playback's mouse is the recording's
    pointerAt(event);
    webPointerMoved();
    return EM_FALSE;
}

// Presses count over the game's part of the page only, so the page's own buttons stay the
// page's; a release counts anywhere, so no button is left down.
EM_BOOL onMouseDown(int, const EmscriptenMouseEvent* event, void*) {
    int bit = buttonBit(event->button);
    if (bit == 0) return EM_FALSE;
    // A replay's watcher: a click on the picture pauses and plays on (the timeline over it is
    // the page's, watch.js).
    if (watchOn()) {
        if (bit == 1 && overPicture(event->clientX, event->clientY)) webWatchPictureTapped();
        return EM_TRUE;
    }
    pointerAt(event);
    buttonsNow(buttonWord | bit);
    return EM_TRUE;
}

EM_BOOL onMouseUp(int, const EmscriptenMouseEvent* event, void*) {
    int bit = buttonBit(event->button);
    if (bit == 0 || (buttonWord & bit) == 0) return EM_FALSE;
    pointerAt(event);
    buttonsNow(buttonWord & ~bit);
    return EM_FALSE;
}

// A release while the page is not in front would be missed: let the buttons go now.
EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void*) {
    if (buttonWord != 0) buttonsNow(0);
    return EM_FALSE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    webSetHidden(event->hidden != 0);
    return EM_FALSE;
}

// A finger that went down on the text screen was a key, so lifting it is no release.
bool touchWasKey = false;
// A finger that landed just beside one of the game's buttons presses it: for as long as it
// stays down it is taken as being this far off, in driver units.
int fingerShiftX = 0, fingerShiftY = 0;
// How near a button a finger must land to press it, in CSS pixels.
constexpr double kNearButton = 12;

EM_JS(double, pageCssPerDriverX, (), { return Module.page.cssPerDriverUnit().x; });
EM_JS(double, pageCssPerDriverY, (), { return Module.page.cssPerDriverUnit().y; });

// How far (x, y) lies outside [low, high], in driver units.
int outside(int value, int low, int high) {
    return value < low ? low - value : (value > high ? value - high : 0);
}

// Where a finger that lands at driver units (x, y) presses: on the game's nearest button when
// it missed every button by at most kNearButton, else where it landed.
void pressWhereMeant(int& x, int& y) {
    const PlatformTapTarget* targets = nullptr;
    int count = platformTapTargets(&targets);
    if (count == 0) return;
    double perX = pageCssPerDriverX(), perY = pageCssPerDriverY();
    const PlatformTapTarget* nearest = nullptr;
    double nearestDistance = 0;
    for (int i = 0; i < count; ++i) {
        const PlatformTapTarget& target = targets[i];
        double dx = outside(x, target.left, target.right) * perX;
        double dy = outside(y, target.top, target.bottom) * perY;
        if (dx == 0 && dy == 0) return;  // on a button
        double distance = std::sqrt(dx * dx + dy * dy);
        if (nearest == nullptr || distance < nearestDistance) {
            nearest = &target;
            nearestDistance = distance;
        }
    }
    if (nearestDistance > kNearButton) return;
    x = x < nearest->left ? nearest->left : (x > nearest->right ? nearest->right : x);
    y = y < nearest->top ? nearest->top : (y > nearest->bottom ? nearest->bottom : y);
}

bool textWantedTold = false;

EM_JS(void, pageTextWanted, (int wanted), { Module.page.textWanted(!!wanted); });

}  // namespace

extern "C" {

// A finger on the picture (phase 0 down, 1 moved, 2 lifted or taken by the browser) at the
// page's coordinates. The text screen has nothing to click: a touch there answers it as a key
// would, with Space.
EMSCRIPTEN_KEEPALIVE void hoofstormTouch(int phase, double clientX, double clientY) {
    if (watchOn()) {
        if (phase == 0 && overPicture(clientX, clientY)) webWatchPictureTapped();
        return;
    }
    if (phase == 0) {
        touchWasKey = platformVideoMode() == kVideoModeText;
        if (touchWasKey) {
            pcPushKey(' ');
            webInputArrived();
            return;
        }
    }
    if (touchWasKey) return;
    int x = pageDriverX(clientX);
    int y = pageDriverY(clientY);
    if (phase == 0) {
        int pressX = x, pressY = y;
        pressWhereMeant(pressX, pressY);
        fingerShiftX = pressX - x;
        fingerShiftY = pressY - y;
    }
    mouseX = x + fingerShiftX;
    mouseY = y + fingerShiftY;
    awayX = awayY = 0;  // a finger is where it touches
    crosshairAway = false;
    pointerKnown = false;  // and hovers nowhere once lifted
    pcSetMousePosition(mouseX, mouseY);
    if (phase == 0)
        buttonsNow(buttonWord | 1);
    else if (phase == 2 && (buttonWord & 1) != 0)
        buttonsNow(buttonWord & ~1);
    else
        webPointerMoved();
}

// The picture moved or changed its size under the pointer (the page laid out anew): the
// crosshair goes where the pointer now is over it.
EMSCRIPTEN_KEEPALIVE void hoofstormPictureMoved() {
    if (!pointerKnown) return;
    placeForPointer(pointerClientX, pointerClientY);
    webPointerMoved();
}

// Whether a key of Escape now would end the program, for a page that asks once more first: not
// while a replay is watched, where Escape stops the watching and loses nothing.
EMSCRIPTEN_KEEPALIVE int hoofstormEscapeEndsProgram() {
    return platformEscapeEndsProgram() && !watchOn() ? 1 : 0;
}

// A key of the page's own (an on-screen button, a character from the device's keyboard): one
// DOS code.
EMSCRIPTEN_KEEPALIVE void hoofstormKey(int code) {
    pcPushKey(static_cast<uint8_t>(code));
    webInputArrived();
}

// The on-screen right button: pressed and let go where the pointer is.
EMSCRIPTEN_KEEPALIVE void hoofstormRightClick() {
    buttonsNow(buttonWord | 2);
    buttonsNow(buttonWord & ~2);
}

}  // extern "C"

void webTellWhatTheGameWaitsFor() {
    bool wanted = pcWaitingForKey() && platformVideoMode() == kVideoModeGraphics && !watchOn();
    if (wanted == textWantedTold) return;
    textWantedTold = wanted;
    pageTextWanted(wanted ? 1 : 0);
}

void webStartInput() {
    const char* document = EMSCRIPTEN_EVENT_TARGET_DOCUMENT;
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(document, nullptr, EM_FALSE, onKeyDown);
    emscripten_set_mousemove_callback(document, nullptr, EM_FALSE, onMouseMove);
    emscripten_set_mousedown_callback(kStage, nullptr, EM_FALSE, onMouseDown);
    emscripten_set_mouseup_callback(document, nullptr, EM_FALSE, onMouseUp);
    emscripten_set_blur_callback(window, nullptr, EM_FALSE, onBlur);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
    webStartGamepads();
    EmscriptenVisibilityChangeEvent visibility{};
    if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS)
        webSetHidden(visibility.hidden != 0);
}

void webStopInput() { emscripten_html5_remove_all_event_listeners(); }

void webQueueMouseButtons() { pcQueueMouseButtons(buttonWord | padMouseButtons()); }

void webCrosshairMovedByController() { crosshairAway = true; }
