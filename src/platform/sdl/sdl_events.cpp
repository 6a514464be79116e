// Host events into the machine: typed characters and special keys become DOS key codes, the
// pointer over the picture becomes the mouse driver's position and buttons, the window's own
// keys and changes go to the window, and a close request (or the window destroyed from
// outside) ends the program.
#include <SDL.h>

#include <cstdint>

#include "platform/controller/controller_input.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "platform/replay/replay_watch.h"
#include "platform/sdl/sdl_backend.h"

namespace {

int buttonWord = 0;

// The game sees the buttons the mouse and the controllers hold together.
void queueButtons() { pcQueueMouseButtons(buttonWord | padMouseButtons()); }

// Lets go of the buttons as the game sees them, the controllers' too: when the window loses
// the pointer, and when a pause begins (a release made meanwhile would be missed).
void releaseMouseButtons() {
    buttonWord = 0;
    sdlControllersReleaseAll();
    queueButtons();
}

struct ExtendedKey {
    SDL_Scancode scancode;
    uint8_t pcScanCode;
};

// Keys that DOS delivers as 0 followed by their PC scan code. (F11 and F12 are the window's.)
constexpr ExtendedKey kExtendedKeys[] = {
    {SDL_SCANCODE_UP, 0x48},     {SDL_SCANCODE_DOWN, 0x50},     {SDL_SCANCODE_LEFT, 0x4B},
    {SDL_SCANCODE_RIGHT, 0x4D},  {SDL_SCANCODE_HOME, 0x47},     {SDL_SCANCODE_END, 0x4F},
    {SDL_SCANCODE_PAGEUP, 0x49}, {SDL_SCANCODE_PAGEDOWN, 0x51}, {SDL_SCANCODE_INSERT, 0x52},
    {SDL_SCANCODE_DELETE, 0x53}, {SDL_SCANCODE_F1, 0x3B},       {SDL_SCANCODE_F2, 0x3C},
    {SDL_SCANCODE_F3, 0x3D},     {SDL_SCANCODE_F4, 0x3E},       {SDL_SCANCODE_F5, 0x3F},
    {SDL_SCANCODE_F6, 0x40},     {SDL_SCANCODE_F7, 0x41},       {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43},     {SDL_SCANCODE_F10, 0x44},
};

// With Num Lock off the keypad is the cursor block.
constexpr ExtendedKey kKeypadCursorKeys[] = {
    {SDL_SCANCODE_KP_8, 0x48}, {SDL_SCANCODE_KP_2, 0x50}, {SDL_SCANCODE_KP_4, 0x4B},
    {SDL_SCANCODE_KP_6, 0x4D}, {SDL_SCANCODE_KP_7, 0x47}, {SDL_SCANCODE_KP_1, 0x4F},
    {SDL_SCANCODE_KP_9, 0x49}, {SDL_SCANCODE_KP_3, 0x51}, {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x53},
};

void pushExtended(uint8_t scanCode) {
    pcPushKey(0);
    pcPushKey(scanCode);
}

// Printable characters arrive as text input, so they come out as the player's layout has
// them; this handles only the keys that produce no text.
void handleKeyDown(const SDL_KeyboardEvent& key) {
    switch (key.keysym.scancode) {
        case SDL_SCANCODE_ESCAPE: pcPushKey(27); return;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_RETURN2:
        case SDL_SCANCODE_KP_ENTER: pcPushKey(13); return;
        case SDL_SCANCODE_BACKSPACE: pcPushKey(8); return;
        case SDL_SCANCODE_TAB: pcPushKey(9); return;
        default: break;
    }
    for (const ExtendedKey& entry : kExtendedKeys)
        if (entry.scancode == key.keysym.scancode) return pushExtended(entry.pcScanCode);
    if ((key.keysym.mod & KMOD_NUM) == 0)
        for (const ExtendedKey& entry : kKeypadCursorKeys)
            if (entry.scancode == key.keysym.scancode) return pushExtended(entry.pcScanCode);
}

// The font and the key codes are 7-bit, so only the ASCII part of the typed text gets through.
void handleText(const char* text) {
    for (const char* p = text; *p != '\0'; ++p) {
        auto byte = static_cast<uint8_t>(*p);
        if (byte >= 32 && byte < 127) pcPushKey(byte);
    }
}

// Window coordinates into the driver's range: two units a pixel across, one down, measured
// inside the picture. Over the picture the host pointer stands in for the driver's: hidden
// unless the program asked the driver to show its pointer (the game draws its own).
// After a controller has moved the crosshair, the pointer is first brought to the crosshair,
// so that the mouse goes on from where the crosshair is instead of snapping it back.
void handlePointer(int windowX, int windowY) {
    padOtherDeviceUsed();
    // A replay's watcher points at the timeline, with the pointer to be seen.
    if (watchOn()) return sdlWatchPointer();
    int x, y;
    if (sdlTakePointerBehind()) {
        pcMousePosition(&x, &y);
        sdlWarpPointerToMouse(x, y);
        return;
    }
    bool overPicture;
    sdlWindowPointToMouse(windowX, windowY, &x, &y, &overPicture);
    SDL_ShowCursor(overPicture && !platformMousePointerShown() ? SDL_DISABLE : SDL_ENABLE);
    pcSetMousePosition(x, y);
}

int buttonBit(uint8_t button) {
    if (button == SDL_BUTTON_LEFT) return 1;
    if (button == SDL_BUTTON_RIGHT) return 2;
    return 0;
}

// Each change of the buttons is shown to the game by a read of its own, so a click that comes
// and goes between two of the game's looks at the mouse still counts; nothing else waits for it.
void handleButton(const SDL_MouseButtonEvent& button, bool down) {
    handlePointer(button.x, button.y);
    if (sdlPaused()) return;  // a paused game takes no clicks
    if (watchOn()) {
        if (down && button.button == SDL_BUTTON_LEFT) sdlWatchClick(button.x, button.y);
        return;
    }
    int bit = buttonBit(button.button);
    buttonWord = down ? buttonWord | bit : buttonWord & ~bit;
    queueButtons();
}

void handleWindowEvent(const SDL_WindowEvent& window) {
    switch (window.event) {
        case SDL_WINDOWEVENT_EXPOSED: sdlForceRedraw(); break;
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: sdlWindowGeometryChanged(); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            sdlWindowGeometryChanged();
            sdlForceRedraw();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // a release outside the window would be missed: let the buttons go now
            releaseMouseButtons();
            sdlPauseFor(PauseCause::focusLost, true);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: sdlPauseFor(PauseCause::focusLost, false); break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: sdlPauseFor(PauseCause::hidden, true); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            sdlPauseFor(PauseCause::hidden, false);
            sdlForceRedraw();
            break;
        default: break;
    }
}

// A window key's own typed character (Alt+I types an "i" as well) goes with it.
bool textOfWindowKeyDue = false;

bool closedByPlayer = false;

void handleEvent(const SDL_Event& event) {
    bool pausedBefore = sdlPaused();
    bool textOfWindowKey = textOfWindowKeyDue;
    textOfWindowKeyDue = false;
    switch (event.type) {
        case SDL_QUIT:
            closedByPlayer = true;
            platformExit(0);
        case SDL_KEYDOWN:
            padOtherDeviceUsed();
            if (sdlTakeWindowKey(event.key)) textOfWindowKeyDue = true;
            else if (sdlPaused()) break;
            else if (sdlTakeWatchKey(event.key)) textOfWindowKeyDue = true;
            else handleKeyDown(event.key);
            break;
        case SDL_TEXTINPUT:
            if (!textOfWindowKey && !sdlPaused()) handleText(event.text.text);
            break;
        case SDL_MOUSEMOTION: handlePointer(event.motion.x, event.motion.y); break;
        case SDL_MOUSEBUTTONDOWN: handleButton(event.button, true); break;
        case SDL_MOUSEBUTTONUP: handleButton(event.button, false); break;
        case SDL_WINDOWEVENT: handleWindowEvent(event.window); break;
        case SDL_RENDER_DEVICE_RESET:
            sdlRendererForgetTextures();
            sdlForceRedraw();
            break;
        case SDL_RENDER_TARGETS_RESET: sdlForceRedraw(); break;
        default:
            if (sdlHandleControllerEvent(event)) queueButtons();
            break;
    }
    if (!pausedBefore && sdlPaused()) releaseMouseButtons();
}

}  // namespace

