// Captions and titles from the game's own 8 x 8 font, scaled, graded, outlined and shadowed.
#pragma once

#include <cstdint>

#include "colour_plan.h"

struct TextStyle {
    int scaleX = 1;
    int scaleY = 2;          // the game's tall text is 1 x 2
    bool bold = false;       // every ink pixel also inks its right neighbour
    Ramp fill = {kWhite, 1};
    float fillTop = 1.0f;    // shade of the fill at the top of the glyphs ...
    float fillBottom = 1.0f; // ... and at the bottom, dithered between
    uint8_t outline = 0;     // 0: no outline
    int shadow = 0;          // drop shadow offset right and down, 0: none
    uint8_t shadowColour = kGrey.first;
    int advance = 8;         // font pixels from one character to the next
};

// Width in canvas pixels of the glyph cells (outline and shadow not counted).
int textWidth(const char* text, const TextStyle& style);
int textHeight(const TextStyle& style);
void drawLettering(int x, int y, const char* text, const TextStyle& style);
void drawLetteringCentred(int centreX, int y, const char* text, const TextStyle& style);
void drawLetteringRight(int rightX, int y, const char* text, const TextStyle& style);
// Lines one under the other, `lineStep` pixels apart, all starting at x.
void drawParagraph(int x, int y, const char* const* lines, int count, int lineStep,
                   const TextStyle& style);

// Ready-made looks shared by the screens.
TextStyle plainText(uint8_t colour, int scaleY = 1);
TextStyle shadowedText(uint8_t colour, int scaleY, uint8_t shadowColour);
// Bold letters graded from the fill's top shade down to `fillBottom`, outlined in the darkest
// grey; the looks below and the screens' own titles start from it.
TextStyle outlinedLetters(Ramp fill, int scaleX, int scaleY, float fillBottom);
TextStyle goldTitle(int scaleX, int scaleY);
