// The SDL backend's own pieces, shared by its files and by the window benchmark (which drives
// the backend without the game's entry routine). This header is the one place they share.
//
// The files call one way, in the order of the sections below: each calls only those after
// it (and the machine model, the replay layer and the host's services):
//
//   main, exit -> waits -> last words, events -> window keys -> screenshots, window
//     -> controllers -> the watcher's controls -> settings, pause -> present -> view
//     -> presenters -> icon, X host, X errors, clock
//
// (The close button, seen by the events, ends the program through platformExit, which the
// game may call too; it lives in sdl_exit.cpp, which no file of the backend calls directly.)
//
// Two clocks: the wall clock runs always; the game's clock (platformNowNanos, which the tick
// count, the retrace and the delays follow) stops while the game is paused.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "platform/controller/onscreen_keyboard.h"
#include "platform/replay/replay_watch.h"
#include "platform/sdl/notice_text.h"
#include "platform/sdl/window_layout.h"

struct CommandLine;

// ---- the waits (sdl_waits.cpp) ----

// Everything the window does by itself while the game waits (presenting, writing settings),
// and when it next has to.
void sdlWindowChores();
uint64_t sdlWindowChoresDueWall();
// While paused: keeps the window answering and showing, with the game's clock stopped, and
// uses no processor time between host events. Returns at once when not paused.
void sdlWaitWhilePaused();

// ---- the last words (sdl_last_words.cpp) ----

// When the program ends with a failure status and words on the text screen, keeps the window
// showing them (and the notices with them) until a key, a click or the close button, at most a
// minute; true when it did.
bool sdlHoldLastWords(int status);
// When the program ends with a notice of the player's still to be shown (a run that could not
// be kept, say), keeps the window showing the notices their few seconds, or until a key, a
// click or the close button. (Not for a window the player closed: sdlClosedByPlayer.)
void sdlHoldNotices();

// ---- events (sdl_events.cpp) ----

// Handles every waiting host event: keys and text to the keyboard queue, the mouse to the
// driver state, the window's own keys and window changes to the window; a close request ends
// the program with status 0. Returns true when at least one event was handled.
bool sdlHandlePendingEvents();
// Sleeps until the wall-clock deadline (UINT64_MAX: no deadline) or until a host event
// arrives (which it handles); the last stretch is slept precisely. Returns true when an
// event ended the wait early.
bool sdlWaitUntil(uint64_t wallDeadline);
// Whether the program ends because the player closed the window (or it was destroyed).
bool sdlClosedByPlayer();

// ---- the window's own keys (sdl_window_keys.cpp) ----

// Alt+Enter and F11 (fullscreen), F12 (screenshot), Pause, Alt+I (whole multiples), Alt+A
// (aspect): acts on them and returns true, so that they never reach the game.
bool sdlTakeWindowKey(const SDL_KeyboardEvent& key);

// ---- screenshots (sdl_screenshot.cpp) ----

// Saves the game's picture as PNG files in the screenshots folder beside the saves, says where
// on standard error and shows "Saved".
void sdlSaveScreenshot();
// A screenshot asked for while a replay's watcher plays on to a tick, taken once it is there.
void sdlTakeDueScreenshot();
// The screenshots folder, fixed before a playback's saves take the save folder's place.
void sdlKeepScreenshotsIn(const std::string& folder);

// ---- the window (sdl_window.cpp) ----

// Starts SDL's video and opens the one window as the command line and the settings file ask.
// On failure prints SDL's reason to standard error and returns false.
bool sdlStart(const CommandLine& options);
// Writes what the settings file still has to take, closes the window and shuts SDL down;
// safe to call twice.
void sdlStop();

// The window's own keys.
void sdlToggleFullscreen();
void sdlToggleIntegerScale();
void sdlToggleAspect();

// The window was moved, resized, or went to another display.
void sdlWindowGeometryChanged();

// ---- game controllers (sdl_controllers.cpp) ----

