// The level-code screen: a code typed here starts a game at the level and score it carries.
#include "common/game_state.h"
#include "common/random.h"
#include "common/screen_layout.h"
#include "gfx/picture.h"
#include "gfx/surface.h"
#include "gfx/text.h"
#include "gfx/transitions.h"
#include "input/input.h"
#include "shell/level_code.h"
#include "shell/menu.h"
#include "shell/progression.h"

void enterLevelCode() {
    constexpr int16_t kDownward = 0;
    loadPicture(&picture, kPictureCodeEntry, 0);
    rollWipe(0, 0, 319, 199, 25, kDownward, picture.pixels, screen);

    // Zeroed, so a short code decodes from zeros rather than from leftovers.
    char text[32] = {};
    enterText(kCodeFieldX, kCodeFieldY, kColourText, text, 0);
    int16_t ok = decodeLevelCode(text);
    if (ok == 1 && level <= 20) {
        playGame();
    } else {
        // Opaque, so the message covers what was typed.
        drawTextTall(kCodeFieldX, kCodeFieldY, kColourText, "Invalid Password!", 0);
        score = 0;
        level = 1;
        waitClickOrKey();
    }
    cornerWipe(0, 0, 319, 199, 20, static_cast<int16_t>(random(4)), backBuffer, screen);
}
