// The level routines: each plays one level from its title card to its result and returns 1
// when passed (with `level` already advanced) or 0 when failed.
#pragma once

#include <cstdint>

class Sprite;

int16_t runLevel1();
int16_t runLevel2();
int16_t runLevel3();
int16_t runLevel4();
int16_t runLevel5();
int16_t runLevel6();
int16_t runBonusLevel();
int16_t runMoreZovi();

// The second deer while a two-deer level runs, null otherwise.
extern Sprite* secondZovi;
// True while a level's frame loop runs (the headless runner's bot plays then).
extern bool levelInPlay;
