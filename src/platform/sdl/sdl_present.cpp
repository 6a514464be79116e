// What the window shows and when: the machine's screen (mode 13h through the colour table, or
// the 80 x 25 text screen) and the window's notices, presented when any of them changed, as
// soon as the display can take the frame (frame_pacing.h).
//
// The frames reach the window one of two ways, chosen once at start: a GPU renderer where the
// host really has a GPU, otherwise straight into the window surface, the cheapest thing any
// host can do (never a software OpenGL, which costs far more for the same picture).
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/controller/controller_input.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "platform/host/player_notices.h"
#include "platform/host/png_file.h"
#include "platform/machine/screen_image.h"
#include "platform/replay/replay_watch.h"
#include "platform/sdl/frame_pacing.h"
#include "platform/sdl/sdl_backend.h"

namespace {

constexpr uint64_t kWatchedFrameNanos = 1000000000 / 120;

SDL_Window* presentedWindow = nullptr;
bool useRenderer = false;
bool redrawWanted = true;
bool frameHeld = false;  // a changed frame waits for the display's next refresh
FramePacer pacer;
uint64_t presentCount = 0;

// What the last presented frame showed, to tell whether anything has changed since.
ShownScreen shown;
bool shownPaused = false;
uint64_t shownNotice = 0;
NoticePlace shownPlace = NoticePlace::middle;
OnScreenKeyboard shownKeyboard;

// The notices: "Paused" while paused, and a brief one ("Saved", a failure the player must know
// of) until its time runs out. Each brief notice has a number of its own, so that the next one
// shows even with the same words.
constexpr uint64_t kPlayerNoticeNanos = 4000000000;
bool pausedNotice = false;
std::string briefNotice;
uint64_t briefNoticeNumber = 0;
uint64_t briefNoticeUntil = 0;

// Where a brief notice goes now: never over a level's field.
NoticePlace briefNoticePlace() {
    return platformPlayInProgress() && platformVideoMode() == kVideoModeGraphics
               ? NoticePlace::statusLine
               : NoticePlace::middle;
}

// The brief notice run out is gone; the player's next one, if any waits, takes its place.
void updateBriefNotice(uint64_t now) {
    if (!briefNotice.empty() && now >= briefNoticeUntil) briefNotice.clear();
    PlayerNotice next;
    if (briefNotice.empty() && hostTakePlayerNotice(next))
        sdlShowNotice(next.words.c_str(), now + kPlayerNoticeNanos);
}

// The watcher's timeline: shown until a moment, or until it is put away; and what it showed.
uint64_t watchBarUntil = 0;
bool watchBarPinned = false;
bool shownWatchBar = false;
uint64_t shownWatchVersion = 0;
WatchView watchBarView;

bool watchBarWanted(uint64_t now) {
    if (!watchOn() || watchRunningAhead()) return false;
    return watchBarPinned || now < watchBarUntil || watchView().atEnd;
}

uint8_t textPicture[kTextScreenWidth * kTextScreenHeight];
uint32_t colours[256];

// Parts of the 320 x 200 screen that changed: bands of 8 rows, in steps of 16 pixels across.
constexpr int kBandRows = 8;
constexpr int kStepColumns = 16;
constexpr int kMaxChanged = (kScreenHeight / kBandRows) * (kScreenWidth / kStepColumns / 2 + 1);
PixelRect changed[kMaxChanged];

bool sameKeyboard(const OnScreenKeyboard& a, const OnScreenKeyboard& b) {
    if (!a.open || !b.open) return a.open == b.open;
    return a.row == b.row && a.column == b.column && a.smallLetters == b.smallLetters;
}

// The number of the brief notice shown, 0 for none.
uint64_t briefNoticeShown() { return briefNotice.empty() ? 0 : briefNoticeNumber; }

bool noticesChanged(uint64_t now) {
    bool bar = watchBarWanted(now);
    return pausedNotice != shownPaused || briefNoticeShown() != shownNotice ||
           (!briefNotice.empty() && briefNoticePlace() != shownPlace) ||
           !sameKeyboard(padKeyboard(), shownKeyboard) || bar != shownWatchBar ||
           (bar && watchViewVersion() != shownWatchVersion);
}

void rememberShown(bool bar) {
    rememberScreen(&shown);
    shownPaused = pausedNotice;
    shownNotice = briefNoticeShown();
    shownPlace = briefNoticePlace();
    shownKeyboard = padKeyboard();
    shownWatchBar = bar;
    shownWatchVersion = watchViewVersion();
}

// The parts of video memory that differ from the frame last shown; -1 when there are too many
// to list (everything is drawn then).
int changedParts() {
    int count = 0;
    for (int top = 0; top < kScreenHeight; top += kBandRows) {
        uint32_t steps = 0;
        int first = -1, last = -1;
        for (int y = top; y < top + kBandRows; ++y) {
            const uint8_t* now = platformVideoRam + y * kScreenWidth;
            const uint8_t* before = shown.videoRam + y * kScreenWidth;
            if (std::memcmp(now, before, kScreenWidth) == 0) continue;
            if (first < 0) first = y;
            last = y;
            for (int step = 0; step < kScreenWidth / kStepColumns; ++step)
                if (std::memcmp(now + step * kStepColumns, before + step * kStepColumns,
                                kStepColumns) != 0)
                    steps |= 1u << step;
        }
        for (int step = 0; steps != 0 && step < kScreenWidth / kStepColumns;) {
            if (!(steps & (1u << step))) {
                ++step;
                continue;
            }
            int end = step;
            while (end < kScreenWidth / kStepColumns && (steps & (1u << end))) ++end;
            if (count == kMaxChanged) return -1;
            changed[count++] = {step * kStepColumns, first, (end - step) * kStepColumns,
                                last - first + 1};
            step = end;
        }
    }
    return count;
}

void graphicsColours() {
    const uint8_t* dac = platformDacTable();
    for (int i = 0; i < 256; ++i) {
        uint32_t rgb = 0;
        for (int c = 0; c < 3; ++c) rgb = (rgb << 8) | dacTo8Bit(dac[i * 3 + c]);
        colours[i] = 0xFF000000u | rgb;
    }
}

void textColours() {
    std::memset(colours, 0, sizeof colours);
    for (int i = 0; i < 2; ++i)
        colours[i] = 0xFF000000u | (dacTo8Bit(kTextScreenColours[i * 3]) << 16) |
                     (dacTo8Bit(kTextScreenColours[i * 3 + 1]) << 8) |
                     dacTo8Bit(kTextScreenColours[i * 3 + 2]);
}

}  // namespace

