// The window's view of the picture: which window, how the picture is scaled into it (whole
// multiples or smooth, 4:3 or square pixels), where it lies in the drawable, the pointer's
// place on it and the display's refresh. The window sets these; the presenters, the events
// and the screenshots read them, so none of them needs to call the window itself.
#include <SDL.h>

#include <cstdint>

#include "platform/machine/platform.h"
#include "platform/sdl/sdl_backend.h"

namespace {

SDL_Window* window = nullptr;
bool fullscreen = false;
ScaleChoice choice;
uint64_t refreshNanos = 0;
bool confined = false;
SDL_Rect confinedTo{};

void releasePointer() {
    if (confined && window != nullptr) SDL_SetWindowMouseRect(window, nullptr);
    confined = false;
}

void sourceSize(int* width, int* height) {
    bool text = platformVideoMode() == kVideoModeText;
    *width = text ? kConsoleColumns * 8 : kScreenWidth;
    *height = text ? kConsoleRows * 16 : kScreenHeight;
}

}  // namespace

void sdlViewAttach(SDL_Window* shown) {
    releasePointer();
    window = shown;
    sdlViewReadRefresh();
}

SDL_Window* sdlWindow() { return window; }

void sdlViewSetFullscreen(bool on) {
    fullscreen = on;
    if (!on) releasePointer();
}

void sdlViewSetChoice(const ScaleChoice& chosen) { choice = chosen; }

void sdlViewReadRefresh() {
    refreshNanos = 0;
    if (window == nullptr) return;
    SDL_DisplayMode mode{};
    int display = SDL_GetWindowDisplayIndex(window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        refreshNanos = 1000000000u / static_cast<uint64_t>(mode.refresh_rate);
}

uint64_t sdlRefreshNanos() { return refreshNanos; }

void sdlDrawableSize(int* width, int* height) {
    *width = *height = 0;
    if (sdlRendererActive()) sdlRendererOutputSize(width, height);
    else if (window != nullptr) SDL_GetWindowSizeInPixels(window, width, height);
}

PixelRect sdlPictureRect(int sourceWidth, int sourceHeight) {
    int width, height;
    sdlDrawableSize(&width, &height);
    return pictureRect(width, height, sourceWidth, sourceHeight, choice);
}

bool sdlSmoothScaling() { return !choice.integer; }

void sdlWindowPointToMouse(int windowX, int windowY, int* mouseX, int* mouseY, bool* overPicture) {
    int windowWidth = 1, windowHeight = 1, drawableWidth = 0, drawableHeight = 0;
    if (window != nullptr) SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    sdlDrawableSize(&drawableWidth, &drawableHeight);
    if (windowWidth <= 0 || windowHeight <= 0) windowWidth = windowHeight = 1;
    int px = static_cast<int>(static_cast<int64_t>(windowX) * drawableWidth / windowWidth);
    int py = static_cast<int>(static_cast<int64_t>(windowY) * drawableHeight / windowHeight);
    int sourceWidth, sourceHeight;
    sourceSize(&sourceWidth, &sourceHeight);
    PixelRect picture = pictureRect(drawableWidth, drawableHeight, sourceWidth, sourceHeight, choice);
    drawablePointToMouse(picture, px, py, mouseX, mouseY);
    *overPicture = picture.contains(px, py);
}

void sdlWarpPointerToMouse(int mouseX, int mouseY) {
    if (window == nullptr) return;
    int windowWidth, windowHeight, drawableWidth, drawableHeight, sourceWidth, sourceHeight;
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    sdlDrawableSize(&drawableWidth, &drawableHeight);
    if (drawableWidth <= 0 || drawableHeight <= 0) return;
    sourceSize(&sourceWidth, &sourceHeight);
    PixelRect picture = pictureRect(drawableWidth, drawableHeight, sourceWidth, sourceHeight, choice);
    int px, py;
    mouseToDrawablePoint(picture, mouseX, mouseY, &px, &py);
    SDL_WarpMouseInWindow(window, px * windowWidth / drawableWidth, py * windowHeight / drawableHeight);
}

void sdlConfinePointer(const PixelRect& picture) {
    if (window == nullptr || !fullscreen) return;
    int windowWidth, windowHeight, drawableWidth, drawableHeight;
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    sdlDrawableSize(&drawableWidth, &drawableHeight);
    if (drawableWidth <= 0 || drawableHeight <= 0) return;
    SDL_Rect rect{picture.x * windowWidth / drawableWidth, picture.y * windowHeight / drawableHeight,
                  picture.w * windowWidth / drawableWidth, picture.h * windowHeight / drawableHeight};
    if (confined && SDL_RectEquals(&rect, &confinedTo)) return;
    SDL_SetWindowMouseRect(window, &rect);
    confined = true;
    confinedTo = rect;
}
