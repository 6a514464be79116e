// Before a level's frame loop: its title card, the fade over to its field, the deer placed
// out of play, and the second deer of the two-deer levels.
#include <cstdio>

#include "common/game_state.h"
#include "common/random.h"
#include "common/screen_layout.h"
#include "gfx/palette.h"
#include "gfx/picture.h"
#include "gfx/sprite.h"
#include "gfx/surface.h"
#include "gfx/text.h"
#include "gfx/transitions.h"
#include "input/input.h"
#include "levels/level_framework.h"
#include "levels/levels.h"

namespace {
// Prepares the screen and the sprites for a level's frame loop. showTitleCard resets the counts
// and holds the card until a click or key; setUpField then swaps the card for the field in
// darkness, leaves the field in the back buffer and parks the deer past its left edge. In a
// two-deer level createSecondZovi must run before setUpField, and destroySecondZovi after the
// loop.
constexpr int16_t kFadeSteps = 35;
constexpr int16_t kOutOfPlayX = -40;
}  // namespace

void createSecondZovi() {
    secondZovi = new Sprite(0, 0, kZoviWidth, kZoviHeight, 0, 0, 0, 0, 0, 0);
    secondZovi->ownsFrames = 0;
    // Copies what zoviSprite holds at this moment, so its frames must be loaded first.
    for (int k = 0; k < kZoviFrames; ++k) secondZovi->frames[k] = zoviSprite.frames[k];
}

void destroySecondZovi() {
    delete secondZovi;
    secondZovi = nullptr;
}

void showTitleCard(const LevelRules& rules) {
    zoviLeft = rules.start;
    hits = 0;
    if (rules.card.ownPalette) {
        clearScreen(0);
        loadPicture(&picture, kPictureTitleCard, 1);
    } else {
        loadPicture(&picture, kPictureTitleCard, 0);  // seen through the colours in the DAC
    }
    // 32000 words are 64000 bytes, one 320 x 200 screen at a byte a pixel.
    copyWords(backBuffer, picture.pixels, 32000);

    char number[80];
    const char* numberText = rules.card.number;
    if (numberText == nullptr) {
        std::snprintf(number, sizeof number, "%d", level);
        numberText = number;
    }
    drawTextTallBack(rules.card.titleX, kCardTitleY, kColourText, rules.card.title, 1);
    drawTextTallBack(kCardNumberX, kCardNumberY, kColourText, numberText, 1);
    drawTextTallBack(kCardDeerX, kCardDeerY, kColourText, rules.card.deer, 1);
    drawTextTallBack(kCardSpeedX, kCardSpeedY, kColourText, rules.card.speed, 1);
    drawTextTallBack(kCardQuotaX, kCardQuotaY, kColourText, rules.card.quota, 1);
    crossOpen(0, 0, 319, 199, backBuffer, screen);
    waitClickOrKey();
}

void setUpField(const LevelRules& rules) {
    fadeToColour(0, 255, 0, 0, 0, kFadeSteps);
    // Needed before loadPicture sets the field's colours, or the card would show up again in them.
    clearScreen(0);
    int16_t field = rules.fieldPicture;
    if (field == kRandomFieldPicture) field = static_cast<int16_t>(kPictureFieldMeadow + random(5));
    loadPicture(&picture, field, 1);
    readDac(workPalette);
    setDacAll(0, 0, 0);
    showPicture(&picture);
    fadeToPalette(0, 255, workPalette, kFadeSteps);
    // The backgrounds saved below are taken from the back buffer, so it must hold the field by
    // then.
    copyScreenToBack();
    drawStatusLine();

    beginLevelPlay(rules);
    for (int i = 0; i < rules.deerCount; ++i) {
        Sprite& deer = *levelDeer[i];
        deer.state = 0;
        deer.x = kOutOfPlayX;
        deer.y = static_cast<int16_t>(16 + random(120));
        deer.saveBackground(backBuffer);
    }
    cursorSprite.saveBackground(backBuffer);
    int16_t a = 0, b = 0, c = 0;
    mouseService(2, a, b, c);  // the game draws its own crosshair
}

