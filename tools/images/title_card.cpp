// Picture 10, the level title card. It is shown through whatever colours are in force (the
// code screen's, the menu's, or for the bonus level its own), so it uses the shared range only.
// The game writes five strings on it in white: the title in the banner and four figures, each
// beside its label on the dark board.
#include "canvas.h"
#include "colour_plan.h"
#include "common/screen_layout.h"
#include "dither.h"
#include "lettering.h"
#include "pictures.h"
#include "shapes.h"
#include "sprite_art.h"

namespace {

void goldFrame(int x, int y, int w, int h) {
    frameRect(x, y, w, h, kGrey.first);
    frameRect(x + 1, y + 1, w - 2, h - 2, kGold.at(10));
    frameRect(x + 2, y + 2, w - 4, h - 4, kGold.at(6));
    frameRect(x + 3, y + 3, w - 6, h - 6, kGold.at(2));
    frameRect(x + 4, y + 4, w - 8, h - 8, kGrey.first);
}

void board(int x, int y, int w, int h) {
    gradientRect(x, y, w, h, kCardBlue, 0.16f, 0.02f);
    goldFrame(x - 5, y - 5, w + 10, h + 10);
}

}  // namespace

void paintTitleCard() {
    setSharedColours();
    startOwnedColours();
    // The colours this card is stored with matter only for the bonus level; the owned range
    // holds a plain grey ramp so nothing there is left black by accident.
    blendIntoTable(kOwnedFirst, kOwnedLast - kOwnedFirst + 1, {{20, 20, 24}, {200, 200, 210}});
    clearCanvas(kBlack);
    // A cloth of deep blue, brighter toward the middle, with a woven texture.
    shadeRect(0, 0, 320, 200, [](int x, int y, float u, float v) {
        const float dx = u - 0.5f, dy = v - 0.5f;
        const float glow = 1.0f - (dx * dx * 2.2f + dy * dy * 2.6f);
        const float weave = ((x + y) % 4 == 0 ? 0.04f : 0.0f) - ((x - y + 400) % 4 == 0 ? 0.03f : 0.0f);
        const float n = fractalNoise(static_cast<float>(x) / 24.0f, static_cast<float>(y) / 24.0f, 1010, 3);
        return shade(kCardBlue, 0.18f + glow * 0.42f + weave + (n - 0.5f) * 0.16f, x, y);
    });
    goldFrame(2, 2, 316, 196);

    // The banner for the level's title (up to 21 characters from x 76 to 105).
    board(68, kCardTitleY - 5, 184, kTallCharHeight + 10);
    // Crossed crosshairs at the banner's ends.
    stampCrosshair(0, 36, kCardTitleY - 1, 1);
    stampCrosshair(1, 267, kCardTitleY - 1, 1);

    // The board for the four figures, wide enough for "BONUS - 1" and "216-306+ pps".
    const int boardTop = kCardNumberY - 9;
    const int boardBottom = kCardQuotaY + kTallCharHeight + 9;
    board(70, boardTop, 182, boardBottom - boardTop);
    // Faint rules between the rows.
    const int rows[4] = {kCardNumberY, kCardDeerY, kCardSpeedY, kCardQuotaY};
    for (int i = 1; i < 4; ++i) {
        const int y = (rows[i - 1] + kTallCharHeight + rows[i]) / 2;
        for (int x = 78; x < 244; x += 2) plot(x, y, kCardBlue.at(4));
    }
    TextStyle label;
    label.scaleY = 2;
    label.bold = true;
    label.fill = kGold;
    label.fillTop = 1.0f;
    label.fillBottom = 0.45f;
    label.outline = kGrey.first;
    const int gap = 6;
    drawLetteringRight(kCardNumberX - gap, kCardNumberY, "Level", label);
    drawLetteringRight(kCardDeerX - gap, kCardDeerY, "Zovi", label);
    drawLetteringRight(kCardSpeedX - gap, kCardSpeedY, "Speed", label);
    drawLetteringRight(kCardQuotaX - gap, kCardQuotaY, "Quota", label);

    // A deer running in from each side.
    stampDeer(1, 18, 96, 1);
    stampDeer(0, 265, 96, 1);
    TextStyle small = plainText(kGrey.at(12));
    small.shadow = 1;
    small.shadowColour = kBlack;
    drawLetteringCentred(160, 182, "Click or press a key to start", small);
}
