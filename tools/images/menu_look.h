// The look shared by the main menu and every screen shown through its colours (instructions,
// high scores, options, code entry, the ending slides): one colour table, a night backdrop,
// wooden buttons and panels. The screens at the end of a game (game over, victory, a new high
// score) are stored with this same table: each is wiped in over the one before it with its
// colours already loaded, and the last one over the menu, so whatever is still on screen
// during a wipe keeps its colours only when all of them agree index for index.
#pragma once

#include "colour_plan.h"
#include "lettering.h"

struct MenuColours {
    Ramp night;      // sky, midnight blue to a rose horizon
    Ramp slate;      // far mountains
    Ramp pine;       // the dark forest line
    Ramp wood;       // buttons and frames
    Ramp ember;      // sunset fire, warm highlights
    Ramp parchment;  // pages of text
    Ramp panel;      // dark panels behind the game's white text
    Ramp violet;
    Ramp crimson;    // velvet, and the red of GAME OVER
    Ramp storm;      // a grey evening sky with rain coming
};

// Sets the whole colour table of picture 2 (shared range plus the ramps above) and returns
// where the ramps are. Every picture of the family and every end-of-game screen calls it, so
// they agree index for index.
const MenuColours& setMenuColoursTable();
const MenuColours& menuColours();

// The starry night over mountains and forest that the family is painted on; `dim` lowers the
// landscape for text-heavy pages.
void paintNightBackdrop(bool dim);
// A wooden sign with bevelled edges filling x, y, w, h exactly.
void woodenButton(int x, int y, int w, int h, const char* caption);
// A dark panel with a thin wooden rim outside it, for text the game writes in white.
void darkPanel(int x, int y, int w, int h);
// The screen's heading, centred, in large gold letters, and its cream caption style.
void menuHeading(const char* text, int y);
TextStyle creamText(int scaleY);
TextStyle goldText(int scaleY);
