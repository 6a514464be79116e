// Picture 2, the main menu, and the screens reached from it that show through its colours:
// 4 (high scores), 5 (options) and 6 (level-code entry).
#include <cstdio>

#include "canvas.h"
#include "colour_plan.h"
#include "common/screen_layout.h"
#include "dither.h"
#include "lettering.h"
#include "menu_look.h"
#include "pictures.h"
#include "shapes.h"
#include "sprite_art.h"
#include "text_margins.h"

namespace {

// The inside of a click area (its bounds themselves are outside).
void insideOf(const ClickArea& a, int* x, int* y, int* w, int* h) {
    *x = a.left + 1;
    *y = a.top + 1;
    *w = a.right - a.left - 1;
    *h = a.bottom - a.top - 1;
}

// A golden key lying under the field: a code is the key to a level.
void goldenKey(int x, int y) {
    auto goldAt = [](int px, int py, float lift) {
        return shade(kGold, lift - static_cast<float>(py % 7) * 0.02f, px, py);
    };
    // Bow: a thick ring lit on its upper left.
    for (int dy = -12; dy <= 12; ++dy)
        for (int dx = -12; dx <= 12; ++dx) {
            const int d2 = dx * dx + dy * dy;
            if (d2 > 144 || d2 < 36) continue;
            const bool rim = d2 > 121 || d2 < 49;
            plot(x + dx, y + dy, rim ? kGrey.first : goldAt(x + dx, y + dy, 0.75f - static_cast<float>(dx + dy) / 30.0f));
        }
    // Shaft and bit.
    fillRect(x + 12, y - 3, 78, 7, kGrey.first);
    for (int i = x + 12; i < x + 89; ++i)
        for (int j = y - 2; j <= y + 2; ++j) plot(i, j, goldAt(i, j, 0.9f - static_cast<float>(j - y + 2) * 0.15f));
    const int teeth[][2] = {{70, 10}, {78, 7}, {84, 12}};
    for (const auto& t : teeth) {
        fillRect(x + t[0] - 1, y + 3, 6, t[1] + 1, kGrey.first);
        for (int j = y + 3; j < y + 3 + t[1]; ++j)
            for (int i = x + t[0]; i < x + t[0] + 4; ++i) plot(i, j, goldAt(i, j, 0.55f - static_cast<float>(i - x - t[0]) * 0.08f));
    }
    plot(x - 6, y - 7, kWhite);
    plot(x - 7, y - 6, kGold.at(11));
}

// Bands that run from edge to edge of the screen start and end this far beyond it, so their
// side rims are out of sight.
constexpr int kBandOverhang = 4;

}  // namespace

void paintMainMenu() {
    setMenuColoursTable();
    clearCanvas(kBlack);
    paintNightBackdrop(false);
    TextStyle title = goldTitle(3, 3);
    drawLetteringCentred(160, 7, "HOOFSTORM", title);
    stampDeer(1, 8, 10, 1);
    drawLetteringCentred(160, 37, "Right button: change your crosshair", creamText(1));
    const char* captions[kMenuActionCount];
    captions[kMenuQuit] = "Quit";
    captions[kMenuInstructions] = "Instructions";
    captions[kMenuOptions] = "Options";
    captions[kMenuHighScores] = "High Scores";
    captions[kMenuLevelCode] = "Level Code";
    captions[kMenuNewGame] = "New Game";
    for (int a = 0; a < kMenuActionCount; ++a) {
        int x, y, w, h;
        insideOf(kMenuAreas[a], &x, &y, &w, &h);
        woodenButton(x, y, w, h, captions[a]);
    }
}

void paintHighScores() {
    setMenuColoursTable();
    clearCanvas(kBlack);
    paintNightBackdrop(true);
    drawLetteringCentred(160, 7, "High Scores", goldTitle(2, 2));
    stampDeer(1, 22, 1, 1);
    stampDeer(0, 261, 1, 1);
    // A band from edge to edge of the screen: the names start at x 20 and the scores end near
    // 302, with the rank numbers in the margin before the names.
    const int top = kHighScoreTop - kTextMargin;
    const int bottom = kHighScoreTop + (kHighScoreRows - 1) * kHighScoreRowStep + kTallCharHeight + kTextMargin;
    darkPanel(-kBandOverhang, top, 320 + 2 * kBandOverhang, bottom - top);
    for (int i = 0; i < kHighScoreRows; ++i) {
        const int y = kHighScoreTop + i * kHighScoreRowStep;
        noteGameField(kHighScoreNameX, y, kNameFieldChars);
        noteGameField(kHighScoreScoreX, y, 12);  // "%12lu"
    }
    // Every other row a shade lighter, so the eye follows a name to its score.
    const Ramp panel = menuColours().panel;
    for (int i = 0; i < kHighScoreRows; i += 2)
        gradientRect(0, kHighScoreTop + i * kHighScoreRowStep - 1, 320, kTallCharHeight + 2, panel,
                     0.55f, 0.4f);
    // Rank numbers, the first three brighter.
    for (int i = 0; i < kHighScoreRows; ++i) {
        char rank[2] = {static_cast<char>('1' + i), 0};
        TextStyle style = goldText(1);
        style.fillTop = i < 3 ? 1.0f : 0.6f;
        style.fillBottom = i < 3 ? 0.6f : 0.3f;
        drawLettering(kTextMargin, kHighScoreTop + i * kHighScoreRowStep + 4, rank, style);
    }
}

