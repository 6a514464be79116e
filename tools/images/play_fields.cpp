// Pictures 15 to 19: the five play fields. Deer run anywhere from row 16 to the bottom, so
#include <algorithm>
#include <cstdlib>
// the ground reaches high and stays light enough for the brown coat and dark outline to show;
// rows 0 ... 15 are covered by the status line and only hold sky.
#include "canvas.h"
#include "colour_plan.h"
#include "dither.h"
#include "pictures.h"
#include "scenery.h"
#include "shapes.h"

namespace {

void startField() {
    setSharedColours();
    startOwnedColours();
    clearCanvas(kBlack);
}

}  // namespace

// A spring meadow under a high sky, blue mountains far off, a tall oak to the left.
void paintMeadowField() {
    startField();
    const Ramp sky = ownedRamp(20, {{44, 92, 196}, {106, 160, 236}, {206, 228, 250}});
    const Ramp cloud = ownedRamp(10, {{150, 166, 200}, {226, 234, 248}, {255, 255, 255}});
    const Ramp mountain = ownedRamp(14, {{62, 82, 134}, {110, 130, 180}, {166, 186, 222}});
    const Ramp snow = ownedRamp(6, {{190, 204, 234}, {252, 252, 255}});
    const Ramp hills = ownedRamp(14, {{36, 86, 64}, {80, 138, 84}, {136, 184, 110}});
    const Ramp grass = ownedRamp(24, {{34, 74, 22}, {88, 150, 42}, {176, 214, 86}});
    const Ramp leaves = ownedRamp(16, {{18, 46, 20}, {70, 124, 40}, {166, 204, 92}});
    const Ramp bark = ownedRamp(8, {{38, 26, 16}, {96, 70, 44}, {150, 120, 86}});
    const Ramp stone = ownedRamp(8, {{70, 70, 74}, {150, 148, 140}, {214, 210, 200}});
    const uint8_t yellow = ownedColour({250, 226, 70});
    const uint8_t petalWhite = ownedColour({250, 248, 236});
    const uint8_t pink = ownedColour({236, 130, 168});
    const uint8_t orange = ownedColour({236, 150, 40});

    paintSky(sky, 0, 100, 0.05f, 1.0f, 250, 20, 140, 0.25f);
    paintClouds(cloud, 18, 62, 15, 0.42f, 1.6f);
    int ridge[320];
    ridgeLine(ridge, 86, 44, 0.012f, 151, 5);
    paintRidge(ridge, mountain, 100, 0.95f, 0.35f, 152, snow, 58);
    int hillLine[320];
    ridgeLine(hillLine, 98, 18, 0.008f, 153, 3);
    paintRidge(hillLine, hills, 110, 0.8f, 0.35f, 154);
    // Hedges and copses along the far hills.
    for (int x = 2; x < 320; x += 7 + static_cast<int>(hash3(x, 1, 155) % 9))
        bush(x, hillLine[x] + 3, 3 + static_cast<int>(hash3(x, 2, 155) % 4), leaves, 155 + static_cast<uint32_t>(x));
    paintGround(grass, 96, 200, 0.55f, 0.75f, 156, 0.45f);
    // A gentle swell in the meadow, lit on its crest.
    for (int x = 0; x < 320; ++x) {
        const int crest = 118 + static_cast<int>(10.0f * valueNoise(static_cast<float>(x) / 60.0f, 3.0f, 157));
        for (int y = crest; y < crest + 4; ++y) plot(x, y, shade(grass, 0.85f, x, y));
    }
    scatterTufts(grass, 100, 200, 158, 2600);
    scatterFlowers(104, 200, 166, 260, yellow, orange);
    scatterFlowers(110, 200, 167, 160, petalWhite, yellow);
    scatterFlowers(130, 200, 168, 70, pink, yellow);
    bush(292, 112, 9, leaves, 159);
    bush(200, 104, 5, leaves, 160);
    leafyTree(262, 112, 52, leaves, bark, 161);
    rock(230, 186, 7, stone, 162);
    rock(120, 150, 4, stone, 163);
    leafyTree(28, 176, 150, leaves, bark, 164);
    bush(70, 190, 12, leaves, 165);
}

