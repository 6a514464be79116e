// The frame loop of every level: one frame a tick, from the keyboard poll to the copy to the
// screen, until Escape or the entry roll that runs out of deer; then the result.
#include "common/game_state.h"
#include "common/random.h"
#include "common/screen_layout.h"
#include "gfx/sprite.h"
#include "gfx/surface.h"
#include "gfx/text.h"
#include "input/input.h"
#include "levels/level_framework.h"
#include "levels/levels.h"
#include "platform/machine/platform.h"

const LevelRules* currentRules = &kLevel1Rules;
Sprite* levelDeer[2] = {&zoviSprite, nullptr};
uint8_t entryFacing[2] = {0, 0};
uint8_t levelOver = 0;
bool levelInPlay = false;

namespace {

constexpr int16_t kEscape = 27;
constexpr int16_t kLowestCursorY = -7;

void forEachDeerInPlay(void (*action)(Sprite& deer)) {
    for (int i = 0; i < currentRules->deerCount; ++i)
        if (levelDeer[i]->state != 0) action(*levelDeer[i]);
}

void restoreDeer(Sprite& deer) { deer.restoreBackground(backBuffer); }
void saveDeer(Sprite& deer) { deer.saveBackground(backBuffer); }
void drawDeer(Sprite& deer) { deer.draw(backBuffer, 1); }

void pollKeyboard() {
    if (keyWaiting() && readPlainKey() == kEscape) {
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
        --zoviLeft;
        if (zoviLeft < 1) levelOver = 1;
        if (levelOver == 0) currentRules->enter(*levelDeer[i], i);
    }
}

}  // namespace

void beginLevelPlay(const LevelRules& rules) {
    currentRules = &rules;
    levelDeer[0] = &zoviSprite;
    levelDeer[1] = secondZovi;
    levelOver = 0;
}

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
    platformSetPlayInProgress(true);
    while (levelOver == 0) {
        runLevelFrame();
        waitTicks(1);
    }
    levelInPlay = false;
    platformSetPlayInProgress(false);
}

int16_t levelResult() {
    if (currentRules->quota != kNoQuota && hits < currentRules->quota) return 0;
    level = currentRules->levelOnPass != 0 ? currentRules->levelOnPass
                                           : static_cast<int16_t>(level + 1);
    return 1;
}

