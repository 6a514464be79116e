// The main menu and its four screens.
#pragma once

#include <cstdint>

void mainMenu();
void showInstructions();
void optionsScreen();
void showHighScores();
void enterLevelCode();
void setSpeed(int8_t speed);