// The edge of a pine forest in the morning: a dark wall of trees behind a bright clearing.
void paintForestField() {
    startField();
    const Ramp sky = ownedRamp(16, {{70, 120, 200}, {150, 190, 230}, {230, 236, 220}});
    const Ramp cloud = ownedRamp(8, {{170, 180, 196}, {255, 255, 250}});
    const Ramp farPines = ownedRamp(10, {{40, 72, 84}, {90, 124, 126}, {140, 166, 160}});
    const Ramp pines = ownedRamp(16, {{8, 30, 18}, {30, 76, 40}, {90, 140, 70}});
    const Ramp grass = ownedRamp(22, {{50, 84, 26}, {118, 160, 54}, {200, 220, 110}});
    const Ramp path = ownedRamp(10, {{110, 86, 54}, {176, 150, 104}, {222, 204, 160}});
    const Ramp leaves = ownedRamp(12, {{20, 54, 22}, {84, 136, 46}, {170, 206, 96}});
    const Ramp bark = ownedRamp(8, {{34, 20, 12}, {92, 62, 38}, {150, 112, 76}});
    const Ramp stone = ownedRamp(6, {{80, 80, 84}, {180, 176, 166}});
    const uint8_t bell = ownedColour({150, 130, 236});
    const uint8_t yellow = ownedColour({246, 230, 90});

    paintSky(sky, 0, 90, 0.0f, 1.0f, 60, 60, 120, 0.3f);
    paintClouds(cloud, 16, 44, 21, 0.35f, 2.2f);
    int farRidge[320];
    ridgeLine(farRidge, 78, 14, 0.02f, 211, 3);
    treeLine(farRidge, 16, farPines, 212, 4);
    paintRidge(farRidge, farPines, 96, 0.6f, 0.3f, 213);
    // The forest wall in three rows, the nearest largest, so it is trees all the way down.
    int wood[320];
    ridgeLine(wood, 96, 20, 0.03f, 214, 3);
    paintRidge(wood, pines, 112, 0.25f, 0.05f, 216);
    treeLine(wood, 30, pines, 215, 6);
    int woodNear[320];
    ridgeLine(woodNear, 108, 10, 0.04f, 232, 3);
    treeLine(woodNear, 34, pines, 233, 8);
    paintGround(grass, 108, 200, 0.5f, 0.78f, 217, 0.4f);
    // A worn track curving out of the trees toward the front.
    for (int y = 110; y < 200; ++y) {
        const float v = static_cast<float>(y - 110) / 90.0f;
        const int centre = 170 + static_cast<int>(60.0f * v * v) - static_cast<int>(20.0f * v);
        const int half = 3 + static_cast<int>(22.0f * v);
        for (int x = centre - half; x <= centre + half; ++x) {
            const float edge = static_cast<float>(std::abs(x - centre)) / static_cast<float>(half);
            if (edge > 0.85f && hashUnit(x, y, 218) < 0.5f) continue;
            const float n = fractalNoise(static_cast<float>(x) / 5.0f, static_cast<float>(y) / 3.0f, 219, 2);
            plot(x, y, shade(path, 0.35f + 0.4f * v + (n - 0.5f) * 0.5f - edge * 0.2f, x, y));
        }
    }
    scatterTufts(grass, 112, 200, 220, 2400);
    scatterFlowers(116, 200, 225, 120, bell, yellow);
    scatterFlowers(116, 200, 226, 80, yellow, yellow);
    bush(120, 114, 7, leaves, 221);
    bush(230, 116, 8, leaves, 222);
    rock(90, 170, 6, stone, 223);
    rock(255, 140, 4, stone, 224);
    // Tall pines standing at both sides, in front of the clearing.
    pineTree(12, 198, 190, pines, bark.at(2), 227);
    pineTree(44, 168, 120, pines, bark.at(2), 228);
    pineTree(304, 196, 176, pines, bark.at(2), 229);
    bush(36, 196, 14, leaves, 230);
    bush(284, 198, 12, leaves, 231);
}

