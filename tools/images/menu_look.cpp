/*
 * Paints the parts the menu's screens are built from: backdrop, signs, panels and text styles, all
 * coloured from one set of ramps kept at file scope. setMenuColoursTable fills those ramps and has
 * to run before the painters or the cream and gold styles, which read them without checking. A
 * screen then lays down the backdrop first, since it covers the whole height, and puts signs,
 * panels and lettering over it.
 */
#include "menu_look.h"

#include <cmath>

#include "canvas.h"
#include "dither.h"
#include "scenery.h"
#include "shapes.h"
#include "text_margins.h"

namespace {

MenuColours colours;

}  // namespace

const MenuColours& setMenuColoursTable() {
    setSharedColours();
    startOwnedColours();
    // The order and the counts are shared by every picture of the family, so a change here moves
    // all of them together; the ten counts add up to 190 entries.
    colours.night = ownedRamp(28, {{6, 8, 30}, {22, 30, 82}, {70, 60, 130}, {176, 104, 140}});
    colours.slate = ownedRamp(16, {{10, 14, 32}, {40, 48, 90}, {90, 100, 150}});
    colours.pine = ownedRamp(12, {{4, 12, 16}, {20, 44, 44}, {50, 80, 70}});
    colours.wood = ownedRamp(24, {{40, 20, 8}, {110, 66, 30}, {182, 124, 64}, {234, 186, 116}});
    colours.ember = ownedRamp(24, {{60, 10, 12}, {200, 64, 24}, {250, 172, 44}, {255, 242, 170}});
    colours.parchment = ownedRamp(20, {{90, 70, 42}, {200, 180, 132}, {246, 236, 204}});
    colours.panel = ownedRamp(16, {{4, 6, 18}, {16, 22, 50}, {44, 56, 100}});
    colours.violet = ownedRamp(16, {{30, 10, 42}, {92, 50, 120}, {170, 120, 190}});
    colours.crimson = ownedRamp(20, {{26, 3, 9}, {100, 16, 30}, {200, 34, 28}, {255, 150, 110}});
    colours.storm = ownedRamp(14, {{20, 20, 36}, {70, 64, 90}, {150, 110, 110}});
    return colours;
}

const MenuColours& menuColours() { return colours; }

void paintNightBackdrop(bool dim) {
    const MenuColours& c = colours;
    paintSky(c.night, 0, 200, 0.0f, dim ? 0.55f : 0.95f, 160, 200, 180, 0.15f);
    // Stars: most faint, a few bright with a cross of light.
    Scatter s{2024};
    // The fixed seed puts the stars in the same places on every run. About one in ten draws 0 and
    // gets the cross; the others take grey 7 to 15. The ridges are painted later and hide any star
    // behind them.
    for (int i = 0; i < 220; ++i) {
        const int x = s.below(320), y = s.below(150);
        const int bright = s.below(10);
        if (bright == 0) {
            plot(x, y, kWhite);
            plot(x - 1, y, kGrey.at(9));
            plot(x + 1, y, kGrey.at(9));
            plot(x, y - 1, kGrey.at(9));
            plot(x, y + 1, kGrey.at(9));
        } else {
            plot(x, y, kGrey.at(6 + bright));
        }
    }
    // The moon, with a faint halo (text pages leave it out).
    if (!dim) {
    for (int y = 0; y < 80; ++y)
        for (int x = 250; x < 320; ++x) {
            const float d = std::sqrt(static_cast<float>((x - 298) * (x - 298) + (y - 25) * (y - 25)));
            // The halo thins outward through the dither: at d = 12 the threshold is 16 / 60, about
            // 0.27, and at d = 20 only 0.13.
            if (d < 28.0f && d > 11.0f && bayer(x, y) < (28.0f - d) / 60.0f) {
                const uint8_t p = pixelAt(x, y);
                // Only pixels still in the night ramp are lifted, by three steps, so stars inside
                // the halo keep their own colour.
                if (p >= c.night.first && p <= c.night.lightest()) plot(x, y, c.night.at(p - c.night.first + 3));
            }
        }
    fillEllipse(298, 25, 9, 9, [](int x, int y, float u, float v) {
        const float spot = fractalNoise(static_cast<float>(x) / 3.0f, static_cast<float>(y) / 3.0f, 77, 2);
        return shade(kGrey, 1.0f - (u + v) * 0.25f - (spot > 0.62f ? 0.2f : 0.0f), x, y);
    });
    }
    int ridge[320];
    ridgeLine(ridge, dim ? 178 : 168, dim ? 34 : 50, 0.012f, 2025, 5);
    paintRidge(ridge, c.slate, 200, dim ? 0.5f : 0.8f, 0.15f, 2026);
    int forest[320];
    // Painted after the mountains so that the forest stands in front of them.
    ridgeLine(forest, 194, 12, 0.03f, 2027, 3);
    treeLine(forest, dim ? 18 : 26, c.pine, 2028, 5);
    paintRidge(forest, c.pine, 200, 0.3f, 0.05f, 2029);
}

