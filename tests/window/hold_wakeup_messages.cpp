// Preloaded into the game by closed_window_test.sh. SDL's X11 driver wakes its own event wait
// by sending the game's window a ClientMessage of 8-bit data over a second connection, then
// flushing that connection. This keeps such a connection from being flushed, so the message
// reaches the server only when SDL closes that connection at shutdown, after the window is
// destroyed. That is the order a busy server can pick by itself now and then; here it happens
// every time. The first message held back is noted in the file named by
// HOOFSTORM_HELD_WAKEUP_NOTE, so the test can tell that the situation really came about.
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

Display* heldDisplay = nullptr;

void noteHeld() {
    static bool noted = false;
    const char* path = std::getenv("HOOFSTORM_HELD_WAKEUP_NOTE");
    if (noted || path == nullptr) return;
    noted = true;
    if (FILE* note = std::fopen(path, "w")) {
        std::fputs("held\n", note);
        std::fclose(note);
    }
}

}  // namespace

extern "C" Status XSendEvent(Display* display, Window window, Bool propagate, long mask,
                             XEvent* event) {
    using Function = Status (*)(Display*, Window, Bool, long, XEvent*);
    static auto real = reinterpret_cast<Function>(dlsym(RTLD_NEXT, "XSendEvent"));
    if (event->type == ClientMessage && event->xclient.format == 8) heldDisplay = display;
    return real(display, window, propagate, mask, event);
}

extern "C" int XFlush(Display* display) {
    using Function = int (*)(Display*);
    static auto real = reinterpret_cast<Function>(dlsym(RTLD_NEXT, "XFlush"));
    if (display != nullptr && display == heldDisplay) {
        noteHeld();
        return 1;
    }
    return real(display);
}
