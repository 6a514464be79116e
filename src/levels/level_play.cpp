// The phases every level goes through: its title card, the fade over to its field, the frame
// loop in which the deer cross and are shot at, and its result.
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

// Plays one level from a LevelRules table, which supplies the numbers and the enter and steer
// functions. playLevelByRules shows the card, sets up the field, runs frames until levelOver is
// set, then compares hits with the quota. The variables here are the state the phases share:
// beginLevelPlay fills in the rules, the deer and levelOver, and the frame code works through
// them. A frame erases the sprites, moves them and redraws them in the back buffer before copying
// it to the screen.
const LevelRules* currentRules = &kLevel1Rules;
Sprite* levelDeer[2] = {&zoviSprite, nullptr};
uint8_t entryFacing[2] = {0, 0};
uint8_t levelOver = 0;
bool levelInPlay = false;

namespace {

constexpr int16_t kFadeSteps = 35;
constexpr int16_t kOutOfPlayX = -40;
constexpr uint8_t kEscape = 27;
constexpr int16_t kLowestCursorY = -7;

// State 0 means out of play: such a deer is not erased, moved, saved or drawn until rollEntries
// brings it back.
void forEachDeerInPlay(void (*action)(Sprite& deer)) {
    for (int i = 0; i < currentRules->deerCount; ++i)
        if (levelDeer[i]->state != 0) action(*levelDeer[i]);
}

void restoreDeer(Sprite& deer) { deer.restoreBackground(backBuffer); }
void saveDeer(Sprite& deer) { deer.saveBackground(backBuffer); }
void drawDeer(Sprite& deer) { deer.draw(backBuffer, 1); }

void pollKeyboard() {
    // At most one key is read a frame, and one other than Escape is dropped. Zeroing hits makes an
    // abandoned level miss its quota, though a level with kNoQuota still passes.
    if (keyWaiting() && readKey() == kEscape) {
        levelOver = 1;
        hits = 0;
    }
}

void placeCrosshair() {
    placeCursor();
    if (cursorSprite.y < kLowestCursorY) cursorSprite.y = kLowestCursorY;
    cycleCursorOnRightClick();
}

// While the first deer falls no click is taken at all, and the button stays armed; one click
// can bring down both deer where their boxes overlap.
void takeShot() {
    if (levelDeer[0]->state == 2 || !takeLeftClick()) return;
    int hx = cursorSprite.x + kCrosshairAimX;
    int hy = cursorSprite.y + kCrosshairAimY;
    if (clickHitsDeer(*levelDeer[0], hx, hy)) hitDeer(*levelDeer[0], 0);
    if (currentRules->deerCount == 2 && levelDeer[1]->state != 2 &&
        clickHitsDeer(*levelDeer[1], hx, hy))
        hitDeer(*levelDeer[1], 1);
}

void steerRunningDeer() {
    if (currentRules->steer == nullptr) return;
    for (int i = 0; i < currentRules->deerCount; ++i)
        if (levelDeer[i]->state == 1) currentRules->steer(*levelDeer[i], i);
}

// Both deer draw on the one count; the roll that runs it out ends the level instead of
// bringing a deer, whether or not the other deer's roll in this frame already did.
void rollEntries() {
    for (int i = 0; i < currentRules->deerCount; ++i) {
        if (levelDeer[i]->state != 0) continue;
        if (random(currentRules->entryChance[i]) != 0) continue;
        // With a start of 16, fifteen rolls each bring a deer and leave zoviLeft at 1; the
        // sixteenth makes it 0 and ends the level. The test is < 1 because two deer can both roll
        // in one frame and take the count from 1 to -1.
        --zoviLeft;
        if (zoviLeft < 1) levelOver = 1;
        if (levelOver == 0) currentRules->enter(*levelDeer[i], i);
    }
}

}  // namespace

// Call it after createSecondZovi, whose pointer it copies; in a one-deer level that pointer is
// null and deerCount keeps the loops off it. Just the address of the rules is kept, so they must
// outlive the level.
void beginLevelPlay(const LevelRules& rules) {
    currentRules = &rules;
    levelDeer[0] = &zoviSprite;
    levelDeer[1] = secondZovi;
    levelOver = 0;
}

void createSecondZovi() {
    secondZovi = new Sprite(0, 0, kZoviWidth, kZoviHeight, 0, 0, 0, 0, 0, 0);
    secondZovi->ownsFrames = 0;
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
    clearScreen(0);
    int16_t field = rules.fieldPicture;
    if (field == kRandomFieldPicture) field = static_cast<int16_t>(kPictureFieldMeadow + random(5));
    loadPicture(&picture, field, 1);
    readDac(workPalette);
    setDacAll(0, 0, 0);
    showPicture(&picture);
    fadeToPalette(0, 255, workPalette, kFadeSteps);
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
    // runLevelFrame restores the cursor's background before it saves one, so the first frame needs
    // this patch.
    cursorSprite.saveBackground(backBuffer);
    int16_t a = 0, b = 0, c = 0;
    mouseService(2, a, b, c);  // the game draws its own crosshair
}

// Erasing comes before any movement, while the sprites still hold the positions their backgrounds
// were saved at. All backgrounds are saved before anything is drawn, so no patch holds part of
// another sprite where they overlap. A deer that enters in rollEntries is drawn at its entry
// position and first moves in the next frame.
void runLevelFrame() {
    pollKeyboard();
    forEachDeerInPlay(restoreDeer);
    cursorSprite.restoreBackground(backBuffer);
    readMouse();
    placeCrosshair();
    takeShot();
    steerRunningDeer();
    forEachDeerInPlay(moveDeer);
    rollEntries();
    rearmClick();
    forEachDeerInPlay(saveDeer);
    cursorSprite.saveBackground(backBuffer);
    forEachDeerInPlay(drawDeer);
    cursorSprite.draw(backBuffer, 1);
    drawStatusLine();
    flipToScreen();
}

void runFrameLoop() {
    levelInPlay = true;
    while (levelOver == 0) {
        runLevelFrame();
        waitTicks(1);
    }
    levelInPlay = false;
}

// Call it once per level, since a pass changes level. With a quota of 10, 9 hits fail and 10 pass;
// level 3 then leads to 900, and the bonus level's levelOnPass brings play back to 4.
int16_t levelResult() {
    if (currentRules->quota != kNoQuota && hits < currentRules->quota) return 0;
    level = currentRules->levelOnPass != 0 ? currentRules->levelOnPass
                                           : static_cast<int16_t>(level + 1);
    return 1;
}

int16_t playLevelByRules(const LevelRules& rules) {
    bool twoDeer = rules.deerCount == 2;
    if (twoDeer) createSecondZovi();
    showTitleCard(rules);
    setUpField(rules);
    runFrameLoop();
    if (twoDeer) destroySecondZovi();
    return levelResult();
}