// Autumn in the valley: gold and rust woods on the hills, a meadow turning to straw.
void paintAutumnField() {
    startField();
    const Ramp sky = ownedRamp(16, {{96, 136, 200}, {170, 200, 232}, {236, 232, 214}});
    const Ramp cloud = ownedRamp(8, {{190, 180, 176}, {255, 250, 240}});
    const Ramp hills = ownedRamp(12, {{84, 86, 110}, {140, 136, 150}, {196, 186, 184}});
    const Ramp gold = ownedRamp(16, {{96, 50, 10}, {200, 128, 24}, {250, 214, 96}});
    const Ramp rust = ownedRamp(14, {{80, 22, 12}, {170, 60, 24}, {236, 124, 60}});
    const Ramp evergreen = ownedRamp(8, {{16, 40, 28}, {50, 90, 56}});
    const Ramp grass = ownedRamp(22, {{70, 86, 36}, {138, 150, 70}, {208, 206, 128}});
    const Ramp bark = ownedRamp(8, {{36, 24, 18}, {96, 74, 56}, {156, 130, 104}});
    const Ramp stone = ownedRamp(6, {{86, 84, 82}, {190, 184, 170}});
    const uint8_t leafRed = ownedColour({206, 64, 28});
    const uint8_t leafGold = ownedColour({240, 176, 48});

    paintSky(sky, 0, 96, 0.05f, 1.0f, 240, 50, 130, 0.2f);
    paintClouds(cloud, 18, 56, 31, 0.38f, 2.6f);
    int far[320];
    ridgeLine(far, 84, 30, 0.01f, 311, 4);
    paintRidge(far, hills, 100, 0.9f, 0.35f, 312);
    int woods[320];
    ridgeLine(woods, 104, 22, 0.016f, 313, 3);
    // The shaded floor of the wood, then a patchwork of rust, gold and a few dark firs on it.
    paintGround(grass, 92, 112, 0.12f, 0.3f, 325, 0.3f);
    Scatter s{314};
    for (int x = -6; x < 326; x += 5 + s.below(5)) {
        const int base = woods[std::clamp(x, 0, 319)] + 14 + s.below(4);
        const int h = 22 + s.below(14);
        const int kind = s.below(7);
        if (kind == 0) pineTree(x, base, h + 6, evergreen, bark.at(1), 315 + static_cast<uint32_t>(x));
        else leafyTree(x, base, h, kind < 4 ? gold : rust, bark, 316 + static_cast<uint32_t>(x));
    }
    paintGround(grass, 112, 200, 0.5f, 0.72f, 317, 0.5f);
    scatterTufts(grass, 114, 200, 318, 2600);
    scatterFlowers(114, 200, 319, 340, leafRed, leafGold);
    scatterFlowers(114, 200, 320, 300, leafGold, leafRed);
    rock(160, 160, 6, stone, 321);
    rock(60, 128, 4, stone, 322);
    leafyTree(292, 186, 140, gold, bark, 323);
    leafyTree(20, 150, 90, rust, bark, 324);
}

// Deep winter: snowfields under grey-blue mountains, firs bowed with snow.
void paintSnowField() {
    startField();
    const Ramp sky = ownedRamp(16, {{90, 110, 150}, {160, 180, 210}, {226, 232, 242}});
    const Ramp cloud = ownedRamp(8, {{150, 160, 180}, {240, 244, 250}});
    const Ramp mountain = ownedRamp(12, {{70, 84, 112}, {120, 136, 164}, {170, 180, 204}});
    const Ramp snow = ownedRamp(20, {{120, 140, 180}, {190, 206, 230}, {252, 252, 255}});
    const Ramp firs = ownedRamp(12, {{10, 30, 30}, {32, 68, 58}, {80, 116, 96}});
    const Ramp straw = ownedRamp(6, {{120, 100, 60}, {200, 180, 120}});
    const Ramp stone = ownedRamp(6, {{60, 62, 70}, {150, 150, 160}});
    const uint8_t bark = ownedColour({60, 40, 30});

    paintSky(sky, 0, 96, 0.0f, 1.0f, 200, 40, 160, 0.2f);
    paintClouds(cloud, 16, 50, 41, 0.5f, 2.4f);
    int peaks[320];
    ridgeLine(peaks, 92, 60, 0.014f, 411, 5);
    paintRidge(peaks, mountain, 104, 0.95f, 0.3f, 412, snow, 74);
    int near[320];
    ridgeLine(near, 106, 14, 0.01f, 413, 3);
    treeLine(near, 20, firs, 414, 7, snow);
    paintRidge(near, snow, 120, 0.95f, 0.55f, 415);
    paintGround(snow, 112, 200, 0.62f, 0.82f, 416, 0.35f);
    // Wind-carved drifts: long bright crests with blue shade on their lee.
    for (int d = 0; d < 5; ++d) {
        const int baseY = 128 + d * 16;
        for (int x = 0; x < 320; ++x) {
            const int crest = baseY + static_cast<int>(8.0f * valueNoise(static_cast<float>(x) / 50.0f, static_cast<float>(d), 417));
            plot(x, crest, shade(snow, 1.0f, x, crest));
            for (int k = 1; k < 4; ++k) plot(x, crest + k, shade(snow, 0.5f + 0.1f * static_cast<float>(k), x, crest + k));
        }
    }
    scatterTufts(straw, 118, 200, 418, 0);  // none: straw is scattered by hand below
    Scatter s{419};
    for (int i = 0; i < 160; ++i) {
        const int x = s.below(320), y = 118 + s.below(82);
        const int len = 1 + (y - 118) / 25;
        for (int k = 0; k < len; ++k) plot(x + (k & 1), y - k, straw.at(s.below(6)));
    }
    rock(110, 176, 7, stone, 420);
    rock(215, 140, 4, stone, 421);
    pineTree(18, 196, 150, firs, bark, 422, snow);
    pineTree(50, 160, 80, firs, bark, 423, snow);
    pineTree(300, 188, 130, firs, bark, 424, snow);
}

