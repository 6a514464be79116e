// A stand-in for the game, linked with the window backend, for the input test: it shows a
// white 320 x 200 screen and reports on standard output every key code it reads and every
// change of the mouse driver's state it sees, one line each, until the window is closed.
#include <cstdio>
#include <cstring>

#include "platform/platform.h"

int gameMain() {
    platformSetVideoMode(kVideoModeGraphics);
    std::memset(platformVideoRam, 15, kScreenBytes);  // white in the default colours
    platformMouseReset(nullptr);
    std::printf("ready\n");
    std::fflush(stdout);
    int16_t lastX = -1, lastY = -1, lastButtons = -1;
    for (;;) {
        while (platformKeyWaiting()) std::printf("key %d\n", platformReadKey());
        int16_t x, y, buttons;
        platformMouseRead(&x, &y, &buttons);
        if (x != lastX || y != lastY || buttons != lastButtons) {
            std::printf("mouse %d %d %d\n", x, y, buttons);
            lastX = x;
            lastY = y;
            lastButtons = buttons;
        }
        std::fflush(stdout);
        platformIdle();
    }
}
