/*
 * Holds the single definition of each variable that game_state.h declares.
 */
#include "common/game_state.h"

int8_t gameSpeed = 0;
uint32_t score = 0;
int16_t level = 0;
int16_t zoviLeft = 0;
int16_t hits = 0;
