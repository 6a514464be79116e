// A program that ends in failure often says why on the text screen ("Error Loading ZOVI.DAT!",
// a missing images.dat). In a terminal those words stay; a window would take them away as it
// closes. So the window keeps showing them until the player answers with a key, a click or the
// close button, or a minute has passed.
#include <SDL.h>

#include <cstdint>
#include <cstdlib>

#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "platform/sdl/last_words_hold.h"
#include "platform/sdl/sdl_backend.h"

namespace {

bool wordsOnTextScreen() {
    if (platformVideoMode() != kVideoModeText) return false;
    const char* cells = platformConsoleCells();
    for (int i = 0; i < kConsoleRows * kConsoleColumns; ++i)
        if (cells[i] != ' ' && cells[i] != '\0') return true;
    return false;
}

// Keeps the window showing until `stillToShow` is false (or `end` passes), a key, a click or the
// close button; true when the player answered.
bool holdWindowWhile(bool (*stillToShow)(), uint64_t end) {
    for (;;) {
        uint64_t now = sdlWallNanos();
        sdlPresentIfDue();
        if (now >= end || !stillToShow()) return false;
        uint64_t wake = sdlPresentDueWall();
        if (wake > end) wake = end;
        int waitMs = wake > now ? static_cast<int>((wake - now + 999999) / 1000000) : 0;
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, waitMs) == 0) continue;
        switch (event.type) {
            case SDL_QUIT:
            case SDL_MOUSEBUTTONDOWN: return true;
            case SDL_KEYDOWN:
                if (event.key.repeat == 0) return true;
                break;
            case SDL_WINDOWEVENT: sdlForceRedraw(); break;
            default: break;
        }
    }
}

bool alwaysShow() { return true; }

}  // namespace

void sdlHoldNotices() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || !sdlNoticesPending()) return;
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);
    holdWindowWhile(sdlNoticesPending, UINT64_MAX);
}

bool sdlHoldLastWords(int status) {
    if (status == 0 || SDL_WasInit(SDL_INIT_VIDEO) == 0 || !wordsOnTextScreen()) return false;
    // Keys and clicks given before the words were there do not answer them.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);
    sdlForceRedraw();
    const uint64_t hold = lastWordsHoldNanos(std::getenv("HOOFSTORM_LAST_WORDS_SECONDS"));
    holdWindowWhile(alwaysShow, sdlWallNanos() + hold);
    return true;
}
