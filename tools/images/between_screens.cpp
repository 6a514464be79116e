// The screens between levels and at the end of a game: 12 level complete with the code, in
// colours of its own (it comes and goes through black), and 11 game over, 13 all levels won
// and 14 a new high score, in the menu's colours, which they are wiped over in turn.
#include <algorithm>
#include <cmath>

#include "canvas.h"
#include "colour_plan.h"
#include "common/screen_layout.h"
#include "deer_figure.h"
#include "dither.h"
#include "lettering.h"
#include "menu_look.h"
#include "pictures.h"
#include "pinned_math.h"
#include "scenery.h"
#include "shapes.h"
#include "sprite_art.h"
#include "text_margins.h"

namespace {

void startScreen() {
    setSharedColours();
    startOwnedColours();
    clearCanvas(kBlack);
}

// A dark field with a bevelled rim outside it, behind text the game writes in white.
void textWell(int x, int y, int w, int h, Ramp rim) {
    sunkenField(x, y, w, h, rim, 2, kBlack);
    frameRect(x - 3, y - 3, w + 6, h + 6, kGrey.first);
}

TextStyle bigLetters(Ramp fill, int scaleX, int scaleY) {
    TextStyle style = outlinedLetters(fill, scaleX, scaleY, 0.3f);
    style.shadow = 2;
    style.shadowColour = kGrey.first;
    return style;
}

TextStyle lightCaption(uint8_t colour, int scaleY) {
    TextStyle style = plainText(colour, scaleY);
    style.outline = kGrey.first;
    return style;
}

// A trophy cup in gold on a wooden foot, centre x, standing on baseY.
void trophy(int cx, int baseY, int size) {
    const int cupTop = baseY - size;
    const int cupH = size * 45 / 100;
    // Foot and stem.
    gradientRect(cx - size / 3, baseY - size / 8, size * 2 / 3, size / 8, kGold, 0.5f, 0.15f);
    frameRect(cx - size / 3, baseY - size / 8, size * 2 / 3, size / 8, kGrey.first);
    for (int y = cupTop + cupH; y < baseY - size / 8; ++y) {
        const int half = 2 + (y - (cupTop + cupH)) * size / 10 / std::max(1, size / 3);
        for (int x = cx - half; x <= cx + half; ++x)
            plot(x, y, shade(kGold, 0.75f - static_cast<float>(x - cx + half) / static_cast<float>(2 * half + 1) * 0.6f, x, y));
    }
    // The bowl, lit from the upper left, with a bright rim.
    const int bowlR = size * 30 / 100;
    for (int y = cupTop; y <= cupTop + cupH; ++y)
        for (int x = cx - bowlR; x <= cx + bowlR; ++x) {
            const float v = static_cast<float>(y - cupTop) / static_cast<float>(cupH);
            const float half = static_cast<float>(bowlR) * std::sqrt(std::max(0.0f, 1.0f - v * v * 0.85f));
            const float u = static_cast<float>(x - cx) / half;
            if (std::fabs(u) > 1.0f) continue;
            const float lit = 0.9f - (u + 0.4f) * (u + 0.4f) * 0.6f - v * 0.2f;
            plot(x, y, shade(kGold, lit, x, y));
        }
    for (int x = cx - bowlR; x <= cx + bowlR; ++x) plot(x, cupTop, kGold.at(11));
    // Handles.
    for (int side = -1; side <= 1; side += 2)
        for (int a = 0; a < 40; ++a) {
            const float t = static_cast<float>(a) / 39.0f * 3.14159f;
            const int x = cx + side * (bowlR + static_cast<int>(pinnedSin(t) * static_cast<float>(size) * 0.12f));
            const int y = cupTop + 3 + static_cast<int>((1.0f - pinnedCos(t)) * static_cast<float>(cupH) * 0.3f);
            plot(x, y, kGold.at(7));
            plot(x + side, y, kGold.at(3));
        }
    // A glint.
    plot(cx - bowlR / 2, cupTop + 4, kWhite);
    plot(cx - bowlR / 2, cupTop + 5, kWhite);
    plot(cx - bowlR / 2 - 1, cupTop + 5, kGold.at(11));
}

// The herd bounding off over the crest, dark against the sky: x, how high above the crest,
// size and stride.
void paintHerdOnRidge(const int ridge[320], uint8_t colour) {
    const struct {
        DeerKind kind;
        int x, above;
        float size;
        int phase;
    } herd[] = {{DeerKind::kDoe, 172, 0, 15.0f, 1}, {DeerKind::kStag, 208, 5, 18.0f, 0},
                {DeerKind::kFawn, 236, 1, 11.0f, 1}, {DeerKind::kDoe, 264, 7, 15.0f, 0}};
    for (const auto& d : herd) {
        // In a bound the hooves are tucked up or flung out, half a body above the ground.
        const float hooves = d.phase == 0 ? 0.5f : 0.3f;
        paintDeerSilhouette({d.kind, runningPose(d.phase), static_cast<float>(d.x),
                             static_cast<float>(ridge[d.x] - d.above) + hooves * d.size, d.size,
                             true},
                            colour);
    }
}

}  // namespace

