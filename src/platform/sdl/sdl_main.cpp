// The game as people play it: one window, then the game's entry routine.
#include <cstdio>

#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

int main(int, char**) {
    if (!sdlStart()) return 1;
    int status = gameMain();
    std::fflush(stdout);
    sdlStop();
    return status;
}
