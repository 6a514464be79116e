// The runner's one line of game state, as the `state` command prints it and the replay
// suite records it.
#pragma once

#include <string>

// "state level=.. score=.. hits=.. zoviLeft=.. speed=.. picture=.. tick=..", no newline.
std::string stateLine();
