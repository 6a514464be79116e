// A game: the run of levels, the code screen between them, game over and the name entry.
#pragma once

#include <cstdint>

void playGame();
int16_t playLevel(int16_t levelNumber);
void showLevelCode();
void gameOver();
void enterText(int16_t x, int16_t y, int16_t colour, char* buffer, int16_t transparent);
// Forgets what the run has come to (gameRunSummary), as at the program's start: for tests that
// run many programs in one process.
void forgetRunSoFar();