// Starts SDL's game-controller layer (without it, a warning and no controllers).
void sdlStartControllers();
void sdlStopControllers();
// A controller's event (one came, went, or moved a stick or button): true when it was one.
// The controllers' buttons (padMouseButtons) may have changed then.
bool sdlHandleControllerEvent(const SDL_Event& event);
// Keeps a held stick moving the crosshair and the on-screen keyboard up to date; true when the
// game got something new.
bool sdlControllerChores();
// When a held stick or d-pad next moves by itself, in wall-clock nanoseconds (UINT64_MAX: never).
uint64_t sdlControllersDueWall();
// Lets go of everything the controllers hold (a pause, the window losing the pointer).
void sdlControllersReleaseAll();
// Whether the controllers moved the crosshair since the pointer last stood on it (told once).
bool sdlTakePointerBehind();

// ---- the watcher's controls (sdl_watch_controls.cpp) ----

// While a replay is watched: the watcher's keys (true when the key was one), the pointer moved,
// a click at a window point, a controller's button pressed (true when it was the watcher's).
bool sdlTakeWatchKey(const SDL_KeyboardEvent& key);
void sdlWatchPointer();
void sdlWatchClick(int windowX, int windowY);
bool sdlWatchPadButton(uint32_t button);

// ---- the settings file (sdl_settings.cpp) ----

struct WindowSettings;
// Reads hoofstorm.ini (bad lines reported once on standard error and skipped).
WindowSettings sdlLoadSettings();
// What the window should remember from now on; written a moment later, when changes have
// settled, or at sdlStop.
void sdlRememberSettings(const WindowSettings& settings);
const WindowSettings& sdlRememberedSettings();
uint64_t sdlSettingsDueWall();
void sdlWriteSettingsIfDue(bool evenIfNotDue);

// ---- pausing (sdl_pause.cpp) ----

enum class PauseCause { focusLost, hidden, pauseKey };
// Losing focus and being hidden pause the game only with auto-pause on (the default).
void sdlSetAutoPause(bool on);
void sdlPauseFor(PauseCause cause, bool on);
void sdlTogglePauseKey();
bool sdlPaused();

// ---- showing the screen (sdl_present.cpp) ----

// Chooses how frames reach the window (a GPU renderer where the host really has one, the
// window surface otherwise). Returns false, having said why, when neither works.
bool sdlStartPresenting(SDL_Window* window);
void sdlStopPresenting();
// Shows the machine's screen (mode 13h through the DAC, or the text screen) and the notices
// when any of them differ from what was last shown and the display can take a frame now.
// Returns true when it presented.
bool sdlPresentIfDue();
// When the window next has something to show by itself (a frame held back to the display's
// refresh, a notice running out), in wall-clock nanoseconds; UINT64_MAX when nothing waits.
uint64_t sdlPresentDueWall();
// The next present draws everything even if nothing has changed (after an expose or resize).
void sdlForceRedraw();
// Frames presented since start.
uint64_t sdlPresentCount();
// A notice shown over the picture until the given wall-clock time ("Saved"), in place of any
// other brief one. The player's notices (host/player_notices.h) are taken and shown by the
// presents, one after another, each for a few seconds; while a level is played, a notice shows
// over its status line, never over the field.
void sdlShowNotice(const char* text, uint64_t untilWallNanos);
void sdlShowPausedNotice(bool shown);
// Whether a brief notice is still showing, or one of the player's waits to be shown.
bool sdlNoticesPending();
// While a replay is watched, its timeline at the bottom of the picture: shown until the given
// wall-clock time (at least), or kept up, and put away again, by the player.
void sdlShowWatchBar(uint64_t untilWallNanos);
void sdlToggleWatchBar();
// Whether the last frame presented showed it.
bool sdlWatchBarShown();

// ---- the view of the picture (sdl_view.cpp) ----

// What the window hands down: itself (null when it closes), whether it is fullscreen (the
// pointer is kept over the picture then), and the scaling choices.
void sdlViewAttach(SDL_Window* window);
SDL_Window* sdlWindow();
void sdlViewSetFullscreen(bool on);
void sdlViewSetChoice(const ScaleChoice& choice);
// Reads the display's refresh again (the window moved to another display).
void sdlViewReadRefresh();

