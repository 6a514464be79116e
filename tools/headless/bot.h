// The runner's player: in a level it keeps the crosshair on the running deer and shoots as
// often as the click protocol lets a click count; on a screen waiting for a click or a key it
// clicks; anywhere else it leaves the mouse alone. Playing for pairs, it shoots only where
// one click brings down both running deer.
#pragma once

#include <cstdint>

enum class BotPlay { off, on, pairs };

void setBotPlaying(BotPlay play);
BotPlay botPlaying();

// One look at the game from one of its waits. Returns when the bot wants to look again.
uint64_t botStep(uint64_t nowNanos);
