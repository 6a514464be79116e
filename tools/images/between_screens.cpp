// The screens between levels and at the end of a game, each with colours of its own:
// 11 game over, 12 level complete with the code, 13 all levels won, 14 a new high score.
#include <algorithm>
#include <cmath>

#include "canvas.h"
#include "colour_plan.h"
#include "common/screen_layout.h"
#include "dither.h"
#include "lettering.h"
#include "pictures.h"
#include "pinned_math.h"
#include "scenery.h"
#include "shapes.h"
#include "sprite_art.h"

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

}  // namespace

// The game is lost: a grey evening, rain coming, the herd far away on the ridge.
void paintGameOver() {
    startScreen();
    const Ramp sky = ownedRamp(20, {{20, 20, 36}, {70, 64, 90}, {150, 110, 110}});
    const Ramp cloud = ownedRamp(10, {{30, 28, 44}, {110, 100, 120}});
    const Ramp hills = ownedRamp(12, {{16, 18, 26}, {60, 60, 76}});
    const Ramp grass = ownedRamp(16, {{20, 30, 24}, {70, 84, 60}});
    const Ramp red = ownedRamp(12, {{70, 8, 8}, {200, 30, 20}, {255, 150, 110}});
    const Ramp rain = ownedRamp(4, {{90, 96, 120}, {150, 156, 180}});
    paintSky(sky, 0, 160, 0.0f, 1.0f, 160, 150, 160, 0.2f);
    paintClouds(cloud, 0, 90, 1111, 0.55f, 3.0f);
    int ridge[320];
    ridgeLine(ridge, 156, 26, 0.01f, 1112, 4);
    paintRidge(ridge, hills, 200, 0.8f, 0.2f, 1113);
    paintGround(grass, 160, 200, 0.4f, 0.7f, 1114, 0.4f);
    scatterTufts(grass, 162, 200, 1115, 900);
    // The herd: small dark shapes running off over the crest.
    const int herd[][2] = {{150, 2}, {196, -3}, {240, 1}};
    for (const auto& h : herd) {
        const int x = h[0];
        stampDeerSilhouette(1, x, ridge[x + 18] - 24 + h[1], 1, hills.at(0), false);
    }
    // Slanting rain.
    Scatter s{1116};
    for (int i = 0; i < 240; ++i) {
        const int x = s.below(340), y = s.below(200);
        for (int k = 0; k < 4; ++k) plot(x - k, y + k * 2, rain.at(s.below(4)));
    }
    drawLetteringCentred(160, 32, "GAME OVER", bigLetters(red, 4, 4));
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
    shadeRect(bx, by, bw, bh, [&](int x, int y, float, float v) {
        const float grain = fractalNoise(static_cast<float>(x) / 20.0f, static_cast<float>(y) / 1.5f, 1218, 3);
        return shade(wood, 0.6f - v * 0.25f + (grain - 0.5f) * 0.35f - ((y - by) % 15 == 14 ? 0.3f : 0.0f), x, y);
    });
    frameRect(bx, by, bw, bh, kGrey.first);
    frameRect(bx + 1, by + 1, bw - 2, bh - 2, wood.at(14));
    drawLetteringCentred(160, 86, "Your code for the", lightCaption(kGold.at(11), 1));
    drawLetteringCentred(160, 98, "next level:", lightCaption(kGold.at(11), 1));
    const int codeW = kLevelCodeChars * kTallCharWidth;
    textWell(kLevelCodeX - 6, kLevelCodeY - 5, codeW + 12, kTallCharHeight + 10, kGrey);
    drawLetteringCentred(160, 149, "Write it down!", lightCaption(kDeerCream, 1));
    drawLetteringCentred(160, 184, "Click or press a key to go on", lightCaption(kWhite, 1));
}