bool sdlStartPresenting(SDL_Window* target) {
    presentedWindow = target;
    // SDL's own knobs win: a renderer the player named is used as it is; "software" means the
    // window surface.
    const char* named = SDL_getenv("SDL_RENDER_DRIVER");
    bool namedSoftware = named != nullptr && SDL_strcasecmp(named, "software") == 0;
    bool namedOther = named != nullptr && *named != '\0' && !namedSoftware;
#if HOOFSTORM_X11
    HostGpu gpu = sdlX11HostGpu(presentedWindow);
#else
    HostGpu gpu = HostGpu::unknown;  // Windows: SDL's Direct3D renderer where it starts
#endif
    useRenderer = false;
    if (namedOther || (!namedSoftware && gpu != HostGpu::none)) {
        // The display's refresh is known once the window is on it; vsync where it says one.
        SDL_DisplayMode mode{};
        int display = SDL_GetWindowDisplayIndex(presentedWindow);
        bool refreshKnown = SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 &&
                            mode.refresh_rate > 0;
        useRenderer = sdlRendererStart(presentedWindow, refreshKnown, namedOther);
    }
    if (!useRenderer) {
        // Straight into the window's own pixels (X's shared memory images), never through a
        // texture of a software OpenGL.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_GetWindowSurface(presentedWindow) == nullptr) {
            platformWarning(std::string("hoofstorm: cannot draw into the window: ") + SDL_GetError());
            return false;
        }
    }
    redrawWanted = true;
    return true;
}

void sdlStopPresenting() {
    if (useRenderer) sdlRendererStop();
    useRenderer = false;
    presentedWindow = nullptr;
}