// The game is lost: a grey evening, rain coming, the herd far away on the ridge.
void paintGameOver() {
    const MenuColours& c = setMenuColoursTable();
    clearCanvas(kBlack);
    const Ramp cloud = {kGrey.first, 9};
    paintSky(c.storm, 0, 160, 0.0f, 1.0f, 160, 150, 160, 0.2f);
    paintClouds(cloud, 0, 90, 1111, 0.55f, 3.0f);
    int ridge[320];
    ridgeLine(ridge, 156, 26, 0.01f, 1112, 4);
    paintRidge(ridge, c.slate, 200, 0.6f, 0.1f, 1113);
    paintGround(c.pine, 160, 200, 0.4f, 0.8f, 1114, 0.4f);
    scatterTufts(c.pine, 162, 200, 1115, 900);
    paintHerdOnRidge(ridge, c.slate.at(0));
    // Slanting rain.
    Scatter s{1116};
    for (int i = 0; i < 240; ++i) {
        const int x = s.below(340), y = s.below(200);
        for (int k = 0; k < 4; ++k) plot(x - k, y + k * 2, kGrey.at(8 + s.below(4)));
    }
    drawLetteringCentred(160, 32, "GAME OVER", bigLetters(c.crimson, 4, 4));
    drawLetteringCentred(160, 76, "The Zovi got away this time.", lightCaption(kGrey.at(14), 2));
    drawLetteringCentred(160, 182, "Click or press a key", lightCaption(kGrey.at(11), 1));
}

// A level won: sunrise over the meadow, and the code for the level to come.
void paintLevelCodeScreen() {
    startScreen();
    const Ramp sky = ownedRamp(22, {{60, 80, 150}, {190, 150, 170}, {255, 206, 140}, {255, 240, 200}});
    const Ramp sun = ownedRamp(6, {{255, 220, 120}, {255, 252, 230}});
    const Ramp cloud = ownedRamp(8, {{170, 120, 140}, {255, 230, 210}});
    const Ramp hills = ownedRamp(12, {{60, 70, 110}, {150, 140, 170}});
    const Ramp grass = ownedRamp(20, {{30, 70, 30}, {100, 150, 50}, {200, 220, 110}});
    const Ramp leaves = ownedRamp(10, {{20, 46, 24}, {110, 150, 60}});
    const Ramp bark = ownedRamp(6, {{40, 28, 20}, {110, 80, 60}});
    const Ramp wood = ownedRamp(16, {{40, 22, 10}, {120, 76, 36}, {220, 170, 100}});
    paintSky(sky, 0, 130, 0.0f, 1.0f, 290, 64, 150, 0.35f);
    paintClouds(cloud, 10, 60, 1211, 0.35f, 3.0f);
    paintDisc(290, 62, 12, sun, 1.0f, 0.3f);
    int ridge[320];
    ridgeLine(ridge, 118, 26, 0.012f, 1212, 4);
    paintRidge(ridge, hills, 200, 0.9f, 0.3f, 1213);
    paintGround(grass, 130, 200, 0.5f, 0.8f, 1214, 0.4f);
    scatterTufts(grass, 132, 200, 1215, 1500);
    leafyTree(24, 190, 120, leaves, bark, 1216);
    leafyTree(300, 186, 100, leaves, bark, 1217);
    drawLetteringCentred(160, 10, "Level Complete!", bigLetters(kGold, 2, 3));
    drawLetteringCentred(160, 42, "Well shot, hunter.", lightCaption(kWhite, 2));
    // A wooden board holding the code field.
    const int bx = 50, by = 76, bw = 220, bh = 90;
    notePanel(bx, by, bw, bh);
    shadeRect(bx, by, bw, bh, [&](int x, int y, float, float v) {
        const float grain = fractalNoise(static_cast<float>(x) / 20.0f, static_cast<float>(y) / 1.5f, 1218, 3);
        return shade(wood, 0.6f - v * 0.25f + (grain - 0.5f) * 0.35f - ((y - by) % 15 == 14 ? 0.3f : 0.0f), x, y);
    });
    frameRect(bx, by, bw, bh, kGrey.first);
    frameRect(bx + 1, by + 1, bw - 2, bh - 2, wood.at(14));
    drawLetteringCentred(160, 86, "Your code for the", lightCaption(kGold.at(11), 1));
    drawLetteringCentred(160, 98, "next level:", lightCaption(kGold.at(11), 1));
    const int codeW = kLevelCodeChars * kTallCharWidth;
    textWell(kLevelCodeX - kTextMargin, kLevelCodeY - kTextMargin, codeW + 2 * kTextMargin,
             kTallCharHeight + 2 * kTextMargin, kGrey);
    noteGameField(kLevelCodeX, kLevelCodeY, kLevelCodeChars);
    drawLetteringCentred(160, 149, "Write it down!", lightCaption(kDeerCream, 1));
    drawLetteringCentred(160, 184, "Click or press a key to go on", lightCaption(kWhite, 1));
}

