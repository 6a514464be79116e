// A game: levels one after another from the current level and score until one is failed,
// with the code screen after each won level and the game-over screen at the end.
#include "shell/progression.h"

#include <cstring>
#include <string>

#include "common/game_state.h"
#include "common/random.h"
#include "common/screen_layout.h"
#include "gfx/palette.h"
#include "gfx/picture.h"
#include "gfx/surface.h"
#include "gfx/text.h"
#include "gfx/transitions.h"
#include "input/input.h"
#include "levels/levels.h"
#include "platform/machine/platform.h"
#include "shell/level_code.h"
#include "shell/zovi_file.h"

namespace {

constexpr int kFadeSteps = 35;
constexpr int kWipeSteps = 20;
constexpr int16_t kBonusLevel = 900;
constexpr int16_t kLastLevel = 20;

// Fades the screen out to black, then brings picture n in from black with its own colours.
void fadeInPicture(int16_t n) {
    fadeToColour(0, 255, 0, 0, 0, kFadeSteps);
    clearScreen(0);
    loadPicture(&picture, n, 1);
    readDac(workPalette);
    setDacAll(0, 0, 0);
    showPicture(&picture);
}

// The run so far, for gameRunSummary: games that have ended, and the one in play.
GameRunSummary runSoFar;

void noteGameReached() {
    if (score > runSoFar.bestScore) runSoFar.bestScore = score;
    // The bonus level (900) sits between levels 3 and 4; the level after it counts.
    if (level != kBonusLevel && level > runSoFar.levelReached) runSoFar.levelReached = level;
}

// The name typed at the end of a game, placed into the table as it stands when it is written:
// another copy of the game may have entered scores since this one read it.
struct NewEntry {
    const char* name;
    uint32_t score;
    int place;  // where it went; -1 when the table no longer has room for it
};

bool placeEntry(ZoviFile* table, void* context) {
    NewEntry& entry = *static_cast<NewEntry*>(context);
    entry.place = placeInTable(*table, entry.score);
    if (entry.place < 0) return false;
    insertIntoTable(table, entry.place, entry.name, entry.score);
    return true;
}

}  // namespace

void forgetRunSoFar() { runSoFar = GameRunSummary{}; }

GameRunSummary gameRunSummary() {
    noteGameReached();
    GameRunSummary summary = runSoFar;
    summary.speed = gameSpeed;
    return summary;
}

int16_t playLevel(int16_t levelNumber) {
    bool routine = (levelNumber >= 1 && levelNumber <= kLastLevel) || levelNumber == kBonusLevel;
    if (routine) platformLevelBegins(levelNumber);
    if (levelNumber >= 7 && levelNumber <= kLastLevel) return runMoreZovi();
    switch (levelNumber) {
        case 1: return runLevel1();
        case 2: return runLevel2();
        case 3: return runLevel3();
        case 4: return runLevel4();
        case 5: return runLevel5();
        case 6: return runLevel6();
        case kBonusLevel: return runBonusLevel();
        default: return 0;  // no routine: the game is over
    }
}

void playGame() {
    for (;;) {
        if (playLevel(level) == 0) {
            gameOver();
            return;
        }
        if (level <= kLastLevel) showLevelCode();
    }
}

void showLevelCode() {
    char code[20];
    encodeLevelCode(code);
    fadeInPicture(kPictureLevelCode);
    drawTextTall(kLevelCodeX, kLevelCodeY, kColourText, code, 1);
    fadeToPalette(0, 255, workPalette, kFadeSteps);
    copyScreenToBack();
    waitClickOrKey();
}

void gameOver() {
    fadeInPicture(level > kLastLevel ? kPictureFinished : kPictureGameOver);
    fadeToPalette(0, 255, workPalette, kFadeSteps);
    waitClickOrKey();

    ZoviFile table;
    readZoviFile(&table);
    int place = placeInTable(table, score);
    noteGameReached();
    if (place >= 0) {
        char name[30];
        loadPicture(&picture, kPictureNameEntry, 1);
        cornerWipe(0, 0, 319, 199, kWipeSteps, static_cast<int16_t>(random(4)), picture.pixels,
                   screen);
        enterText(kNameFieldX, kNameFieldY, kColourText, name, 0);
        NewEntry entry{name, score, place};
        changeZoviFile(&table, placeEntry, &entry);
        if (entry.place >= 0) runSoFar.placedInTable = true;
        if (entry.place < 0)
            platformTellPlayer("Score no longer in the table",
                               std::string("hoofstorm: ") + name + "'s " + std::to_string(score) +
                                   " no longer places in the high-score table: other copies of "
                                   "the game filled it with scores as high or higher meanwhile");
    }

    loadPicture(&picture, kPictureMenu, 1);
    cornerWipe(0, 0, 319, 199, kWipeSteps, static_cast<int16_t>(random(4)), picture.pixels,
               screen);
    copyScreenToBack();
}

void enterText(int16_t x, int16_t y, int16_t colour, char* buffer, int16_t transparent) {
    constexpr int kFieldLength = 15;
    int pos = 0;
    for (;;) {
        // Every code is stored as typed, both codes of an extended key too (an arrow is a 0
        // and its scan code, each drawn in a cell of its own): a 0 so stored ends the text
        // there, so a name or a code with an arrow in it keeps only what came before.
        uint8_t code = readKey();
        if (code == 8) {
            if (pos > 0) {
                --pos;
                x = static_cast<int16_t>(x - kTallCharWidth);
                buffer[pos] = ' ';
                drawGlyphTall(x, y, ' ', colour, transparent);
            }
        } else if (code == 13) {
            for (int i = pos; i <= kFieldLength; ++i) buffer[i] = '\0';
            drawGlyphTall(x, y, 0, colour, transparent);
            return;
        } else {
            buffer[pos] = static_cast<char>(code);
            drawGlyphTall(x, y, static_cast<uint8_t>(code), colour, transparent);
            x = static_cast<int16_t>(x + kTallCharWidth);
            if (++pos == kFieldLength) {
                buffer[kFieldLength] = '\0';
                return;
            }
        }
    }
}
