// What the main menu and its screens share among themselves: the click point of a menu
// screen and the hit tests and text of its tables, kept apart from the loops so that each can
// be checked on its own.
#pragma once

#include "common/screen_layout.h"
#include "platform/machine/platform.h"
#include "shell/zovi_file.h"

// The click point of the menu screens, a pixel right of and below the crosshair's centre.
int menuClickX();
int menuClickY();

// The mouse positions whose menu click point lies inside `area`: a button as the platform is
// offered it (platformOfferTapTargets).
PlatformTapTarget menuTapTarget(const ClickArea& area);
// Offers the platform the buttons of a menu screen, `count` areas; none with count 0.
void offerMenuButtons(const ClickArea* areas, int count);

// The menu action (MenuAction) of the first area that holds the click point; -1 for none.
int menuActionAt(int px, int py);

// The speed, 1 ... 4, whose box on the options screen holds the click point; 0 for none.
int speedBoxAt(int px, int py);

// Row `row` of the high-score table as shown: the name, never more than the 20 bytes of its
// entry even when they hold no NUL, and the score right-aligned in 12 characters.
void formatHighScoreRow(const ZoviFile& record, int row, char name[21], char scoreText[13]);