// All twenty levels won: fireworks over the mountains at night, the cup for the hunter.
void paintFinished() {
    const MenuColours& c = setMenuColoursTable();
    clearCanvas(kBlack);
    // Each burst fades from white-hot at its heart through its colour to a dark ember.
    const uint8_t fire[4][3] = {
        {c.crimson.at(19), c.crimson.at(14), c.crimson.at(9)},
        {kCardBlue.at(11), kCardBlue.at(9), kCardBlue.at(6)},
        {kWhite, kSignalGreen, kSignalDarkGreen},
        {kGold.at(11), kGold.at(8), kGold.at(4)},
    };
    paintSky(c.night, 0, 200, 0.0f, 0.7f, 160, 200, 200, 0.2f);
    Scatter s{1311};
    for (int i = 0; i < 120; ++i) {
        // One draw after another: the order of a call's arguments is up to the compiler.
        const int brightness = s.below(8);
        const int y = s.below(140);
        const int x = s.below(320);
        plot(x, y, kGrey.at(6 + brightness));
    }
    // Bursts: rays of sparks from a centre, bright near it and fading out.
    const int bursts[][4] = {{60, 50, 34, 0}, {250, 44, 30, 2}, {160, 30, 24, 1}, {110, 100, 20, 3}, {220, 110, 18, 0}};
    for (const auto& b : bursts) {
        for (int ray = 0; ray < 28; ++ray) {
            const float a = static_cast<float>(ray) * 6.2831853f / 28.0f;
            for (int d = 3; d < b[2]; d += 2) {
                const float f = static_cast<float>(d) / static_cast<float>(b[2]);
                const int x = b[0] + static_cast<int>(pinnedCos(a) * static_cast<float>(d));
                const int y = b[1] + static_cast<int>(pinnedSin(a) * static_cast<float>(d) + f * f * 6.0f);
                const float along = f * 2.0f + bayer(x, y) - 0.5f;
                plot(x, y, fire[b[3]][along < 0.6f ? 0 : (along < 1.4f ? 1 : 2)]);
            }
        }
        plot(b[0], b[1], kWhite);
    }
    int ridge[320];
    ridgeLine(ridge, 176, 40, 0.012f, 1312, 5);
    paintRidge(ridge, c.slate, 200, 0.6f, 0.1f, 1313);
    int forest[320];
    ridgeLine(forest, 196, 8, 0.03f, 1314, 3);
    treeLine(forest, 16, c.pine, 1315, 5);
    paintRidge(forest, c.pine, 200, 0.3f, 0.05f, 1316);
    drawLetteringCentred(160, 60, "VICTORY!", bigLetters(kGold, 4, 4));
    drawLetteringCentred(160, 104, "All twenty levels won!", lightCaption(kWhite, 2));
    drawLetteringCentred(160, 124, "The whole north will sing", lightCaption(kGold.at(10), 1));
    drawLetteringCentred(160, 134, "of your aim.", lightCaption(kGold.at(10), 1));
    trophy(28, 186, 40);
    trophy(292, 186, 40);
    drawLetteringCentred(160, 185, "Click or press a key", lightCaption(kGrey.at(12), 1));
}

// A place in the high-score table: a trophy room of dark red cloth, the name field on the left.
void paintNameEntry() {
    const MenuColours& c = setMenuColoursTable();
    clearCanvas(kBlack);
    // Draped cloth: vertical folds lit from above, in the darker part of the crimson.
    shadeRect(0, 0, 320, 168, [&](int x, int y, float, float v) {
        const float fold = pinnedSin(static_cast<float>(x) * 0.19f + pinnedSin(static_cast<float>(x) * 0.05f) * 2.0f);
        return shade(c.crimson, (0.45f + fold * 0.25f - v * 0.25f) * 0.72f, x, y);
    });
    // A shelf along the bottom.
    shadeRect(0, 168, 320, 32, [&](int x, int y, float, float v) {
        const float grain = fractalNoise(static_cast<float>(x) / 24.0f, static_cast<float>(y) / 1.5f, 1411, 3);
        return shade(c.wood, 0.65f - v * 0.4f + (grain - 0.5f) * 0.3f, x, y);
    });
    for (int x = 0; x < 320; ++x) {
        plot(x, 168, c.wood.at(22));
        plot(x, 169, c.wood.at(18));
    }
    trophy(232, 168, 96);
    drawLetteringCentred(160, 10, "New High Score!", bigLetters(kGold, 2, 3));
    drawLettering(kNameFieldX, kNameFieldY - 49, "Type your name,", lightCaption(kWhite, 2));
    drawLettering(kNameFieldX, kNameFieldY - 31, "then press Enter:", lightCaption(kWhite, 2));
    // The name starts 7 pixels from the screen's edge: its field runs in from that edge.
    const int fieldW = kNameFieldChars * kTallCharWidth;
    textWell(0, kNameFieldY - kTextMargin, kNameFieldX + fieldW + kTextMargin,
             kTallCharHeight + 2 * kTextMargin, kGrey);
    noteGameField(kNameFieldX, kNameFieldY, kNameFieldChars);
    drawLettering(kNameFieldX, kNameFieldY + 26, "Up to 15 letters", lightCaption(kGrey.at(13), 1));
    stampDeer(1, 40, 140, 1);
}
