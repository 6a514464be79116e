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
#include "platform/sdl/sdl_backend.h"

namespace {

constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 480;
constexpr int kTextWidth = kConsoleColumns * 8;
constexpr int kTextHeight = kConsoleRows * 16;
constexpr uint32_t kTextInk = 0xFFAAAAAAu;  // light grey, the text screen's default
constexpr uint32_t kBlack = 0xFF000000u;

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* graphicsTexture = nullptr;
SDL_Texture* textTexture = nullptr;
bool sdlVideoStarted = false;

uint64_t refreshNanos = 1000000000u / 60;
uint64_t lastPresentSlot = 0;
uint64_t presentCount = 0;
bool redrawWanted = true;

// What the last presented frame showed, to tell whether the screen has changed since.
struct ShownScreen {
    int mode = -1;
    uint64_t dacVersion = 0;
    uint8_t videoRam[kScreenBytes];
    char cells[kConsoleRows * kConsoleColumns];
    int cursorRow = -1;
    int cursorColumn = -1;
    const uint8_t* font = nullptr;
};
ShownScreen shown;

// The colour table as ARGB, rebuilt when the DAC has been written.
uint32_t argbOfIndex[256];
uint64_t argbDacVersion = UINT64_MAX;

void rebuildColours() {
    const uint8_t* dac = platformDacTable();
    for (int i = 0; i < 256; ++i) {
        uint32_t rgb = 0;
        for (int c = 0; c < 3; ++c) {
            uint32_t six = dac[i * 3 + c] & 63u;
            rgb = (rgb << 8) | (six << 2) | (six >> 4);  // 0..63 spread over 0..255
        }
        argbOfIndex[i] = 0xFF000000u | rgb;
    }
    argbDacVersion = pcDacVersion();
}

bool screenChanged() {
    int mode = platformVideoMode();
    if (mode != shown.mode) return true;
    if (mode == kVideoModeGraphics)
        return pcDacVersion() != shown.dacVersion ||
               std::memcmp(platformVideoRam, shown.videoRam, kScreenBytes) != 0;
    if (mode == kVideoModeText)
        return platformConsoleFont() != shown.font ||
               platformConsoleCursorRow() != shown.cursorRow ||
               platformConsoleCursorColumn() != shown.cursorColumn ||
               std::memcmp(platformConsoleCells(), shown.cells, sizeof shown.cells) != 0;
    return false;
}

void rememberShown() {
    shown.mode = platformVideoMode();
    shown.dacVersion = pcDacVersion();
    std::memcpy(shown.videoRam, platformVideoRam, kScreenBytes);
    std::memcpy(shown.cells, platformConsoleCells(), sizeof shown.cells);
    shown.cursorRow = platformConsoleCursorRow();
    shown.cursorColumn = platformConsoleCursorColumn();
    shown.font = platformConsoleFont();
}

void fillGraphicsTexture() {
    if (argbDacVersion != pcDacVersion()) rebuildColours();
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(graphicsTexture, nullptr, &pixels, &pitch) != 0) return;
    for (int y = 0; y < kScreenHeight; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
        const uint8_t* source = platformVideoRam + y * kScreenWidth;
        for (int x = 0; x < kScreenWidth; ++x) row[x] = argbOfIndex[source[x]];
    }
    SDL_UnlockTexture(graphicsTexture);
}

// Each 8 x 8 glyph is drawn 8 x 16, every glyph row twice, as the text display shows it; the
// cursor is the underline in the cell's last two rows. Without a font the screen stays black.
void fillTextTexture() {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(textTexture, nullptr, &pixels, &pitch) != 0) return;
    auto rowAt = [&](int y) {
        return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
    };
    for (int y = 0; y < kTextHeight; ++y) {
        uint32_t* row = rowAt(y);
        for (int x = 0; x < kTextWidth; ++x) row[x] = kBlack;
    }
    const uint8_t* glyphs = platformConsoleFont();
    if (glyphs != nullptr) {
        const char* cells = platformConsoleCells();
        for (int cellRow = 0; cellRow < kConsoleRows; ++cellRow)
            for (int column = 0; column < kConsoleColumns; ++column) {
                auto code = static_cast<uint8_t>(cells[cellRow * kConsoleColumns + column]) & 0x7F;
                for (int line = 0; line < 16; ++line) {
                    uint8_t bits = glyphs[code * 8 + line / 2];
                    uint32_t* row = rowAt(cellRow * 16 + line) + column * 8;
                    for (int bit = 0; bit < 8; ++bit)
                        if (bits & (0x80 >> bit)) row[bit] = kTextInk;
                }
            }
        int cursorRow = platformConsoleCursorRow();
        int cursorColumn = platformConsoleCursorColumn();
        if (cursorRow >= 0 && cursorRow < kConsoleRows && cursorColumn >= 0 &&
            cursorColumn < kConsoleColumns)
            for (int line = 14; line < 16; ++line) {
                uint32_t* row = rowAt(cursorRow * 16 + line) + cursorColumn * 8;
                for (int bit = 0; bit < 8; ++bit) row[bit] = kTextInk;
            }
    }
    SDL_UnlockTexture(textTexture);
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
    sdlIgnoreMessagesToClosedWindows();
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
    SDL_SetWindowMinimumSize(window, 320, 240);
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer == nullptr) {
        std::fprintf(stderr, "hoofstorm: cannot draw into the window: %s\n", SDL_GetError());
        sdlStop();
        return false;
    }
    graphicsTexture = makeTexture(kScreenWidth, kScreenHeight);
    textTexture = makeTexture(kTextWidth, kTextHeight);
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
    if (!redrawWanted && !screenChanged()) return false;
    uint64_t slot = nowNanos / refreshNanos;
    if (presentCount > 0 && slot == lastPresentSlot) return false;

    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
    SDL_Rect target = fourByThreeIn(outputWidth, outputHeight);
    int mode = platformVideoMode();
    if (mode == kVideoModeGraphics) {
        fillGraphicsTexture();
        SDL_RenderCopy(renderer, graphicsTexture, nullptr, &target);
    } else if (mode == kVideoModeText) {
        fillTextTexture();
        SDL_RenderCopy(renderer, textTexture, nullptr, &target);
    }
    SDL_RenderPresent(renderer);

    rememberShown();
    redrawWanted = false;
    lastPresentSlot = slot;
    ++presentCount;
    return true;
}

uint64_t sdlPendingPresentNanos(uint64_t nowNanos) {
    if (renderer == nullptr || (!redrawWanted && !screenChanged())) return UINT64_MAX;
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
