// The program's entry: the text-mode preparations and start-up transcript, then the intro, the
// main menu (where all play happens) and the ending in mode 13h, then back to text mode.
#include <cstdio>
#include <string>

#include "common/game_state.h"
#include "common/random.h"
#include "gfx/picture.h"
#include "gfx/surface.h"
#include "gfx/text.h"
#include "input/input.h"
#include "platform/machine/platform.h"
#include "shell/menu.h"
#include "shell/slides.h"
#include "shell/zovi_file.h"

namespace {

constexpr const char* kBanner =
    "HOOFSTORM  (c) 2026 The Hoofstorm developers. License: GNU GPL v3 or later.\n";

// A line of the transcript followed by two dots, each after a short pause: the player sees
// the game getting ready.
void printWithDots(const char* line) {
    platformConsoleWrite(line);
    platformDelay(200);
    platformConsolePutChar('.');
    platformDelay(200);
    platformConsolePutChar('.');
}

// Everything after the prompt draws into the picture block and the back buffer and reads the
// mouse, so a machine short of either block or without a mouse driver stops here with a plain
// word in text mode rather than drawing into memory it does not have.
int refuseToStart(const char* reason) {
    if (platformVideoMode() != kVideoModeText) setVideoMode(kVideoModeText);
    platformConsoleWrite(reason);
    return 1;
}

}  // namespace

int gameMain() {
    platformSetConsoleFont(font);

    seedRandom(platformTimeOfDaySeconds());
    platformConsoleWrite(kBanner);
    // Without its pictures the game would show nothing but noise: say so while the text is
    // still readable, and before anything is written to the save folder.
    std::string problem;
    if (!pictureArchiveReady(problem)) {
        platformConsoleWriteError(problem.c_str());
        return 1;
    }
    loadSettings();
    setTimerDivisor(0x40, speedDivisor(gameSpeed));

    printWithDots("Initializing Zobal sound system.");
    platformConsoleWrite("\n");
    printWithDots("Initializing memory system.");
    char line[80];
    std::snprintf(line, sizeof line, "\n      Available conventional RAM: %ld\n",
                  static_cast<long>(platformFreeConventionalMemory()));
    platformConsoleWrite(line);

    if (createPictureBuffer(&picture) == 0)
        return refuseToStart("Not enough memory for the pictures!\n");
    int16_t unused = 0;
    int16_t buttons = 0;
    if (mouseService(0, unused, unused, buttons) == 0) {
        freePictureBuffer(&picture);
        return refuseToStart("No mouse driver found: HOOFSTORM needs a mouse!\n");
    }

    platformConsoleWrite("\npress any key to begin HOOFSTORM!");
    while (!takeAnyKey()) {
    }

    setVideoMode(kVideoModeGraphics);
    if (createBackBuffer() != 0) {
        freePictureBuffer(&picture);
        return refuseToStart("Not enough memory for the back buffer!\n");
    }
    playIntro();
    mainMenu();
    freeBackBuffer();
    playEnding();

    setVideoMode(kVideoModeText);
    freePictureBuffer(&picture);
    return 0;
}
