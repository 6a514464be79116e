// Keeps X errors about a window that has gone from ending the game with status 1: however the
// window goes away, the game ends with status 0, as at its close button.
//
// A wake-up message to a window already closed. While the game waits for events, SDL's X11
// driver wakes the wait for every event that comes in by sending a message to the game's
// window over a second X connection of its own. Those two connections are not ordered against
// each other at the X server: when the close button's event wakes the wait and the game closes
// its window at once, a busy server can destroy the window before it gets to the wake-up
// message. The server then answers that message with BadWindow, SDL reads the answer when it
// closes its second connection, and Xlib's default handler prints it and ends the process with
// status 1 instead of the 0 the game exits with. A message to a window that is already gone has
// nowhere to go, so that one error is dropped.
//
// The window destroyed by another program (`xdotool windowclose`, a session tearing down its
// windows): SDL goes on using it, and the server answers with BadWindow or BadDrawable naming
// it. Such an error says the window is gone; the next look at the host's events ends the game
// with status 0. Errors about it while the game shuts down are dropped too.
//
// The connection to the X server lost (`xdotool windowkill`, xkill, the server ending): Xlib
// calls its fatal-IO handler, whose default prints a message and exits with status 1, and
// nothing more can be drawn. The game then ends at once with status 0. X calls happen only in
// the game's waits, never in the middle of a file write, so nothing already saved is lost.
//
// Every other X error still goes to the handler that was there before.
//
// The handlers have to be in place before SDL starts its video: SDL puts its own handler in
// front of whatever it finds and restores what it found before it closes its connections,
// which is just when the first kind of error shows up. SDL already brings in Xlib, so the
// functions are looked up in the loaded library rather than linked.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/machine/pc_model.h"
#include "platform/sdl/sdl_backend.h"

#if __has_include(<X11/Xlib.h>) && __has_include(<X11/Xproto.h>)
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace {

using XErrorHandlerFunction = int (*)(Display*, XErrorEvent*);
using XSetErrorHandlerFunction = XErrorHandlerFunction (*)(XErrorHandlerFunction);
using XIOErrorHandlerFunction = int (*)(Display*);
using XSetIOErrorHandlerFunction = XIOErrorHandlerFunction (*)(XIOErrorHandlerFunction);

XErrorHandlerFunction previousHandler = nullptr;
bool installed = false;
Window gameWindow = 0;     // the X window of the game, once it is open
bool gameWindowGone = false;

int onXError(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    // Only the window itself can make our own window's id unknown to the server.
    bool aboutGameWindow = gameWindow != 0 && error->resourceid == gameWindow &&
                           (error->error_code == BadWindow || error->error_code == BadDrawable);
    if (aboutGameWindow) {
        gameWindowGone = true;
        return 0;
    }
    return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

// Xlib ends the process itself if this returns, so it never does.
int onConnectionLost(Display*) {
    pcFinishStdoutLine();
    std::fflush(stdout);
    std::_Exit(0);
}

}  // namespace

void sdlInstallXErrorHandlers() {
    if (installed) return;
    // Kept loaded for good: the handlers stay registered with it until the process ends.
    void* xlib = SDL_LoadObject("libX11.so.6");
    if (xlib == nullptr) return;  // no Xlib, so no X display to get errors from
    auto setErrorHandler =
        reinterpret_cast<XSetErrorHandlerFunction>(SDL_LoadFunction(xlib, "XSetErrorHandler"));
    auto setIOErrorHandler = reinterpret_cast<XSetIOErrorHandlerFunction>(
        SDL_LoadFunction(xlib, "XSetIOErrorHandler"));
    if (setErrorHandler == nullptr || setIOErrorHandler == nullptr) return;
    previousHandler = setErrorHandler(onXError);
    setIOErrorHandler(onConnectionLost);
    installed = true;
}

void sdlWatchForWindowGone(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
        gameWindow = info.info.x11.window;
}

bool sdlWindowGone() { return gameWindowGone; }

#else

// Built without X headers: no X driver to guard.
void sdlInstallXErrorHandlers() {}
void sdlWatchForWindowGone(SDL_Window*) {}
bool sdlWindowGone() { return false; }

#endif