bool sdlHandlePendingEvents() {
    bool any = false;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        handleEvent(event);
        any = true;
    }
    // A held stick moves the crosshair, and the keyboard comes up when the game waits for keys.
    if (sdlControllerChores()) any = true;
    queueButtons();
#if HOOFSTORM_X11
    // Destroyed by another program: as good as closed.
    if (sdlWindowGone()) {
        closedByPlayer = true;
        platformExit(0);
    }
#endif
    return any;
}

bool sdlClosedByPlayer() { return closedByPlayer; }

bool sdlWaitUntil(uint64_t wallDeadline) {
    constexpr uint64_t kPreciseStretch = 2000000;  // the last two milliseconds are slept exactly
    for (;;) {
        uint64_t now = sdlWallNanos();
        if (now >= wallDeadline) return false;
        uint64_t left = wallDeadline - now;
        if (left < kPreciseStretch + 1000000) {
            // what came in meanwhile is in the machine by the deadline
            sdlSleepUntil(wallDeadline);
            sdlHandlePendingEvents();
            return false;
        }
        int waitMs = wallDeadline == UINT64_MAX
                         ? -1
                         : static_cast<int>((left - kPreciseStretch) / 1000000u);
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, waitMs) != 0) {
            handleEvent(event);
            sdlHandlePendingEvents();
            return true;
        }
    }
}
