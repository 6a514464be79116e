// The eight level routines the game progression calls, each its level's description played
// by the shared framework.
#include "levels/level_framework.h"
#include "levels/levels.h"

// Runs a whole level from its rules; the run functions differ just in the table they pass.
// playLevelByRules creates the second deer before the phases and releases it after the frame loop.
Sprite* secondZovi = nullptr;

int16_t playLevelByRules(const LevelRules& rules) {
    bool twoDeer = rules.deerCount == 2;
    // Must come before setUpField, which takes the secondZovi pointer into levelDeer and places
    // that deer.
    if (twoDeer) createSecondZovi();
    showTitleCard(rules);
    setUpField(rules);
    runFrameLoop();
    if (twoDeer) destroySecondZovi();
    return levelResult();
}

int16_t runLevel1() { return playLevelByRules(kLevel1Rules); }
int16_t runLevel2() { return playLevelByRules(kLevel2Rules); }
int16_t runLevel3() { return playLevelByRules(kLevel3Rules); }
int16_t runLevel4() { return playLevelByRules(kLevel4Rules); }
int16_t runLevel5() { return playLevelByRules(kLevel5Rules); }
int16_t runLevel6() { return playLevelByRules(kLevel6Rules); }
int16_t runBonusLevel() { return playLevelByRules(kBonusLevelRules); }
int16_t runMoreZovi() { return playLevelByRules(kMoreZoviRules); }
