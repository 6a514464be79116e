// Pictures 3 and 20, the two pages of instructions, shown through the menu's colours: a
#include <algorithm>
// parchment page in a wooden frame over the night backdrop.
#include "canvas.h"
#include "colour_plan.h"
#include "dither.h"
#include "lettering.h"
#include "menu_look.h"
#include "pictures.h"
#include "shapes.h"
#include "sprite_art.h"
#include "text_margins.h"

namespace {

// The page spans columns 8 ... 311 and rows 6 ... 193, which leaves room for the frame drawn
// outside it.
constexpr int kPageX = 8, kPageY = 6, kPageW = 304, kPageH = 188;
constexpr int kTextX = 17;
constexpr int kLineStep = 10;

// Must run before a page's text: it sets the colour table, clears the canvas and paints the
// parchment the letters lie on.
void paintPage(const char* heading) {
    setMenuColoursTable();
    clearCanvas(kBlack);
    paintNightBackdrop(true);
    const MenuColours& c = menuColours();
    notePanel(kPageX, kPageY, kPageW, kPageH);
    shadeRect(kPageX, kPageY, kPageW, kPageH, [&](int x, int y, float u, float v) {
        const float n = fractalNoise(static_cast<float>(x) / 14.0f, static_cast<float>(y) / 14.0f, 303, 4);
        // Distance to the nearest side, as a share of the page. Within 0.04 of a side the shade
        // centres on 0.37, further in on 0.82, and the noise moves either by at most 0.175.
        const float edge = std::min(std::min(u, 1.0f - u), std::min(v, 1.0f - v));
        return shade(c.parchment, 0.62f + (n - 0.5f) * 0.35f + (edge < 0.04f ? -0.25f : 0.2f), x, y);
    });
    // Four nested rings, each a pixel further out. Ring 1 takes the light entry 16 as a highlight;
    // rings 0, 2 and 3 take 5, 3 and 2, darkening outward.
    for (int d = 0; d < 4; ++d)
        frameRect(kPageX - d, kPageY - d, kPageW + 2 * d, kPageH + 2 * d, c.wood.at(d == 1 ? 16 : 5 - d));
    // A fifth ring in the first grey closes the frame off from the backdrop.
    frameRect(kPageX - 4, kPageY - 4, kPageW + 8, kPageH + 8, kGrey.first);
    TextStyle title;
    title.scaleX = 2;
    title.scaleY = 3;
    title.bold = true;
    title.fill = c.ember;
    title.fillTop = 0.5f;
    title.fillBottom = 0.15f;
    title.shadow = 1;
    title.shadowColour = c.parchment.at(6);
    drawLetteringCentred(160, kPageY + 6, heading, title);
    // The heading's 24 rows start 6 below the page top and its shadow reaches row 30, so the rule
    // at 31 just clears it.
    for (int x = kPageX + 20; x < kPageX + kPageW - 20; ++x) plot(x, kPageY + 31, c.wood.at(6));
    stampDeer(1, kPageX + 10, kPageY + 2, 1);
    stampDeer(0, kPageX + kPageW - 47, kPageY + 2, 1);
}

TextStyle bodyText() { return plainText(menuColours().wood.at(0)); }

// Bold thickens the strokes but not the advance, so a subheading takes the same width as body text
// of the same length.
TextStyle subheading() {
    TextStyle style = plainText(menuColours().ember.at(3), 1);
    style.bold = true;
    return style;
}

void footer(const char* text) {
    TextStyle style = plainText(menuColours().wood.at(4));
    drawLetteringRight(kPageX + kPageW - 8, kPageY + kPageH - 13, text, style);
}

}  // namespace

// A subheading in red with the body text going on after it on the same line.
void leadLine(int y, const char* lead, const char* rest) {
    drawLettering(kTextX, y, lead, subheading());
    // The lead can therefore be measured in the body style; 8 pixels separate it from the rest.
    drawLettering(kTextX + textWidth(lead, bodyText()) + 8, y, rest, bodyText());
}

// y is the top of the current block, and each block adds its lines plus a gap. The blocks start at
// 44, 80, 120 and 156; the last line at 166 stays above the footer at 181.
void paintInstructions1() {
    paintPage("How to Play");
    int y = kPageY + 38;
    leadLine(y, "The Zovi", "run over the field, one or");
    drawLettering(kTextX, y + kLineStep, "two at a time. Aim with the mouse", bodyText());
    drawLettering(kTextX, y + 2 * kLineStep, "and shoot with the left button.", bodyText());
    y += 3 * kLineStep + 6;
    leadLine(y, "Right button", "changes the crosshair:");
    y += kLineStep + 4;
    for (int k = 0; k < 4; ++k) {
        // The boxes start 56 apart and their frames are 25 wide, which leaves 31 clear pixels
        // between them.
        const int x = 60 + k * 56;
        // The fill is a pixel smaller than the frame on each side. With y at 94 the frame starts
        // at row 91, below the 8-row subheading at 80.
        fillRect(x - 3, y - 2, 23, 19, menuColours().parchment.at(3));
        frameRect(x - 4, y - 3, 25, 21, menuColours().wood.at(4));
        stampCrosshair(k, x, y, 1);
    }
    // The frames end at y + 17, so 26 leaves eight clear rows before the next block.
    y += 26;
    leadLine(y, "Quota", "Each level sends a set number");
    drawLettering(kTextX, y + kLineStep, "of Zovi: hit at least its quota to", bodyText());
    drawLettering(kTextX, y + 2 * kLineStep, "go on. Miss it and the game is over.", bodyText());
    y += 3 * kLineStep + 6;
    leadLine(y, "Escape", "gives up a level: it counts");
    drawLettering(kTextX, y + kLineStep, "as lost.", bodyText());
    footer("Click for more");
}

// The same running y as on the first page: blocks start at 44, 90 and 126, and the last line at
// 156 clears the footer at 181. A line added to a block must also be added to the step after it.
void paintInstructions2() {
    paintPage("More to Know");
    int y = kPageY + 38;
    leadLine(y, "Level codes", "Each won level shows");
    drawLettering(kTextX, y + kLineStep, "a code of 15 signs. Pick Level Code", bodyText());
    drawLettering(kTextX, y + 2 * kLineStep, "on the menu and type it to play on", bodyText());
    drawLettering(kTextX, y + 3 * kLineStep, "from that level with that score.", bodyText());
    y += 4 * kLineStep + 6;
    leadLine(y, "Bonus level", "After level 3 comes a");
    drawLettering(kTextX, y + kLineStep, "bonus level. Every hit adds points;", bodyText());
    drawLettering(kTextX, y + 2 * kLineStep, "it has no quota and cannot be lost.", bodyText());
    y += 3 * kLineStep + 6;
    leadLine(y, "Speed", "Options sets it from 1 to 4:");
    drawLettering(kTextX, y + kLineStep, "18, 31, 60 or 120 frames a second.", bodyText());
    drawLettering(kTextX, y + 2 * kLineStep, "Faster settings move the Zovi in", bodyText());
    drawLettering(kTextX, y + 3 * kLineStep, "smaller, smoother steps.", bodyText());
    footer("Click to return");
}
