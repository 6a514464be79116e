// The keys the window keeps for itself, as players of the well-known source ports expect them:
// none of them ever reaches the game.
//
//   Alt+Enter, F11   fullscreen and back
//   F12              screenshot
//   Pause            pause and go on
//   Alt+I            whole multiples only, or smooth scaling
//   Alt+A            4:3 or square pixels
#include <SDL.h>

#include "platform/sdl/sdl_backend.h"

bool sdlTakeWindowKey(const SDL_KeyboardEvent& key) {
    bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    void (*action)() = nullptr;
    switch (key.keysym.scancode) {
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            if (alt) action = sdlToggleFullscreen;
            break;
        case SDL_SCANCODE_F11: action = sdlToggleFullscreen; break;
        case SDL_SCANCODE_F12: action = sdlSaveScreenshot; break;
        case SDL_SCANCODE_PAUSE: action = sdlTogglePauseKey; break;
        default: break;
    }
    // The letters as the keyboard's layout has them, wherever they sit.
    if (alt && key.keysym.sym == SDLK_i) action = sdlToggleIntegerScale;
    if (alt && key.keysym.sym == SDLK_a) action = sdlToggleAspect;
    if (action == nullptr) return false;
    if (key.repeat == 0) action();  // a held key acts once
    return true;
}