// The bonus field: a lake under a setting sun, the hills gone violet, the meadow warm with the
// last light.
void paintDuskField() {
    startField();
    const Ramp sky = ownedRamp(24, {{40, 24, 86}, {120, 50, 120}, {230, 110, 90}, {252, 200, 110}});
    const Ramp cloud = ownedRamp(8, {{110, 50, 90}, {250, 150, 110}});
    const Ramp sun = ownedRamp(6, {{255, 200, 90}, {255, 248, 210}});
    const Ramp hills = ownedRamp(10, {{50, 30, 70}, {110, 60, 100}});
    const Ramp nearHills = ownedRamp(10, {{30, 30, 50}, {80, 60, 80}});
    const Ramp water = ownedRamp(14, {{40, 30, 80}, {150, 80, 120}, {250, 180, 120}});
    const Ramp grass = ownedRamp(22, {{56, 70, 48}, {120, 130, 70}, {214, 180, 110}});
    const Ramp leaves = ownedRamp(10, {{20, 26, 30}, {70, 70, 60}, {130, 110, 80}});
    const Ramp bark = ownedRamp(6, {{24, 18, 20}, {80, 60, 56}});
    const uint8_t glint = ownedColour({255, 236, 170});
    const uint8_t poppy = ownedColour({230, 80, 60});

    paintSky(sky, 0, 90, 0.0f, 1.0f, 210, 82, 110, 0.35f);
    paintClouds(cloud, 20, 60, 51, 0.3f, 3.5f);
    paintDisc(210, 82, 14, sun, 1.0f, 0.0f);
    int far[320];
    ridgeLine(far, 88, 24, 0.012f, 511, 4);
    paintRidge(far, hills, 96, 0.9f, 0.3f, 512);
    // The lake, mirroring the sky, with the sun's path in broken glints.
    for (int y = 92; y < 116; ++y)
        for (int x = 0; x < 320; ++x) {
            const float v = static_cast<float>(y - 92) / 24.0f;
            const float ripple = valueNoise(static_cast<float>(x) / 18.0f, static_cast<float>(y) * 0.9f, 513);
            float t = 0.85f - v * 0.6f + (ripple - 0.5f) * 0.3f;
            const int dx = std::abs(x - 210);
            if (dx < 16 - static_cast<int>(v * 6.0f) && ripple > 0.45f) {
                plot(x, y, glint);
                continue;
            }
            plot(x, y, shade(water, t, x, y));
        }
    int shore[320];
    ridgeLine(shore, 112, 8, 0.02f, 514, 3);
    paintRidge(shore, nearHills, 120, 0.6f, 0.2f, 515);
    paintGround(grass, 116, 200, 0.45f, 0.78f, 516, 0.45f);
    scatterTufts(grass, 118, 200, 517, 2600);
    scatterFlowers(124, 200, 518, 160, poppy, glint);
    leafyTree(300, 176, 130, leaves, bark, 519);
    bush(250, 122, 8, leaves, 520);
    bush(30, 124, 10, leaves, 521);
}
