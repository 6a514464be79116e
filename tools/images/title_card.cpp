// Picture 10, the level title card. It is shown through whatever colours are in force (the
// code screen's, the menu's, or for the bonus level its own), so it uses the shared range only.
// The game writes five strings on it in white: the title in the banner and four figures, each
// beside its label on the dark board.
#include <cstdlib>

#include "canvas.h"
#include "colour_plan.h"
#include "common/screen_layout.h"
#include "dither.h"
#include "lettering.h"
#include "levels/level_framework.h"
#include "pictures.h"
#include "shapes.h"
#include "sprite_art.h"
#include "text_margins.h"

namespace {

void goldFrame(int x, int y, int w, int h) {
    frameRect(x, y, w, h, kGrey.first);
    frameRect(x + 1, y + 1, w - 2, h - 2, kGold.at(10));
    frameRect(x + 2, y + 2, w - 4, h - 4, kGold.at(6));
    frameRect(x + 3, y + 3, w - 6, h - 6, kGold.at(2));
    frameRect(x + 4, y + 4, w - 8, h - 8, kGrey.first);
}

void board(int x, int y, int w, int h) {
    notePanel(x, y, w, h);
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
    board(68, kCardTitleY - kTextMargin, 184, kTallCharHeight + 2 * kTextMargin);
    // Gold studs at the banner's ends.
    for (int side = 0; side < 2; ++side) {
        const int cx = side == 0 ? 44 : 275, cy = kCardTitleY + 7;
        for (int dy = -6; dy <= 6; ++dy)
            for (int dx = -6; dx <= 6; ++dx) {
                const int d = std::abs(dx) + std::abs(dy);
                if (d > 6) continue;
                plot(cx + dx, cy + dy, d == 6 ? kGrey.first : shade(kGold, 0.95f - static_cast<float>(dx + dy + 6) / 14.0f, cx + dx, cy + dy));
            }
    }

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
    TextStyle label = outlinedLetters(kGold, 1, 2, 0.45f);
    // Labels in one column, dotted leaders running on to where each figure starts.
    const int labelX = 80;
    struct Row {
        const char* label;
        int valueX, y;
    };
    const Row labelled[4] = {{"Level", kCardNumberX, kCardNumberY},
                             {"Zovi", kCardDeerX, kCardDeerY},
                             {"Speed", kCardSpeedX, kCardSpeedY},
                             {"Quota", kCardQuotaX, kCardQuotaY}};
    for (const Row& r : labelled) {
        drawLettering(labelX, r.y, r.label, label);
        for (int x = labelX + textWidth(r.label, label) + 5; x <= r.valueX - 5; x += 3) {
            plot(x, r.y + 12, kGold.at(5));
            plot(x, r.y + 13, kGrey.first);
        }
    }

    // What every level writes on the card.
    const LevelRules* levels[] = {&kLevel1Rules, &kLevel2Rules, &kLevel3Rules, &kLevel4Rules,
                                  &kLevel5Rules, &kLevel6Rules, &kBonusLevelRules, &kMoreZoviRules};
    for (const LevelRules* rules : levels) {
        const LevelCard& card = rules->card;
        noteGameText(card.titleX, kCardTitleY, card.title);
        for (const char* number : {card.number, "7", "20"}) {
            if (number != nullptr) noteGameText(kCardNumberX, kCardNumberY, number);
            if (card.number != nullptr) break;
        }
        noteGameText(kCardDeerX, kCardDeerY, card.deer);
        noteGameText(kCardSpeedX, kCardSpeedY, card.speed);
        noteGameText(kCardQuotaX, kCardQuotaY, card.quota);
    }

    // A deer running in from each side.
    stampDeer(1, 18, 96, 1);
    stampDeer(0, 265, 96, 1);
    TextStyle small = plainText(kGrey.at(12));
    small.shadow = 1;
    small.shadowColour = kGrey.first;
    drawLetteringCentred(160, 182, "Click or press a key to start", small);
}
