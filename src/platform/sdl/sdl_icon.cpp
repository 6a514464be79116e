// The window's icon: 64 x 64 pixels of red, green, blue and alpha that the picture builder
// draws into the build folder, compiled in here so the game needs no file to show it.
#include <SDL.h>

#include <cstdint>

#include "platform/sdl/sdl_backend.h"

namespace {

constexpr int kIconSize = 64;
const uint8_t kIconPixels[] = {
#include "window_icon.inc"
};
static_assert(sizeof kIconPixels == kIconSize * kIconSize * 4, "the icon is 64 x 64 RGBA");

}  // namespace

void sdlSetWindowIcon(SDL_Window* window) {
    // SDL only reads the pixels while it sets the icon, so the surface may wrap them.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(kIconPixels), kIconSize, kIconSize, 32, kIconSize * 4,
        SDL_PIXELFORMAT_RGBA32);
    if (icon == nullptr) return;  // the window keeps the system's own icon
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}
