// The SDL backend's own pieces, shared by its files and by the window benchmark (which drives
// the backend without the game's entry routine).
#pragma once

#include <cstdint>

struct CommandLine;

// ---- the window (sdl_window.cpp) ----

// Starts SDL's video, opens the one window and its renderer, as the command line asks. On
// failure prints SDL's reason to standard error and returns false.
bool sdlStart(const CommandLine& options);
// Closes the window and shuts SDL down; safe to call twice.
void sdlStop();

// Shows the machine's screen (mode 13h through the DAC, or the text screen) when it differs
// from the frame last shown and no frame has been shown yet in the current display refresh.
// Returns true when it presented.
bool sdlPresentIfChanged(uint64_t nowNanos);
// The moment a frame held back by the one-frame-per-refresh rule may go out, or UINT64_MAX
// when nothing is waiting to be shown.
uint64_t sdlPendingPresentNanos(uint64_t nowNanos);
// The next present shows the screen even if it has not changed (after an expose or resize).
void sdlForceRedraw();
// Frames presented since start.
uint64_t sdlPresentCount();
// The 4:3 rectangle the game fills inside the window, in window coordinates.
void sdlGameRectInWindow(int* x, int* y, int* width, int* height);

// ---- the window's icon (sdl_icon.cpp) ----

struct SDL_Window;
// Gives the window the game's icon, compiled in from the build.
void sdlSetWindowIcon(SDL_Window* window);

// ---- the end (sdl_last_words.cpp) ----

// When the program ends with a failure status and words on the text screen, keeps the window
// showing them until a key, a click or the close button, at most a minute.
void sdlHoldLastWords(int status);

// ---- X errors (sdl_x11_errors.cpp) ----

// Under X, keeps errors about a window that has gone (a message to a window already closed,
// the window destroyed by another program, the lost connection) from ending the process with
// status 1. Call before SDL starts its video; safe to call again.
void sdlInstallXErrorHandlers();
// Takes note of the game's window, so that errors naming it tell that it was destroyed.
void sdlWatchForWindowGone(SDL_Window* window);
// True once the X server has said the game's window no longer exists.
bool sdlWindowGone();

// ---- events (sdl_events.cpp) ----

// Handles every waiting host event: keys and text to the keyboard queue, the mouse to the
// driver state (both in order through held_input.h, so the quickest click is seen), window
// changes to a redraw; a close request ends the program with status 0. Hands on held-back
// input that is due. Returns true when anything was handled.
bool sdlHandlePendingEvents();
// Sleeps until the deadline or until a host event arrives (which it handles); the last
// stretch is slept precisely. Returns true when an event ended the wait early.
bool sdlWaitUntil(uint64_t deadlineNanos);

// ---- clock (sdl_clock.cpp) ----

// Sleeps to the given point of the monotonic clock, precisely.
void sdlSleepUntil(uint64_t deadlineNanos);