bool sdlPresentIfDue() {
    if (presentedWindow == nullptr) return false;
    uint64_t now = sdlWallNanos();
    updateBriefNotice(now);
    bool screen = screenChangedSince(shown);
    if (!redrawWanted && !screen && !noticesChanged(now)) {
        frameHeld = false;
        return false;
    }
    pacer.refreshNanos = sdlRefreshNanos();
    // A replay watched fast on a display that does not say its refresh: no more frames than a
    // fast screen shows.
    if (pacer.refreshNanos == 0 && watchOn()) pacer.refreshNanos = kWatchedFrameNanos;
    if (!mayPresentNow(pacer, now)) {
        frameHeld = true;
        return false;
    }

    int mode = platformVideoMode();
    bool everything = redrawWanted || mode != shown.mode;
    PresentedFrame frame{};
    if (mode == kVideoModeText) {
        if (everything || screen) drawTextScreenIndices(textPicture, true);
        textColours();
        frame.pixels = textPicture;
        frame.width = kTextScreenWidth;
        frame.height = kTextScreenHeight;
        everything = everything || screen;
    } else {
        if (everything || pcDacVersion() != shown.dacVersion) {
            graphicsColours();
            everything = true;
        }
        frame.pixels = platformVideoRam;
        frame.width = kScreenWidth;
        frame.height = kScreenHeight;
        if (!everything) {
            frame.changedCount = changedParts();
            everything = frame.changedCount < 0;
        }
        frame.changed = changed;
    }
    if (everything) frame.changedCount = 0;
    frame.everything = everything;
    frame.colours = colours;
    sdlDrawableSize(&frame.drawableWidth, &frame.drawableHeight);
    frame.picture = sdlPictureRect(frame.width, frame.height);
    frame.smooth = sdlSmoothScaling();
    NoticeToShow notices[2];
    if (pausedNotice) notices[frame.noticeCount++] = {"Paused", 0, NoticePlace::middle};
    if (!briefNotice.empty())
        notices[frame.noticeCount++] = {briefNotice.c_str(), pausedNotice ? 1 : 0,
                                        briefNoticePlace()};
    frame.notices = notices;
    frame.font = platformConsoleFont();
    frame.keyboard = padKeyboard().open ? &padKeyboard() : nullptr;
    bool bar = watchBarWanted(now);
    if (bar) watchBarView = watchView();
    frame.watch = bar ? &watchBarView : nullptr;

    if (useRenderer) sdlRendererPresent(frame);
    else sdlSurfacePresent(presentedWindow, frame);
    sdlConfinePointer(frame.picture);

    rememberShown(bar);
    redrawWanted = false;
    frameHeld = false;
    framePresented(pacer, now);
    ++presentCount;
    return true;
}

uint64_t sdlPresentDueWall() {
    uint64_t due = !briefNotice.empty() ? briefNoticeUntil : UINT64_MAX;
    // One of the player's notices waits for the slot: it is free now.
    if (presentedWindow != nullptr && briefNotice.empty() && hostPlayerNoticeWaiting()) due = 0;
    // The timeline shown for a while goes when its time runs out (not when it stays up anyway).
    if (shownWatchBar && !watchBarPinned && watchBarUntil < due && watchBarUntil > sdlWallNanos())
        due = watchBarUntil;
    if (frameHeld && heldFrameDue(pacer) < due) due = heldFrameDue(pacer);
    return due;
}

void sdlForceRedraw() { redrawWanted = true; }

uint64_t sdlPresentCount() { return presentCount; }

void sdlShowNotice(const char* text, uint64_t untilWallNanos) {
    briefNotice = text;
    ++briefNoticeNumber;
    briefNoticeUntil = untilWallNanos;
}

bool sdlNoticesPending() {
    if (presentedWindow == nullptr) return false;  // nothing to show them in
    return (!briefNotice.empty() && sdlWallNanos() < briefNoticeUntil) ||
           hostPlayerNoticeWaiting();
}

void sdlShowPausedNotice(bool shownNow) { pausedNotice = shownNow; }

void sdlShowWatchBar(uint64_t untilWallNanos) {
    if (untilWallNanos > watchBarUntil) watchBarUntil = untilWallNanos;
}

void sdlToggleWatchBar() {
    bool shownNow = watchBarPinned || sdlWallNanos() < watchBarUntil;
    watchBarPinned = !shownNow;
    watchBarUntil = 0;
}

bool sdlWatchBarShown() { return shownWatchBar; }
