// What every level shares: a level is a description (its card, its counts, its field and how
// its deer enter, steer and move) played by one framework: title card, field set-up, the
// frame loop and the result. The levels themselves are their descriptions (level_rules.cpp).
#pragma once

#include <cstdint>

class Sprite;

// The five strings of a level's title card (picture 10).
struct LevelCard {
    const char* title;
    int16_t titleX;
    const char* number;  // null: the level number, printed with "%d"
    const char* deer;
    const char* speed;
    const char* quota;
    bool ownPalette;     // the bonus card shows in picture 10's own colours, on a cleared screen
};

// The field picture drawn at random, 15 + random(5), each time the field is loaded.
constexpr int16_t kRandomFieldPicture = -1;
// A level without a quota always passes.
constexpr int16_t kNoQuota = -1;

struct LevelRules {
    LevelCard card;
    int16_t start;           // zoviLeft at the card: one more than the deer that appear
    int16_t quota;           // hits needed to pass, or kNoQuota
    int16_t levelOnPass;     // what `level` becomes on a pass; 0 for the next level
    int16_t fieldPicture;    // picture number, or kRandomFieldPicture
    int16_t deerCount;       // 1 (zoviSprite) or 2 (and secondZovi)
    int16_t entryChance[2];  // a deer out of play enters when random(chance) is 0
    // Entry: places a deer that is due (its own index 0 or 1) and sets it running.
    void (*enter)(Sprite& deer, int index);
    // Horizontal step at entry: (random(stepRange) + stepBase) / gameSpeed + 6 - gameSpeed,
    // or from the level number alone in levels 7 to 20.
    int16_t stepBase, stepRange;
    bool stepFromLevel;
    bool wideDrift;          // vertical step from random(5) (-1, 0, 1, 2, -2), else random(3) - 1
    // Steering of a running deer before it moves; null where the deer run straight.
    void (*steer)(Sprite& deer, int index);
    int16_t turnBoost[2];    // a turning deer's step grows by random(boost)
    int16_t reverseLeft, reverseRight;  // a random reversal happens only between these x
    bool reverseVertical;    // and, with its own draw, of the vertical step for 60 < y < 140
    bool moveByFacing;       // level 1's deer only ever run right: it just adds its step
    int16_t rightBound;      // a deer beyond this x leaves play
    int16_t pointsAfterTurn; // a hit is 10, or this on a deer that has turned back
    int16_t fallBase, fallRange;  // a shot deer drops fallBase + random(fallRange) a frame
};

extern const LevelRules kLevel1Rules;
extern const LevelRules kLevel2Rules;
extern const LevelRules kLevel3Rules;
extern const LevelRules kLevel4Rules;
extern const LevelRules kLevel5Rules;
extern const LevelRules kLevel6Rules;
extern const LevelRules kBonusLevelRules;
extern const LevelRules kMoreZoviRules;

// ---- the level being played (level_frame.cpp) ---------------------------------------------

extern const LevelRules* currentRules;
extern Sprite* levelDeer[2];      // zoviSprite, and secondZovi in the two-deer levels
extern uint8_t entryFacing[2];    // the frame each deer had when it last entered
extern uint8_t levelOver;         // set by Escape or by the entry roll that runs out of deer

// Makes `rules` the level being played (the deer, and levelOver 0), without card or field.
void beginLevelPlay(const LevelRules& rules);

// The second deer borrows zoviSprite's four bitmaps; destroying it releases only its own
// save buffer (level_setup.cpp).
void createSecondZovi();
void destroySecondZovi();

// ---- deer rules (deer_moves.cpp) ------------------------------------------------------------

void enterFromLeft(Sprite& deer, int index);
void enterFromEitherEdge(Sprite& deer, int index);
void steerTurnBack(Sprite& deer, int index);
void steerReverse(Sprite& deer, int index);
void moveDeer(Sprite& deer);
// A click point hits a deer strictly inside its 37 x 29 box: 36 x 28 positions.
bool clickHitsDeer(const Sprite& deer, int hx, int hy);
void hitDeer(Sprite& deer, int index);

// ---- phases of a level ------------------------------------------------------------------------

// level_setup.cpp
void showTitleCard(const LevelRules& rules);
void setUpField(const LevelRules& rules);
// level_frame.cpp
// One frame, from the keyboard poll to the copy to the screen; the tick wait is separate.
void runLevelFrame();
void runFrameLoop();
// Passes (1, with `level` advanced) or fails (0) the level as it stands.
int16_t levelResult();
// The whole level: card, field, frame loop, result (level_routines.cpp).
int16_t playLevelByRules(const LevelRules& rules);
