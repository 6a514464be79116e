// Keeps a harmless X error from ending the game at the moment its window closes.
//
// While the game waits for events, SDL's X11 driver wakes the wait for every event that comes
// in by sending a message to the game's window over a second X connection of its own. Those
// two connections are not ordered against each other at the X server: when the close button's
// event wakes the wait and the game closes its window at once, a busy server can destroy the
// window before it gets to the wake-up message. The server then answers that message with
// BadWindow, SDL reads the answer when it closes its second connection, and Xlib's default
// handler prints it and ends the process with status 1 instead of the 0 the game exits with.
// A message to a window that is already gone has nowhere to go, so that one error is dropped;
// every other X error still goes to the handler that was there before.
//
// The handler has to be in place before SDL starts its video: SDL puts its own handler in
// front of whatever it finds and restores what it found before it closes its connections,
// which is just when the error shows up. SDL already brings in Xlib, so the function is looked
// up in the loaded library rather than linked.
#include <SDL.h>

#include "platform/sdl/sdl_backend.h"

#if __has_include(<X11/Xlib.h>) && __has_include(<X11/Xproto.h>)
#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace {

using XErrorHandlerFunction = int (*)(Display*, XErrorEvent*);
using XSetErrorHandlerFunction = XErrorHandlerFunction (*)(XErrorHandlerFunction);

XErrorHandlerFunction previousHandler = nullptr;
bool installed = false;

int onXError(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

}  // namespace

void sdlIgnoreMessagesToClosedWindows() {
    if (installed) return;
    // Kept loaded for good: the handler stays registered with it until the process ends.
    void* xlib = SDL_LoadObject("libX11.so.6");
    if (xlib == nullptr) return;  // no Xlib, so no X display to get errors from
    auto setErrorHandler =
        reinterpret_cast<XSetErrorHandlerFunction>(SDL_LoadFunction(xlib, "XSetErrorHandler"));
    if (setErrorHandler == nullptr) return;
    previousHandler = setErrorHandler(onXError);
    installed = true;
}

#else

void sdlIgnoreMessagesToClosedWindows() {}  // built without X headers: no X driver to guard

#endif
