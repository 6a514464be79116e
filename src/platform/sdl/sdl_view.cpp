// The window's view of the picture: which window, how the picture is scaled into it (whole
// multiples or smooth, 4:3 or square pixels), where it lies in the drawable, the pointer's
// place on it and the display's refresh. The window sets these; the presenters, the events
// and the screenshots read them, so none of them needs to call the window itself.
#include <SDL.h>

#include <cstdint>

#include "platform/machine/platform.h"
#include "platform/sdl/sdl_backend.h"

namespace {

SDL_Window* viewedWindow = nullptr;
bool viewedFullscreen = false;
ScaleChoice viewedChoice;
uint64_t refreshNanos = 0;
bool confined = false;
SDL_Rect confinedTo{};

void releasePointer() {
    if (confined && viewedWindow != nullptr) SDL_SetWindowMouseRect(viewedWindow, nullptr);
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
    viewedWindow = shown;
    sdlViewReadRefresh();
}

SDL_Window* sdlWindow() { return viewedWindow; }

void sdlViewSetFullscreen(bool on) {
    viewedFullscreen = on;
    if (!on) releasePointer();
}

void sdlViewSetChoice(const ScaleChoice& chosen) { viewedChoice = chosen; }

void sdlViewReadRefresh() {
    refreshNanos = 0;
    if (viewedWindow == nullptr) return;
    SDL_DisplayMode mode{};
    int display = SDL_GetWindowDisplayIndex(viewedWindow);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        refreshNanos = 1000000000u / static_cast<uint64_t>(mode.refresh_rate);
}

uint64_t sdlRefreshNanos() { return refreshNanos; }

void sdlDrawableSize(int* width, int* height) {
    *width = *height = 0;
    if (sdlRendererActive()) sdlRendererOutputSize(width, height);
    else if (viewedWindow != nullptr) SDL_GetWindowSizeInPixels(viewedWindow, width, height);
}

PixelRect sdlPictureRect(int sourceWidth, int sourceHeight) {
    int width, height;
    sdlDrawableSize(&width, &height);
    return pictureRect(width, height, sourceWidth, sourceHeight, viewedChoice);
}

bool sdlSmoothScaling() { return !viewedChoice.integer; }

PixelRect sdlShownPictureRect() {
    int sourceWidth, sourceHeight;
    sourceSize(&sourceWidth, &sourceHeight);
    return sdlPictureRect(sourceWidth, sourceHeight);
}

void sdlWindowPointToDrawable(int windowX, int windowY, int* x, int* y) {
    int windowWidth = 1, windowHeight = 1, drawableWidth = 0, drawableHeight = 0;
    if (viewedWindow != nullptr) SDL_GetWindowSize(viewedWindow, &windowWidth, &windowHeight);
    sdlDrawableSize(&drawableWidth, &drawableHeight);
    if (windowWidth <= 0 || windowHeight <= 0) windowWidth = windowHeight = 1;
    *x = static_cast<int>(static_cast<int64_t>(windowX) * drawableWidth / windowWidth);
    *y = static_cast<int>(static_cast<int64_t>(windowY) * drawableHeight / windowHeight);
}

void sdlWindowPointToMouse(int windowX, int windowY, int* mouseX, int* mouseY, bool* overPicture) {
    int windowWidth = 1, windowHeight = 1, drawableWidth = 0, drawableHeight = 0;
    if (viewedWindow != nullptr) SDL_GetWindowSize(viewedWindow, &windowWidth, &windowHeight);
    sdlDrawableSize(&drawableWidth, &drawableHeight);
    if (windowWidth <= 0 || windowHeight <= 0) windowWidth = windowHeight = 1;
    int px = static_cast<int>(static_cast<int64_t>(windowX) * drawableWidth / windowWidth);
    int py = static_cast<int>(static_cast<int64_t>(windowY) * drawableHeight / windowHeight);
    int sourceWidth, sourceHeight;
    sourceSize(&sourceWidth, &sourceHeight);
    PixelRect picture = pictureRect(drawableWidth, drawableHeight, sourceWidth, sourceHeight, viewedChoice);
    drawablePointToMouse(picture, px, py, mouseX, mouseY);
    *overPicture = picture.contains(px, py);
}

void sdlWarpPointerToMouse(int mouseX, int mouseY) {
    if (viewedWindow == nullptr) return;
    int windowWidth, windowHeight, drawableWidth, drawableHeight, sourceWidth, sourceHeight;
    SDL_GetWindowSize(viewedWindow, &windowWidth, &windowHeight);
    sdlDrawableSize(&drawableWidth, &drawableHeight);
    if (drawableWidth <= 0 || drawableHeight <= 0) return;
    sourceSize(&sourceWidth, &sourceHeight);
    PixelRect picture = pictureRect(drawableWidth, drawableHeight, sourceWidth, sourceHeight, viewedChoice);
    int px, py;
    mouseToDrawablePoint(picture, mouseX, mouseY, &px, &py);
    SDL_WarpMouseInWindow(viewedWindow, px * windowWidth / drawableWidth, py * windowHeight / drawableHeight);
}

void sdlConfinePointer(const PixelRect& picture) {
    if (viewedWindow == nullptr || !viewedFullscreen) return;
    int windowWidth, windowHeight, drawableWidth, drawableHeight;
    SDL_GetWindowSize(viewedWindow, &windowWidth, &windowHeight);
    sdlDrawableSize(&drawableWidth, &drawableHeight);
    if (drawableWidth <= 0 || drawableHeight <= 0) return;
    SDL_Rect rect{picture.x * windowWidth / drawableWidth, picture.y * windowHeight / drawableHeight,
                  picture.w * windowWidth / drawableWidth, picture.h * windowHeight / drawableHeight};
    if (confined && SDL_RectEquals(&rect, &confinedTo)) return;
    SDL_SetWindowMouseRect(viewedWindow, &rect);
    confined = true;
    confinedTo = rect;
}