// The size of the window's drawable in pixels (more than its size on a high-DPI screen), and
// where a source picture of the given size goes in it.
void sdlDrawableSize(int* width, int* height);
PixelRect sdlPictureRect(int sourceWidth, int sourceHeight);
bool sdlSmoothScaling();
// Where the picture of the current video mode goes; a point in window coordinates in the
// drawable's pixels.
PixelRect sdlShownPictureRect();
void sdlWindowPointToDrawable(int windowX, int windowY, int* x, int* y);
// A point in window coordinates as the mouse driver reports it, and whether it lies over the
// picture of the current video mode.
void sdlWindowPointToMouse(int windowX, int windowY, int* mouseX, int* mouseY, bool* overPicture);
// Puts the host's pointer over the driver's position (mouseX 0 ... 639, mouseY 0 ... 199).
void sdlWarpPointerToMouse(int mouseX, int mouseY);
// In fullscreen the pointer stays over the picture: called with the picture's place whenever
// a frame goes out.
void sdlConfinePointer(const PixelRect& picture);
// One display refresh in nanoseconds, 0 when the display does not say.
uint64_t sdlRefreshNanos();

// ---- the presenters (sdl_surface_presenter.cpp, sdl_renderer_presenter.cpp) ----

// What a presenter is handed: the source picture and where and how it goes.
struct NoticeToShow {
    const char* text;
    int line;
    NoticePlace place;
};
struct PresentedFrame {
    const uint8_t* pixels;  // the source picture as colour indices, row after row
    int width;
    int height;
    const uint32_t* colours;  // 256 colours, 0xFFRRGGBB
    bool everything;          // draw all of it (and the bars); otherwise only `changed`
    const PixelRect* changed;
    int changedCount;
    PixelRect picture;  // in drawable pixels
    bool smooth;
    int drawableWidth;
    int drawableHeight;
    const NoticeToShow* notices;
    int noticeCount;
    const uint8_t* font;  // for the notices; may be null
    const OnScreenKeyboard* keyboard;  // the controllers' keyboard, null when it is not up
    const WatchView* watch;  // the watcher's timeline, null when it is not shown
};

// The window surface: the picture scaled straight into it, only what changed sent on
// (sdl_surface_presenter.cpp).
void sdlSurfacePresent(SDL_Window* window, const PresentedFrame& frame);

// A GPU renderer (sdl_renderer_presenter.cpp). Start returns false when SDL has none to offer,
// or when the one it offers draws in software on the processor and `allowSoftware` is false.
bool sdlRendererStart(SDL_Window* window, bool vsync, bool allowSoftware);
void sdlRendererStop();
bool sdlRendererActive();
void sdlRendererPresent(const PresentedFrame& frame);
void sdlRendererOutputSize(int* width, int* height);
// The renderer lost its textures (a device reset): they are made again at the next present.
void sdlRendererForgetTextures();

// ---- the window's icon (sdl_icon.cpp) ----

// Gives the window the game's icon, compiled in from the build.
void sdlSetWindowIcon(SDL_Window* window);

// ---- X11 hosts only: what the display offers (sdl_x11_host.cpp) and its errors
// (sdl_x11_errors.cpp). The build leaves both out where there is no X (Windows) and sets
// HOOFSTORM_X11 where there is. ----

enum class HostGpu { unknown, none, present };
#if HOOFSTORM_X11

// Under X, whether the display has a GPU for this program to draw with: none on a virtual
// frame buffer, over the network, or when the only OpenGL is a software one.
HostGpu sdlX11HostGpu(SDL_Window* window);
// Under X, whether a window manager is running that puts windows into fullscreen; without
// one the window covers the screen by itself.
bool sdlX11HasFullscreenManager(SDL_Window* window);

// Under X, keeps errors about a window that has gone (a message to a window already closed,
// the window destroyed by another program, the lost connection) from ending the process with
// status 1. Call before SDL starts its video; safe to call again.
void sdlInstallXErrorHandlers();
// Takes note of the game's window, so that errors naming it tell that it was destroyed.
void sdlWatchForWindowGone(SDL_Window* window);
// True once the X server has said the game's window no longer exists.
bool sdlWindowGone();
#endif

// ---- clock (sdl_clock.cpp) ----

// Monotonic wall-clock time since start.
uint64_t sdlWallNanos();
// Stops and restarts the game's clock (pause): a stopped stretch never happens for the game.
void sdlStopGameClock();
void sdlRunGameClock();
// The wall-clock moment at which the game's clock will read `gameNanos` (UINT64_MAX stays).
uint64_t sdlWallOfGameTime(uint64_t gameNanos);
// Sleeps to the given wall-clock moment, precisely.
void sdlSleepUntil(uint64_t wallNanos);