void woodenButton(int x, int y, int w, int h, const char* caption) {
    const MenuColours& c = colours;
    notePanel(x, y, w, h);
    // Planks: grain runs along the board, darker seams between two planks.
    shadeRect(x, y, w, h, [&](int px, int py, float, float v) {
        // Dividing x by 22 but y by only 1.6 stretches the noise sideways into grain.
        const float grain = fractalNoise(static_cast<float>(px) / 22.0f, static_cast<float>(py) / 1.6f, 3030, 3);
        float t = 0.62f - v * 0.22f + (grain - 0.5f) * 0.35f;
        if (py == y + h / 2) t -= 0.3f;
        return shade(c.wood, t, px, py);
    });
    // The light comes from the upper left. With 24 wood shades the inner ring, d = 1, takes shade
    // 19 on top, 17 at the left and 4 along the bottom and right.
    for (int d = 0; d < 2; ++d) {
        for (int i = x + d; i < x + w - d; ++i) {
            plot(i, y + d, c.wood.at(c.wood.count - 2 - d * 3));
            plot(i, y + h - 1 - d, c.wood.at(2 + d * 2));
        }
        for (int j = y + d; j < y + h - d; ++j) {
            plot(x + d, j, c.wood.at(c.wood.count - 4 - d * 3));
            plot(x + w - 1 - d, j, c.wood.at(2 + d * 2));
        }
    }
    frameRect(x, y, w, h, kGrey.first);
    // Brass nails in the corners.
    const int nx[2] = {x + 5, x + w - 6}, ny[2] = {y + 5, y + h - 6};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            plot(nx[i], ny[j], kGold.at(10));
            plot(nx[i] + 1, ny[j], kGold.at(5));
            plot(nx[i], ny[j] + 1, kGold.at(4));
            plot(nx[i] + 1, ny[j] + 1, kGold.at(2));
        }
    // Tall letters where the sign is tall enough to keep them clear of its edges.
    const int scaleY = h >= 2 * 8 + 3 + 2 * kTextMargin ? 2 : 1;
    TextStyle style = outlinedLetters(kGold, 1, scaleY, 0.55f);
    style.shadow = 1;
    style.shadowColour = c.wood.at(1);
    // Centres the letter cells by height: tall letters on a sign 30 high leave 7 rows above and
    // below.
    drawLetteringCentred(x + w / 2, y + (h - 8 * scaleY) / 2, caption, style);
}

// The rim reaches 4 pixels beyond x, y, w, h on every side, so callers must leave that room or
// push it off the screen.
void darkPanel(int x, int y, int w, int h) {
    const MenuColours& c = colours;
    notePanel(x, y, w, h);
    gradientRect(x, y, w, h, c.panel, 0.35f, 0.0f);
    // The middle ring is the lighter one, which makes the flat rim look rounded.
    for (int d = 1; d <= 3; ++d) frameRect(x - d, y - d, w + 2 * d, h + 2 * d, c.wood.at(d == 2 ? 14 : 4));
    frameRect(x - 4, y - 4, w + 8, h + 8, kGrey.first);
}

TextStyle creamText(int scaleY) {
    TextStyle style;
    style.scaleY = scaleY;
    style.fill = colours.parchment;
    style.fillTop = 1.0f;
    style.fillBottom = 0.8f;
    style.shadow = 1;
    style.shadowColour = kGrey.first;
    return style;
}

// Built on creamText, so a change to its shadow or scale shows here too.
TextStyle goldText(int scaleY) {
    TextStyle style = creamText(scaleY);
    style.fill = kGold;
    style.fillTop = 1.0f;
    style.fillBottom = 0.55f;
    return style;
}

void menuHeading(const char* text, int y) {
    TextStyle style = goldTitle(2, 3);
    drawLetteringCentred(160, y, text, style);
}
