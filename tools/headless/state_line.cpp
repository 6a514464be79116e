/*
 * Formats the game's counters and current tick into a fixed buffer, where `snprintf` would cut
 * text beyond 159 characters.
 */
#include "state_line.h"

#include <cstdio>

#include "common/game_state.h"
#include "gfx/picture.h"
#include "platform/machine/pc_model.h"

std::string stateLine() {
    char line[160];
    std::snprintf(line, sizeof line,
                  "state level=%d score=%u hits=%d zoviLeft=%d speed=%d picture=%d tick=%u", level,
                  score, hits, zoviLeft, gameSpeed, lastLoadedPicture, pcTickCount());
    return line;
}
