// The one window: where it opens and how big (as it was left, or a whole multiple of 320 x 240
// that suits the desktop), fullscreen and back, and the scaling choices, which it hands to the
// view (sdl_view.cpp). Drawing into it is the presenters' business.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/controller/controller_input.h"
#include "platform/host/command_line.h"
#include "platform/machine/platform.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/settings_file.h"

namespace {

constexpr int kMinimumWidth = 320;
constexpr int kMinimumHeight = 240;

SDL_Window* window = nullptr;
bool videoStarted = false;
bool fullscreen = false;
// Under X without a window manager nobody puts the window into fullscreen: it covers the
// screen by itself instead.
bool ownFullscreen = false;
SDL_Rect windowed{};  // the window's place and size when not fullscreen, in window coordinates
ScaleChoice choice;

SDL_Rect usableBoundsOf(int display) {
    SDL_Rect rect{0, 0, 640, 480};
    if (SDL_GetDisplayUsableBounds(display, &rect) != 0) SDL_GetDisplayBounds(display, &rect);
    return rect;
}

// A remembered place is used where the player can see and grab the window there now.
bool placeFits(const SDL_Rect& place) {
    std::vector<PixelRect> displays;
    for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
        SDL_Rect usable = usableBoundsOf(display);
        displays.push_back({usable.x, usable.y, usable.w, usable.h});
    }
    return rememberedPlaceShows({place.x, place.y, place.w, place.h}, displays);
}

SDL_Rect openingPlace(const WindowSettings& remembered) {
    SDL_Rect usable = usableBoundsOf(0);
    SDL_Rect place{0, 0, 0, 0};
    if (remembered.width && remembered.height && *remembered.width <= usable.w &&
        *remembered.height <= usable.h) {
        place.w = *remembered.width;
        place.h = *remembered.height;
    } else {
        openingWindowSize(usable.w, usable.h, &place.w, &place.h);
    }
    if (remembered.x && remembered.y) {
        SDL_Rect there{*remembered.x, *remembered.y, place.w, place.h};
        if (placeFits(there)) return there;
    }
    place.x = usable.x + (usable.w - place.w) / 2;
    place.y = usable.y + (usable.h - place.h) / 2;
    return place;
}


void enterFullscreen() {
    if (!ownFullscreen) {
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    int display = SDL_GetWindowDisplayIndex(window);
    SDL_Rect bounds{0, 0, 640, 480};
    SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds);
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, bounds.x, bounds.y);
    SDL_SetWindowSize(window, bounds.w, bounds.h);
}

void leaveFullscreen() {
    if (!ownFullscreen) {
        SDL_SetWindowFullscreen(window, 0);
        return;
    }
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowSize(window, windowed.w, windowed.h);
    SDL_SetWindowPosition(window, windowed.x, windowed.y);
}

void rememberChoices() {
    WindowSettings settings = sdlRememberedSettings();
    settings.fullscreen = fullscreen;
    settings.integerScale = choice.integer;
    settings.aspect = choice.aspect;
    sdlRememberSettings(settings);
}


}  // namespace

bool sdlStart(const CommandLine& options) {
#if HOOFSTORM_X11
    sdlInstallXErrorHandlers();
#endif
    // A fullscreen window that loses focus stays where it is; the game pauses instead.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "hoofstorm: cannot start SDL video: %s\n", SDL_GetError());
        return false;
    }
    videoStarted = true;
    // Without a display SDL falls back to drivers that draw nowhere; a game nobody can see is
    // no use to a player, so those run only when asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
        (asked == nullptr || SDL_strcasecmp(asked, driver) != 0)) {
        std::fprintf(stderr, "hoofstorm: cannot open the window: no display (DISPLAY and "
                             "WAYLAND_DISPLAY are not set)\n");
        sdlStop();
        return false;
    }

    WindowSettings remembered = sdlLoadSettings();
    fullscreen = options.fullscreen.value_or(remembered.fullscreen.value_or(false));
    choice.integer = options.integerScale.value_or(remembered.integerScale.value_or(false));
    choice.aspect = options.aspect.value_or(remembered.aspect.value_or(Aspect::fourByThree));
    sdlViewSetChoice(choice);
    sdlViewSetFullscreen(fullscreen);
    sdlSetAutoPause(options.autoPause);
    padSetStickSpeed(options.stickSpeed.value_or(remembered.stickSpeed.value_or(1.0)));
    windowed = openingPlace(remembered);

    window = SDL_CreateWindow("Hoofstorm", windowed.x, windowed.y, windowed.w, windowed.h,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (window == nullptr) {
        std::fprintf(stderr, "hoofstorm: cannot open the window: %s\n", SDL_GetError());
        sdlStop();
        return false;
    }
    SDL_SetWindowMinimumSize(window, kMinimumWidth, kMinimumHeight);
    sdlViewAttach(window);
    if (!sdlStartPresenting(window)) {
        sdlStop();
        return false;
    }
    // The window is made and drawn into as it will be shown (a renderer may have made it anew).
    sdlSetWindowIcon(window);
#if HOOFSTORM_X11
    sdlWatchForWindowGone(window);
    ownFullscreen = !sdlX11HasFullscreenManager(window);
#else
    ownFullscreen = false;  // Windows puts any window into fullscreen itself
#endif
    if (fullscreen) enterFullscreen();
    SDL_ShowWindow(window);
    sdlViewReadRefresh();
    sdlForceRedraw();
    sdlStartControllers();
    return true;
}

void sdlStop() {
    sdlWriteSettingsIfDue(true);
    sdlStopControllers();
    sdlStopPresenting();
    sdlViewAttach(nullptr);
    if (window != nullptr) SDL_DestroyWindow(window);
    window = nullptr;
    if (videoStarted) SDL_Quit();
    videoStarted = false;
}

void sdlToggleFullscreen() {
    if (window == nullptr) return;
    fullscreen = !fullscreen;
    sdlViewSetFullscreen(fullscreen);
    if (fullscreen) enterFullscreen();
    else leaveFullscreen();
    rememberChoices();
    sdlForceRedraw();
}

void sdlToggleIntegerScale() {
    choice.integer = !choice.integer;
    sdlViewSetChoice(choice);
    rememberChoices();
    sdlForceRedraw();
}

void sdlToggleAspect() {
    choice.aspect = choice.aspect == Aspect::square ? Aspect::fourByThree : Aspect::square;
    sdlViewSetChoice(choice);
    rememberChoices();
    sdlForceRedraw();
}





void sdlWindowGeometryChanged() {
    if (window == nullptr) return;
    sdlViewReadRefresh();
    uint32_t flags = SDL_GetWindowFlags(window);
    if (fullscreen || (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)))
        return;
    SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
    SDL_GetWindowSize(window, &windowed.w, &windowed.h);
    WindowSettings settings = sdlRememberedSettings();
    settings.x = windowed.x;
    settings.y = windowed.y;
    settings.width = windowed.w;
    settings.height = windowed.h;
    if (!(settings == sdlRememberedSettings())) sdlRememberSettings(settings);
}
