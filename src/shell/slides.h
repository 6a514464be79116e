// The two slides before the menu and the two after it.
#pragma once

void playIntro();
void playEnding();
