// The game's shared state. All of it is zero when the program starts, except clickArmed
// (src/input/input.h), which starts at 1.
#pragma once

#include <cstdint>

extern int8_t gameSpeed;   // speed setting 1 ... 4, from ZOVI.DAT
extern uint32_t score;     // running score of the game
extern int16_t level;      // level to be played next: 1 ... 20, 900 the bonus level, 21 won
extern int16_t zoviLeft;   // deer still to come in this level, plus one
extern int16_t hits;       // deer hit in this level