void paintOptions() {
    setMenuColoursTable();
    clearCanvas(kBlack);
    paintNightBackdrop(true);
    menuHeading("Options", 7);
    drawLetteringCentred(160, 38, "Game Speed", goldText(2));
    // A band from edge to edge: the first box stands close to the screen's left edge.
    darkPanel(-kBandOverhang, 61, 320 + 2 * kBandOverhang, 88);
    const char* rates[4] = {"18", "31", "60", "120"};
    for (int k = 0; k < 4; ++k) {
        const SpeedBox& box = kSpeedBoxes[k];
        const int centre = box.x + kSpeedBoxWidth / 2;
        char digit[2] = {static_cast<char>('1' + k), 0};
        TextStyle number = goldTitle(2, 2);
        number.shadow = 1;
        drawLetteringCentred(centre + 1, box.y - 19, digit, number);
        sunkenField(box.x, box.y, kSpeedBoxWidth, kSpeedBoxHeight, kGrey, 2, kBlack);
        frameRect(box.x - 3, box.y - 3, kSpeedBoxWidth + 6, kSpeedBoxHeight + 6, kGrey.first);
        drawLetteringCentred(centre, box.y + kSpeedBoxHeight + 6, rates[k], creamText(2));
    }
    TextStyle unit = creamText(1);
    unit.fillTop = unit.fillBottom = 0.7f;
    drawLetteringCentred(160, 134, "frames drawn each second", unit);
    TextStyle hint = creamText(1);
    hint.fillTop = hint.fillBottom = 0.8f;
    drawLetteringCentred(160, 156, "Click a box. Any key leaves.", hint);
    int x = kOptionsExitArea.left + 1, y = kOptionsExitArea.top + 1;
    woodenButton(x, y, kOptionsExitArea.right - x, kOptionsExitArea.bottom - y, "Done");
}

void paintCodeEntry() {
    setMenuColoursTable();
    clearCanvas(kBlack);
    paintNightBackdrop(true);
    menuHeading("Level Code", 7);
    drawLettering(kCodeFieldX, 50, "Your code:", goldText(2));
    const int fieldW = kCodeFieldChars * kTallCharWidth;
    sunkenField(kCodeFieldX - kTextMargin, kCodeFieldY - kTextMargin, fieldW + 2 * kTextMargin,
                kTallCharHeight + 2 * kTextMargin, kGrey, 2, kBlack);
    noteGameField(kCodeFieldX, kCodeFieldY, kLevelCodeChars);
    noteGameText(kCodeFieldX, kCodeFieldY, "Invalid Password!");
    // The field takes the code as soon as its 15th sign is typed: an Enter after that would
    // answer the next screen.
    TextStyle small = creamText(1);
    small.fillTop = small.fillBottom = 0.8f;
    drawLettering(kCodeFieldX, 105, "The code is taken", small);
    drawLettering(kCodeFieldX, 115, "at its 15th sign.", small);
    goldenKey(48, 142);
    // A note beside the field on how codes work.
    const int nx = 172, ny = 48, nw = 134, nh = 110;
    const Ramp paper = menuColours().parchment;
    notePanel(nx, ny, nw, nh);
    shadeRect(nx, ny, nw, nh, [&](int px, int py, float u, float v) {
        const float n = fractalNoise(static_cast<float>(px) / 9.0f, static_cast<float>(py) / 9.0f, 66, 3);
        return shade(paper, 0.85f - (u + v) * 0.15f + (n - 0.5f) * 0.3f, px, py);
    });
    frameRect(nx, ny, nw, nh, menuColours().wood.at(3));
    fillRect(nx + 2, ny + nh, nw, 2, kGrey.first);
    fillRect(nx + nw, ny + 2, 2, nh, kGrey.first);
    const char* lines[] = {"Every won level", "shows a code of", "15 signs. Type",
                           "it here to go", "back to that", "level with the", "score you had.",
                           "", "Capitals count!"};
    TextStyle ink = plainText(menuColours().wood.at(1));
    drawParagraph(nx + 7, ny + 8, lines, 9, 11, ink);
}
