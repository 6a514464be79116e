// Host events into the machine: typed characters and special keys become DOS key codes, the
// pointer over the game becomes the mouse driver's position and buttons, and a close request
// (or the window destroyed from outside) ends the program.
#include <SDL.h>

#include <cstdint>

#include "platform/held_input.h"
#include "platform/pc_model.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

namespace {

int mouseX = 320;
int mouseY = 100;
int buttonWord = 0;

struct ExtendedKey {
    SDL_Scancode scancode;
    uint8_t pcScanCode;
};

// Keys that DOS delivers as 0 followed by their PC scan code.
constexpr ExtendedKey kExtendedKeys[] = {
    {SDL_SCANCODE_UP, 0x48},     {SDL_SCANCODE_DOWN, 0x50},     {SDL_SCANCODE_LEFT, 0x4B},
    {SDL_SCANCODE_RIGHT, 0x4D},  {SDL_SCANCODE_HOME, 0x47},     {SDL_SCANCODE_END, 0x4F},
    {SDL_SCANCODE_PAGEUP, 0x49}, {SDL_SCANCODE_PAGEDOWN, 0x51}, {SDL_SCANCODE_INSERT, 0x52},
    {SDL_SCANCODE_DELETE, 0x53}, {SDL_SCANCODE_F1, 0x3B},       {SDL_SCANCODE_F2, 0x3C},
    {SDL_SCANCODE_F3, 0x3D},     {SDL_SCANCODE_F4, 0x3E},       {SDL_SCANCODE_F5, 0x3F},
    {SDL_SCANCODE_F6, 0x40},     {SDL_SCANCODE_F7, 0x41},       {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43},     {SDL_SCANCODE_F10, 0x44},      {SDL_SCANCODE_F11, 0x85},
    {SDL_SCANCODE_F12, 0x86},
};

// With Num Lock off the keypad is the cursor block.
constexpr ExtendedKey kKeypadCursorKeys[] = {
    {SDL_SCANCODE_KP_8, 0x48}, {SDL_SCANCODE_KP_2, 0x50}, {SDL_SCANCODE_KP_4, 0x4B},
    {SDL_SCANCODE_KP_6, 0x4D}, {SDL_SCANCODE_KP_7, 0x47}, {SDL_SCANCODE_KP_1, 0x4F},
    {SDL_SCANCODE_KP_9, 0x49}, {SDL_SCANCODE_KP_3, 0x51}, {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x53},
};

void pushExtended(uint8_t scanCode) {
    hostKey(0);
    hostKey(scanCode);
}

// Printable characters arrive as text input, so they come out as the player's layout has
// them; this handles only the keys that produce no text.
void handleKeyDown(const SDL_KeyboardEvent& key) {
    switch (key.keysym.scancode) {
        case SDL_SCANCODE_ESCAPE: hostKey(27); return;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_RETURN2:
        case SDL_SCANCODE_KP_ENTER: hostKey(13); return;
        case SDL_SCANCODE_BACKSPACE: hostKey(8); return;
        case SDL_SCANCODE_TAB: hostKey(9); return;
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
        if (byte >= 32 && byte < 127) hostKey(byte);
    }
}

// Window coordinates into the driver's range: two units a pixel across, one down, measured
// inside the 4:3 game rectangle. Over the game the host pointer stands in for the driver's:
// hidden unless the program asked the driver to show its pointer (the game draws its own).
void handlePointer(int windowX, int windowY) {
    int left, top, width, height;
    sdlGameRectInWindow(&left, &top, &width, &height);
    if (width <= 0 || height <= 0) return;
    mouseX = (windowX - left) * 640 / width;
    mouseY = (windowY - top) * 200 / height;
    bool overGame = windowX >= left && windowX < left + width && windowY >= top &&
                    windowY < top + height;
    SDL_ShowCursor(overGame && !platformMousePointerShown() ? SDL_DISABLE : SDL_ENABLE);
    hostMouse(mouseX, mouseY, buttonWord);
}

int buttonBit(uint8_t button) {
    if (button == SDL_BUTTON_LEFT) return 1;
    if (button == SDL_BUTTON_RIGHT) return 2;
    return 0;
}

void handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: platformExit(0);
        case SDL_KEYDOWN: handleKeyDown(event.key); break;
        case SDL_TEXTINPUT: handleText(event.text.text); break;
        case SDL_MOUSEMOTION: handlePointer(event.motion.x, event.motion.y); break;
        case SDL_MOUSEBUTTONDOWN:
            buttonWord |= buttonBit(event.button.button);
            handlePointer(event.button.x, event.button.y);
            break;
        case SDL_MOUSEBUTTONUP:
            buttonWord &= ~buttonBit(event.button.button);
            handlePointer(event.button.x, event.button.y);
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESTORED: sdlForceRedraw(); break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // a release outside the window would be missed: let the buttons go now
                    buttonWord = 0;
                    hostMouse(mouseX, mouseY, buttonWord);
                    break;
                default: break;
            }
            break;
        default: break;
    }
}

}  // namespace

bool sdlHandlePendingEvents() {
    bool any = hostInputApplyDue();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        handleEvent(event);
        any = true;
    }
    // Destroyed by another program: as good as closed.
    if (sdlWindowGone()) platformExit(0);
    return any;
}

bool sdlWaitUntil(uint64_t deadlineNanos) {
    constexpr uint64_t kPreciseStretch = 1000000;  // the last millisecond is slept exactly
    for (;;) {
        uint64_t now = platformNowNanos();
        if (now >= deadlineNanos) return false;
        uint64_t left = deadlineNanos - now;
        if (left < 2 * kPreciseStretch) {
            sdlSleepUntil(deadlineNanos);
            return false;
        }
        int waitMs = static_cast<int>((left - kPreciseStretch) / 1000000u);
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, waitMs) != 0) {
            handleEvent(event);
            sdlHandlePendingEvents();
            return true;
        }
    }
}
