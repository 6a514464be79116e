// The web backend's own pieces. The page (index.html) owns the document: it lays the canvas
// out, holds the buttons and messages, and gives this backend `Module.page`, the few calls it
// makes into the page.
#pragma once

#include <cstdint>

#include "platform/machine/pc_model.h"

// ---- the clock and the waiting (web_clock.cpp) ----

// The page's visibility: while it is hidden the game's clock stands still.
void webSetHidden(bool hidden);
// Called by the input handlers: the wait in progress ends so the game sees the input at once.
void webInputArrived();
// The pointer moved: a wait for input alone ends; a game watching the clock reads the mouse at
// its next tick.
void webPointerMoved();
// The browser's clock, for the watcher's pace (replay_watch.h).
uint64_t webWallNanos();

// ---- the watcher's controls (web_watch.cpp) ----

// While a replay is watched: a key of the watcher's (KeyboardEvent.key; true when it was one),
// a click or a tap on the picture, a controller's button pressed (true when it was the
// watcher's).
bool webTakeWatchKey(const char* key, bool shift, bool repeat);
void webWatchPictureTapped();
bool webWatchPadButton(uint32_t button);
// Tells the page what the watcher sees, when it has changed (not while playing on ahead).
void webTellWatchView();

// ---- the screen (web_screen.cpp) ----

// Draws the machine's screen into the canvas when it has changed since it was last drawn.
void webPresentIfChanged();
// Draws it whether or not it has changed.
void webPresentNow();

// ---- input (web_input.cpp) ----

// Starts and stops taking keys, the mouse, focus and visibility from the page.
void webStartInput();
void webStopInput();
// Shows the game the buttons the mouse and the controllers hold together.
void webQueueMouseButtons();
// The controllers moved the crosshair: the mouse goes on from there, not from the pointer.
void webCrosshairMovedByController();
// Tells the page, when it changes, whether the game waits for typed text (a name, a level
// code), so that a touch screen's keyboard goes away once it no longer does.
void webTellWhatTheGameWaitsFor();

// ---- game controllers (web_gamepads.cpp) ----

// Starts listening for the browser's word of a gamepad; none is looked at before it.
void webStartGamepads();
// Samples the page's gamepads at host time `nowNanos` and hands them to the controller
// mapping (nothing reaches the game while `hidden`); true when the game got something new.
bool webPollGamepads(uint64_t nowNanos, bool hidden);
// Whether a gamepad was connected at the last look.
bool webGamepadsConnected();

// ---- files (web_storage.cpp) ----

// Puts images.dat (fetched by the page) in the data folder and the saves kept in the
// browser's IndexedDB in the save folder, and has every later save flushed back at once.
// False when the game cannot start (the page says why).
bool webPrepareFiles();
// What a change to the save folder runs between: the page's other tabs kept out and the
// browser's latest copy read, then the folder stored back and the others let in.
SaveStorageHooks webSaveStorageHooks();

// ---- replays (web_replays.cpp) ----

// After the files: plays the replay the page was given, or starts keeping this run. False
// when the replay given cannot be played (the page says so).
bool webStartReplays();
// The program ends with `status`: the run's recording is closed and handed to the page.
void webReplaysEnd(int status);
