// The one window: the machine's screen drawn into a streaming texture and shown at 4:3,
// letterboxed and scaled sharply. Mode 13h goes through the colour table; mode 3 is the 80 x 25
// text screen drawn with the console font. A frame goes out only when the screen changed, and
// at most once in each display refresh.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/command_line.h"
#include "platform/pc_model.h"
#include "platform/platform.h"
#include "platform/screen_image.h"
#include "platform/sdl/sdl_backend.h"

namespace {

constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 480;

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* graphicsTexture = nullptr;
SDL_Texture* textTexture = nullptr;
bool sdlVideoStarted = false;

uint64_t refreshNanos = 1000000000u / 60;
uint64_t lastPresentSlot = 0;
uint64_t presentCount = 0;
bool redrawWanted = true;

ShownScreen shown;
uint32_t framePixels[kScreenImageMaxPixels];  // for a texture whose rows are spaced out

uint32_t packArgb(uint8_t red, uint8_t green, uint8_t blue) {
    return 0xFF000000u | static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 |
           blue;
}

// The texture the current mode is shown through, filled with the screen as the player sees it.
SDL_Texture* filledTexture() {
    int mode = platformVideoMode();
    SDL_Texture* texture = mode == kVideoModeGraphics ? graphicsTexture
                           : mode == kVideoModeText   ? textTexture
                                                      : nullptr;
    if (texture == nullptr) return nullptr;
    int width = 0;
    int height = 0;
    screenImageSize(&width, &height);
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return nullptr;
    if (pitch == width * 4) {
        drawScreenImage(static_cast<uint32_t*>(pixels), packArgb);
    } else {
        drawScreenImage(framePixels, packArgb);
        for (int y = 0; y < height; ++y)
            std::memcpy(static_cast<uint8_t*>(pixels) + y * pitch, framePixels + y * width,
                        width * 4);
    }
    SDL_UnlockTexture(texture);
    return texture;
}

// The largest 4:3 rectangle centred in a width x height area.
SDL_Rect fourByThreeIn(int width, int height) {
    SDL_Rect rect{0, 0, width, height};
    if (width * 3 > height * 4) {
        rect.w = height * 4 / 3;
        rect.x = (width - rect.w) / 2;
    } else {
        rect.h = width * 3 / 4;
        rect.y = (height - rect.h) / 2;
    }
    return rect;
}

uint64_t displayRefreshNanos() {
    SDL_DisplayMode mode{};
    int display = SDL_GetWindowDisplayIndex(window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return 1000000000u / static_cast<uint64_t>(mode.refresh_rate);
    return 1000000000u / 60;
}

SDL_Texture* makeTexture(int width, int height) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STREAMING, width, height);
    if (texture != nullptr) SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    return texture;
}

}  // namespace

bool sdlStart(const CommandLine&) {
    sdlInstallXErrorHandlers();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "hoofstorm: cannot start SDL video: %s\n", SDL_GetError());
        return false;
    }
    sdlVideoStarted = true;
    window = SDL_CreateWindow("Hoofstorm", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                              kWindowWidth, kWindowHeight, SDL_WINDOW_RESIZABLE);
    if (window == nullptr) {
        std::fprintf(stderr, "hoofstorm: cannot open the window: %s\n", SDL_GetError());
        sdlStop();
        return false;
    }
    sdlSetWindowIcon(window);
    sdlWatchForWindowGone(window);
    SDL_SetWindowMinimumSize(window, 320, 240);
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer == nullptr) {
        std::fprintf(stderr, "hoofstorm: cannot draw into the window: %s\n", SDL_GetError());
        sdlStop();
        return false;
    }
    graphicsTexture = makeTexture(kScreenWidth, kScreenHeight);
    textTexture = makeTexture(kTextScreenWidth, kTextScreenHeight);
    if (graphicsTexture == nullptr || textTexture == nullptr) {
        std::fprintf(stderr, "hoofstorm: cannot make the screen texture: %s\n", SDL_GetError());
        sdlStop();
        return false;
    }
    refreshNanos = displayRefreshNanos();
    redrawWanted = true;
    return true;
}

void sdlStop() {
    if (graphicsTexture != nullptr) SDL_DestroyTexture(graphicsTexture);
    if (textTexture != nullptr) SDL_DestroyTexture(textTexture);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
    graphicsTexture = textTexture = nullptr;
    renderer = nullptr;
    window = nullptr;
    if (sdlVideoStarted) SDL_Quit();
    sdlVideoStarted = false;
}

bool sdlPresentIfChanged(uint64_t nowNanos) {
    if (renderer == nullptr) return false;
    if (!redrawWanted && !screenChangedSince(shown)) return false;
    uint64_t slot = nowNanos / refreshNanos;
    if (presentCount > 0 && slot == lastPresentSlot) return false;

    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
    SDL_Rect target = fourByThreeIn(outputWidth, outputHeight);
    if (SDL_Texture* texture = filledTexture(); texture != nullptr)
        SDL_RenderCopy(renderer, texture, nullptr, &target);
    SDL_RenderPresent(renderer);

    rememberScreen(&shown);
    redrawWanted = false;
    lastPresentSlot = slot;
    ++presentCount;
    return true;
}

uint64_t sdlPendingPresentNanos(uint64_t nowNanos) {
    if (renderer == nullptr || (!redrawWanted && !screenChangedSince(shown))) return UINT64_MAX;
    uint64_t slot = nowNanos / refreshNanos;
    if (presentCount == 0 || slot != lastPresentSlot) return nowNanos;
    return (slot + 1) * refreshNanos;
}

void sdlForceRedraw() { redrawWanted = true; }

uint64_t sdlPresentCount() { return presentCount; }

void sdlGameRectInWindow(int* x, int* y, int* width, int* height) {
    int windowWidth = kWindowWidth;
    int windowHeight = kWindowHeight;
    if (window != nullptr) SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    SDL_Rect rect = fourByThreeIn(windowWidth, windowHeight);
    *x = rect.x;
    *y = rect.y;
    *width = rect.w;
    *height = rect.h;
}
