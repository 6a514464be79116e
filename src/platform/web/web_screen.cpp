// The machine's screen in the page's canvas: the frame is drawn into RGBA pixels here and the
// page puts them into the canvas, which the browser scales up sharply, once a display refresh
// at most (web_waits.js), however fast the game's clock runs. The page's pointer is
// hidden over the game unless the program asked the mouse driver to show its own.
#include <emscripten.h>

#include <cstdint>

#include "platform/controller/controller_input.h"
#include "platform/controller/onscreen_keyboard.h"
#include "platform/host/player_notices.h"
#include "platform/machine/platform.h"
#include "platform/machine/screen_image.h"
#include "platform/replay/replay.h"
#include "platform/replay/replay_watch.h"
#include "platform/web/web_backend.h"

namespace {

ShownScreen shown;   // what the page was last told of
ShownScreen drawn;   // what the canvas holds
bool canvasHolds = false;
bool anythingShown = false;
bool framePending = false;  // the page has been told of a frame it has not drawn yet
int pointerShown = -1;  // as last told to the page: -1 not yet
uint32_t pixels[kScreenImageMaxPixels];
OnScreenKeyboard shownKeyboard;  // as it was drawn over the last frame

bool keyboardChanged() {
    const OnScreenKeyboard& now = padKeyboard();
    if (!now.open || !shownKeyboard.open) return now.open != shownKeyboard.open;
    return now.row != shownKeyboard.row || now.column != shownKeyboard.column ||
           now.smallLetters != shownKeyboard.smallLetters;
}

// An ImageData's bytes are red, green, blue, alpha; on WebAssembly's little-endian memory that
// is this word.
uint32_t packRgba(uint8_t red, uint8_t green, uint8_t blue) {
    return 0xFF000000u | static_cast<uint32_t>(blue) << 16 | static_cast<uint32_t>(green) << 8 |
           red;
}

// Rows `first` ... `first + rows - 1` of the frame into the canvas.
EM_JS(void, pageDrawFrame, (const uint32_t* frame, int width, int height, int first, int rows), {
    Module.page.drawFrame(new Uint8ClampedArray(HEAPU8.buffer, frame, width * height * 4), width,
                          height, first, rows);
});

EM_JS(void, pageFrameReady, (), { Module.gameWaits.frameReady(); });

// The picture of the run being kept (library.js): the canvas as it stands, taken when a level's
// play has ended, before anything else is drawn over its field.
EM_JS(void, pageTakeRunPicture, (), { Module.page.takeRunPicture(); });
bool drawnInPlay = false;

EM_JS(void, pageShowPointerOverGame, (int shown), { Module.page.showPointerOverGame(!!shown); });

// A replay's watcher points at the page's timeline and buttons: the pointer is seen then.
void updatePointer() {
    int wanted = platformMousePointerShown() || watchOn() ? 1 : 0;
    if (wanted == pointerShown) return;
    pointerShown = wanted;
    pageShowPointerOverGame(wanted);
}

// What the player must know of goes to the page's bar (the page's notices.js) as soon as it is
// there; its whole line is in the console already, as all the program says on standard error.
EM_JS(void, pageNotice, (const char* words), { Module.page.notice(UTF8ToString(words)); });

void tellPageNotices() {
    PlayerNotice notice;
    while (hostTakePlayerNotice(notice)) pageNotice(notice.words.c_str());
}

}  // namespace

// Only the rows of the picture that changed since the canvas was last drawn are converted and
// put in (a running deer, the crosshair, the status line), unless the colours, the mode or the
// controllers' keyboard changed the whole.
void webPresentNow() {
    updatePointer();
    tellPageNotices();
    int width = 0;
    int height = 0;
    screenImageSize(&width, &height);
    if (width == 0) return;
    const OnScreenKeyboard& keyboard = padKeyboard();
    int first = 0, count = height;
    if (canvasHolds && !keyboard.open && !shownKeyboard.open &&
        platformVideoMode() == kVideoModeGraphics) {
        if (!graphicsRowsChangedSince(drawn, &first, &count)) count = 0;
        drawGraphicsRows(pixels, packRgba, first, count);
    } else {
        drawScreenImage(pixels, packRgba);
        // The controllers' keyboard goes over the frame on its way to the canvas, never into
        // the game's own picture.
        if (keyboard.open)
            drawKeyboard(OverlayTarget{pixels, width, {0, 0, width, height}}, {0, 0, width, height},
                         keyboard, platformConsoleFont(), keyboardColoursRgbaBytes());
    }
    shownKeyboard = keyboard;
    if (count > 0) pageDrawFrame(pixels, width, height, first, count);
    rememberScreen(&drawn);
    canvasHolds = true;
    rememberScreen(&shown);
    anythingShown = true;
}

// The page is told a new frame is there, once until it draws; it draws on the display's next
// refresh, from the screen as it is then, so a frame that a later one replaces before the
// refresh is never drawn at all.
void webPresentIfChanged() {
    updatePointer();
    tellPageNotices();
    if (anythingShown && !screenChangedSince(shown) && !keyboardChanged()) return;
    rememberScreen(&shown);
    anythingShown = true;
    if (framePending) return;
    framePending = true;
    pageFrameReady();
}

// The display's refresh: the newest finished frame into the canvas. The game is asleep between
// its steps whenever the page runs, so the screen is never caught half drawn.
extern "C" EMSCRIPTEN_KEEPALIVE void hoofstormDrawFrame() {
    framePending = false;
    // A watcher's seek plays on to its tick unseen: the frame of that tick is told of once it
    // is there.
    if (watchRunningAhead()) {
        anythingShown = false;
        return;
    }
    bool inPlay = platformPlayInProgress() && replayRecording();
    if (drawnInPlay && !inPlay) pageTakeRunPicture();
    webPresentNow();
    drawnInPlay = inPlay;
}