// All twenty levels won: fireworks over the mountains at night, the cup for the hunter.
void paintFinished() {
    startScreen();
    const Ramp sky = ownedRamp(20, {{4, 4, 20}, {20, 24, 70}, {60, 50, 110}});
    const Ramp hills = ownedRamp(10, {{8, 10, 20}, {40, 44, 70}});
    const Ramp pines = ownedRamp(8, {{4, 10, 12}, {24, 40, 40}});
    const Ramp fire[3] = {ownedRamp(6, {{120, 20, 30}, {255, 120, 120}, {255, 230, 220}}),
                          ownedRamp(6, {{20, 80, 40}, {120, 255, 140}, {230, 255, 230}}),
                          ownedRamp(6, {{30, 50, 130}, {120, 180, 255}, {230, 240, 255}})};
    paintSky(sky, 0, 200, 0.0f, 1.0f, 160, 200, 200, 0.2f);
    Scatter s{1311};
    for (int i = 0; i < 120; ++i) {
        // One draw after another: the order of a call's arguments is up to the compiler.
        const int brightness = s.below(8);
        const int y = s.below(140);
        const int x = s.below(320);
        plot(x, y, kGrey.at(6 + brightness));
    }
    // Bursts: rays of sparks from a centre, bright near it and fading out.
    const int bursts[][4] = {{60, 50, 34, 0}, {250, 44, 30, 1}, {160, 30, 24, 2}, {110, 100, 20, 1}, {220, 110, 18, 0}};
    for (const auto& b : bursts) {
        const Ramp r = fire[b[3]];
        for (int ray = 0; ray < 28; ++ray) {
            const float a = static_cast<float>(ray) * 6.2831853f / 28.0f;
            for (int d = 3; d < b[2]; d += 2) {
                const float f = static_cast<float>(d) / static_cast<float>(b[2]);
                const int x = b[0] + static_cast<int>(pinnedCos(a) * static_cast<float>(d));
                const int y = b[1] + static_cast<int>(pinnedSin(a) * static_cast<float>(d) + f * f * 6.0f);
                plot(x, y, shade(r, 1.0f - f, x, y));
            }
        }
        plot(b[0], b[1], kWhite);
    }
    int ridge[320];
    ridgeLine(ridge, 176, 40, 0.012f, 1312, 5);
    paintRidge(ridge, hills, 200, 0.6f, 0.1f, 1313);
    int forest[320];
    ridgeLine(forest, 196, 8, 0.03f, 1314, 3);
    treeLine(forest, 16, pines, 1315, 5);
    paintRidge(forest, pines, 200, 0.3f, 0.05f, 1316);
    drawLetteringCentred(160, 60, "VICTORY!", bigLetters(kGold, 4, 4));
    drawLetteringCentred(160, 104, "All twenty levels won!", lightCaption(kWhite, 2));
    drawLetteringCentred(160, 124, "The whole north will sing", lightCaption(kGold.at(10), 1));
    drawLetteringCentred(160, 134, "of your aim.", lightCaption(kGold.at(10), 1));
    trophy(28, 186, 40);
    trophy(292, 186, 40);
    drawLetteringCentred(160, 186, "Click or press a key", lightCaption(kGrey.at(12), 1));
}

// A place in the high-score table: a trophy room of dark red cloth, the name field on the left.
void paintNameEntry() {
    startScreen();
    const Ramp velvet = ownedRamp(20, {{30, 4, 10}, {100, 16, 30}, {170, 50, 60}});
    const Ramp wood = ownedRamp(16, {{36, 20, 10}, {110, 70, 34}, {210, 160, 90}});
    const Ramp light = ownedRamp(8, {{60, 50, 30}, {255, 240, 190}});
    // Draped cloth: vertical folds lit from above.
    const Ramp velvetRamp = velvet;
    shadeRect(0, 0, 320, 168, [&](int x, int y, float, float v) {
        const float fold = pinnedSin(static_cast<float>(x) * 0.19f + pinnedSin(static_cast<float>(x) * 0.05f) * 2.0f);
        return shade(velvetRamp, 0.45f + fold * 0.25f - v * 0.25f, x, y);
    });
    (void)light;
    // A shelf along the bottom.
    shadeRect(0, 168, 320, 32, [&](int x, int y, float, float v) {
        const float grain = fractalNoise(static_cast<float>(x) / 24.0f, static_cast<float>(y) / 1.5f, 1411, 3);
        return shade(wood, 0.65f - v * 0.4f + (grain - 0.5f) * 0.3f, x, y);
    });
    for (int x = 0; x < 320; ++x) {
        plot(x, 168, wood.at(15));
        plot(x, 169, wood.at(12));
    }
    trophy(232, 168, 96);
    drawLetteringCentred(160, 10, "New High Score!", bigLetters(kGold, 2, 3));
    drawLettering(kNameFieldX, kNameFieldY - 40, "Type your name,", lightCaption(kWhite, 2));
    drawLettering(kNameFieldX, kNameFieldY - 22, "then press Enter:", lightCaption(kWhite, 2));
    const int fieldW = kNameFieldChars * kTallCharWidth;
    textWell(kNameFieldX - 3, kNameFieldY - 3, fieldW + 6, kTallCharHeight + 6, kGrey);
    drawLettering(kNameFieldX, kNameFieldY + 26, "Up to 15 letters", lightCaption(kGrey.at(13), 1));
    stampDeer(1, 40, 140, 1);
}
