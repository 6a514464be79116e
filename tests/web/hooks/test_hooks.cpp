// What the browser tests may ask of the game, linked into the test build of the page only:
// the game's state and geometry, read at the moment of asking (the tests call these while the
// game waits), and one stand-in for a player who deletes the save file.
#include <emscripten.h>

#include <cstdint>
#include <cstdio>

#include "common/game_state.h"
#include "common/screen_layout.h"
#include "gfx/picture.h"
#include "gfx/sprite.h"
#include "input/input.h"
#include "levels/levels.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "shell/zovi_file.h"

namespace {

constexpr int16_t kRunning = 1;

// The deer a player would aim at: the first while it runs, else the second while that one runs.
const Sprite* runningDeer() {
    if (zoviSprite.state == kRunning) return &zoviSprite;
    if (secondZovi != nullptr && secondZovi->state == kRunning) return secondZovi;
    return nullptr;
}

// The order the tests read them in (tests/web/lib/game.js).
struct TestView {
    int32_t speed;
    int32_t picture;           // the archive entry loaded last
    int32_t waitingForInput;   // a picture waits for a click or a key
    int32_t levelInPlay;
    int32_t level, hits, zoviLeft, score;
    int32_t deerRunning;       // 1 when the two below are a running deer's
    int32_t deerCentreX, deerCentreY, deerStepX, deerStepY;
    int32_t tick;              // the timer's tick count
    int32_t crosshair;         // the crosshair's frame, 0 ... 3
    int32_t mouseX, mouseY;    // the mouse driver's position and buttons as they stand
    int32_t mouseButtons;
    int32_t mouseWatched;      // 1 while the game reads the mouse again and again
    int32_t waitsBegun;        // waits for a click or a key begun so far
};
TestView view;

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const TestView* hoofstormTestView() {
    view.speed = gameSpeed;
    view.picture = lastLoadedPicture;
    view.waitingForInput = waitingForClickOrKey ? 1 : 0;
    view.levelInPlay = levelInPlay ? 1 : 0;
    view.level = level;
    view.hits = hits;
    view.zoviLeft = zoviLeft;
    view.score = static_cast<int32_t>(score);
    const Sprite* deer = runningDeer();
    view.deerRunning = deer != nullptr && levelInPlay ? 1 : 0;
    view.deerCentreX = deer != nullptr ? deer->x + kZoviWidth / 2 : 0;
    view.deerCentreY = deer != nullptr ? deer->y + kZoviHeight / 2 : 0;
    view.deerStepX = deer != nullptr ? deer->stepX : 0;
    view.deerStepY = deer != nullptr ? deer->stepY : 0;
    view.tick = static_cast<int32_t>(pcTickCount());  // looking never changes a recording
    view.crosshair = cursorSprite.frame;
    int x, y;
    pcMousePosition(&x, &y);
    view.mouseX = x;
    view.mouseY = y;
    view.mouseButtons = pcMouseButtons();
    view.mouseWatched = pcMouseWatched() ? 1 : 0;
    view.waitsBegun = static_cast<int32_t>(clickOrKeyWaitsBegun);
    return &view;
}

// The 128 glyphs of 8 bytes the game draws its text with.
EMSCRIPTEN_KEEPALIVE const uint8_t* hoofstormTestFont() { return fontGlyphs; }

// The menu's click areas in the order of MenuAction: left, top, right, bottom each.
EMSCRIPTEN_KEEPALIVE const ClickArea* hoofstormTestMenuAreas() { return kMenuAreas; }
EMSCRIPTEN_KEEPALIVE int hoofstormTestMenuAreaCount() { return kMenuActionCount; }

// The click area of the speed box for `speed` (1 ... 4).
EMSCRIPTEN_KEEPALIVE const ClickArea* hoofstormTestSpeedArea(int speed) {
    return &kSpeedBoxes[speed - 1].area;
}
EMSCRIPTEN_KEEPALIVE const ClickArea* hoofstormTestOptionsExitArea() { return &kOptionsExitArea; }

// Where the high-score table's first name is written: x, then y.
EMSCRIPTEN_KEEPALIVE const int32_t* hoofstormTestHighScoreNameAt() {
    static const int32_t at[2] = {kHighScoreNameX, kHighScoreTop};
    return at;
}

// Where the name field and the level code field start: x and y of each.
EMSCRIPTEN_KEEPALIVE const int32_t* hoofstormTestTextFieldsAt() {
    static const int32_t at[4] = {kNameFieldX, kNameFieldY, kCodeFieldX, kCodeFieldY};
    return at;
}

// The first name of the high-score table as ZOVI.DAT holds it (20 bytes at offset 46).
EMSCRIPTEN_KEEPALIVE const char* hoofstormTestTopName() {
    static char name[21];
    name[0] = '\0';
    std::FILE* file = std::fopen(platformSavePath(kZoviFileName).c_str(), "rb");
    if (file == nullptr) return name;
    if (std::fseek(file, 46, SEEK_SET) != 0 || std::fread(name, 1, 20, file) != 20) name[0] = '\0';
    name[20] = '\0';
    std::fclose(file);
    return name;
}

// Deletes ZOVI.DAT from the page's file system, as a player might delete the file.
EMSCRIPTEN_KEEPALIVE int hoofstormTestRemoveSave() {
    return std::remove(platformSavePath(kZoviFileName).c_str()) == 0 ? 1 : 0;
}

}  // extern "C"
