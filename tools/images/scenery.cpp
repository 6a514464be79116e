/*
 * Paints the parts of a landscape, from sky to trees, onto the shared canvas. For most surfaces a
 * brightness is worked out per pixel from position, noise and a light on the left, and shade turns
 * it into a colour of the given ramp. Later calls cover earlier ones, so a scene is built from
 * back to front. ridgeLine must fill its array before paintRidge or treeLine reads it, and
 * scatterTufts needs the ground painted first because it reads the canvas. Random detail comes
 * from the seed, so equal arguments on an equal canvas repeat the same result.
 */
#include "scenery.h"

#include <algorithm>
#include <cmath>

#include "canvas.h"
#include "dither.h"
#include "pinned_math.h"
#include "shapes.h"

void paintSky(Ramp sky, int top, int bottom, float tTop, float tBottom, int glowX, int glowY,
              float glowRadius, float glow) {
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < kCanvasWidth; ++x) {
            // Dividing by the row count less one makes the last row reach tBottom exactly: with
            // 100 rows, row 99 gives 99/99. The lower limit of 1 avoids a division by zero in a
            // band of one row.
            const float v = static_cast<float>(y - top) / static_cast<float>(std::max(1, bottom - top - 1));
            float t = tTop + (tBottom - tTop) * v;
            // Stretching the vertical distance flattens the glow: with a radius of 70 it reaches
            // 70 columns sideways but 50 rows up or down.
            const float dx = static_cast<float>(x - glowX), dy = static_cast<float>(y - glowY) * 1.4f;
            const float d = std::sqrt(dx * dx + dy * dy) / glowRadius;
            // The square makes the glow fade to nothing at its rim without a visible edge. Halfway
            // out it adds a quarter of its strength.
            if (d < 1.0f) t += glow * (1.0f - d) * (1.0f - d);
            plot(x, y, shade(sky, t, x, y));
        }
}

void paintClouds(Ramp cloud, int top, int bottom, uint32_t seed, float cover, float stretch) {
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < kCanvasWidth; ++x) {
            // Noise cells are 40 columns wide but 14 rows high, so clouds lie flat. A stretch of 2
            // widens the cells to 80.
            const float fx = static_cast<float>(x) / (40.0f * stretch);
            const float fy = static_cast<float>(y) / 14.0f;
            const float n = fractalNoise(fx, fy, seed, 4);
            const float edge = 1.0f - cover;
            // More cover lowers the threshold: 0.4 paints where the noise reaches 0.6. Other
            // pixels keep the sky already there.
            if (n < edge) continue;
            // Lit tops, greyer bellies: the shade follows the density and the row.
            const float density = clamp01((n - edge) / 0.22f);
            const float below = fractalNoise(fx, fy + 0.12f, seed, 4);
            float t = 0.35f + 0.65f * density - clamp01((below - n) * 4.0f) * 0.45f;
            // At density 0.1 a pixel stays only where the dither threshold is at most 0.4. At 0.25
            // the scaled value reaches 1, so the frayed rim meets the solid part without a seam.
            if (density < 0.25f) {
                // Thin edges: let the sky through in a dither so the cloud frays out.
                if (density * 4.0f < bayer(x, y)) continue;
            }
            plot(x, y, shade(cloud, t, x, y));
        }
}

void paintDisc(int cx, int cy, int r, Ramp ramp, float top, float bottom) {
    fillEllipse(cx, cy, r, r, [&](int x, int y, float, float v) {
        // The shade runs in a straight line over v, from the value top at v = 0 to bottom at v =
        // 1.
        return shade(ramp, top + (bottom - top) * v, x, y);
    });
}

void ridgeLine(int ridge[320], int baseY, int amplitude, float frequency, uint32_t seed,
               int octaves) {
    for (int x = 0; x < 320; ++x) {
        // The second noise coordinate is fixed, so the profile is one line through the noise
        // field. A higher frequency packs more peaks into the width.
        const float n = fractalNoise(static_cast<float>(x) * frequency, 0.5f, seed, octaves);
        // Rows count downward, so subtracting raises the ridge: base 100, amplitude 40 and noise
        // 0.5 give row 80.
        ridge[x] = baseY - static_cast<int>(n * static_cast<float>(amplitude));
    }
}

// Needs all 320 ridge entries. Each column is filled from its ridge row to just above bottom, and
// a snow ramp with a count of 0 turns snow off.
void paintRidge(const int ridge[320], Ramp rock, int bottom, float light, float dark,
                uint32_t seed, Ramp snow, int snowLine) {
    for (int x = 0; x < 320; ++x) {
        // The slope is measured over 12 columns, with the indices held inside the array at both
        // edges. Rows count downward, so 80 on the left and 70 on the right is rising ground, and
        // facing becomes 0.5 + 10 * 0.05 = 1.
        const int left = ridge[std::max(0, x - 6)], right = ridge[std::min(319, x + 6)];
        // Rising toward the right means the slope faces the light on the left.
        const float facing = clamp01(0.5f + static_cast<float>(left - right) * 0.05f);
        // Gullies run down the slopes, slanting with them.
        const float slant = facing > 0.5f ? 0.8f : -0.8f;
        // A ridge above the canvas starts at row 0, while the depth below is still measured from
        // the true ridge.
        for (int y = std::max(0, ridge[x]); y < bottom; ++y) {
            // The rock darkens over the first 40 rows below the ridge and then stays at that
            // level.
            const float depth = clamp01(static_cast<float>(y - ridge[x]) / 40.0f);
            const float below = static_cast<float>(y - ridge[x]);
            // Shifting the noise column by 0.8 per row tilts the streaks down to the left on lit
            // slopes and down to the right on the others.
            const float grain = fractalNoise((static_cast<float>(x) + below * slant) / 5.0f,
                                             static_cast<float>(y) / 12.0f, seed, 3) - 0.5f;
            float t = dark + (light - dark) * facing - depth * 0.25f + grain * 0.22f;
            // Only columns whose ridge rises above the snow line get snow, and it covers half the
            // distance to that line. A ridge at 40 with the line at 80 is white down to about row
            // 60, and the grain makes that edge ragged.
            const bool snowy = snow.count > 0 && ridge[x] < snowLine &&
                               y < ridge[x] + (snowLine - ridge[x]) / 2 + static_cast<int>(grain * 6.0f);
            if (snowy) plot(x, y, shade(snow, 0.35f + 0.65f * facing + grain * 0.3f, x, y));
            else plot(x, y, shade(rock, t, x, y));
        }
    }
}

void paintGround(Ramp ground, int top, int bottom, float tTop, float tBottom, uint32_t seed,
                 float mottle) {
    for (int y = top; y < bottom; ++y) {
        const float v = static_cast<float>(y - top) / static_cast<float>(std::max(1, bottom - top - 1));
        // Patches get larger toward the front, as if seen in depth.
        const float scale = 10.0f + 40.0f * v;
        for (int x = 0; x < kCanvasWidth; ++x) {
            // Patches are about a third as high as wide, which makes the ground look flat: 10
            // columns by 3.5 rows at the top, 50 by 17.5 at the front.
            const float n = fractalNoise(static_cast<float>(x) / scale,
                                         static_cast<float>(y) / (scale * 0.35f), seed, 3);
            // mottle is the full swing around the gradient, so 0.2 shifts the shade by up to 0.1
            // either way.
            const float t = tTop + (tBottom - tTop) * v + (n - 0.5f) * mottle;
            plot(x, y, shade(ground, t, x, y));
        }
    }
}

void scatterTufts(Ramp ground, int top, int bottom, uint32_t seed, int count) {
    // Setting the lowest bit keeps the start value from being 0. Seeds 6 and 7 therefore give the
    // same sequence.
    Scatter s{seed | 1u};
    for (int i = 0; i < count; ++i) {
        const int y = top + s.below(std::max(1, bottom - top));
        const int x = s.below(kCanvasWidth);
        const float v = static_cast<float>(y - top) / static_cast<float>(std::max(1, bottom - top));
        const int length = 1 + static_cast<int>(v * 4.0f) + s.below(2);
        const uint8_t base = pixelAt(x, y);
        // Tufts grow only on pixels whose colour lies in the ground's ramp, which keeps them off
        // things painted in other colours. A rejected spot still uses up one of count. It also
        // skips two random draws, so a change to the canvas beneath can move the tufts that
        // follow.
        if (base < ground.first || base > ground.lightest()) continue;
        // Blades are coloured relative to the pixel they grow from, two steps lighter or darker,
        // so they fit light and dark patches alike.
        const int level = base - ground.first;
        const bool light = s.below(3) != 0;
        const int lean = s.below(3) - 1;
        for (int k = 0; k < length; ++k) {
            // A leaning blade shifts one column for every three rows: in a blade of five pixels,
            // the top two are displaced.
            const int px = x + (k * lean) / 3, py = y - k;
            plot(px, py, ground.at(level + (light ? 2 : -2)));
        }
        // A darker foot gives the tuft a little body.
        plot(x + 1, y, ground.at(level - 1));
    }
}

void scatterFlowers(int top, int bottom, uint32_t seed, int count, uint8_t petal, uint8_t centre) {
    Scatter s{seed | 1u};
    for (int i = 0; i < count; ++i) {
        const int y = top + s.below(std::max(1, bottom - top));
        const int x = s.below(kCanvasWidth);
        const float v = static_cast<float>(y - top) / static_cast<float>(std::max(1, bottom - top));
        // In the nearer part about half the flowers become five-pixel crosses, while the others
        // and all distant ones are single dots. The extra draw is made only when v passes the
        // limit.
        if (v > 0.45f && s.below(2) == 0) {
            plot(x - 1, y, petal);
            plot(x + 1, y, petal);
            plot(x, y - 1, petal);
            plot(x, y + 1, petal);
            plot(x, y, centre);
        } else {
            plot(x, y, petal);
        }
    }
}

void pineTree(int x, int baseY, int height, Ramp needles, uint8_t trunk, uint32_t seed,
              Ramp snow) {
    // The sizes follow from the height, with minimums for small trees. A height of 70 gives a
    // trunk 10 high and 3 wide, 7 tiers and a largest half width of 21.
    const int trunkH = std::max(2, height / 7);
    const int trunkW = std::max(1, height / 18);
    fillRect(x - trunkW / 2, baseY - trunkH, std::max(1, trunkW), trunkH + 1, trunk);
    const int top = baseY - height;
    const int crownH = height - trunkH;
    const int tiers = std::clamp(height / 10, 2, 9);
    const float halfWidthMax = static_cast<float>(std::max(2, height * 3 / 10));
    const float step = static_cast<float>(crownH) / static_cast<float>(tiers);
    // Bough layers from the lowest up, each drawn over the one below: a drooping skirt, lit
    // on its upper left and darkening toward its hem, so the layers stand apart.
    for (int i = tiers - 1; i >= 0; --i) {
        const float fBottom = static_cast<float>(top) + step * static_cast<float>(i + 1);
        // A layer starts 0.9 of a step above its own slot, so it reaches behind the one above and
        // leaves no gap. With a step of 10, layer 2 runs from 11 to 30 rows below the tip.
        const float fTop = i == 0 ? static_cast<float>(top) : static_cast<float>(top) + step * (static_cast<float>(i) - 0.9f);
        // Layers widen downward, from 0.44 of the full width at the top of a seven-tier tree to
        // all of it at the bottom.
        const float w = halfWidthMax * (0.35f + 0.65f * static_cast<float>(i + 1) / static_cast<float>(tiers));
        for (int y = static_cast<int>(fTop); y <= static_cast<int>(fBottom) + 1; ++y) {
            const float v = (static_cast<float>(y) - fTop) / std::max(1.0f, fBottom - fTop);
            const float half = w * std::min(1.0f, v * 1.05f);
            for (int dx = -static_cast<int>(half) - 1; dx <= static_cast<int>(half) + 1; ++dx) {
                const float across = static_cast<float>(dx) / std::max(1.0f, w);
                // The hem curls up toward the tips, ragged where the needles hang.
                const float hem = fBottom - std::fabs(across) * step * 0.45f +
                                  (hashUnit(x + dx, i, seed) - 0.5f) * 2.0f;
                // The hem's jitter depends on column and layer but not on the row, so a column is
                // cut off at one height and has no holes above it.
                if (static_cast<float>(y) > hem) continue;
                // Here the jitter changes with the row, moving the sides in or out by up to 0.75
                // of a pixel.
                if (std::fabs(static_cast<float>(dx)) > half + (hashUnit(x + dx, y, seed) - 0.5f) * 1.5f) continue;
                const int px = x + dx;
                // The changed seed keeps the shading noise independent of the noise that shaped
                // the edge.
                const float n = hashUnit(px, y, seed + 7u);
                // Shade within the part of the layer left showing under the one above.
                const float shownTop = i == 0 ? fTop : static_cast<float>(top) + step * static_cast<float>(i) - 2.0f;
                const float depth = clamp01((static_cast<float>(y) - shownTop) / std::max(1.0f, hem - shownTop));
                const float lit = 0.8f - across * 0.3f - depth * 0.5f + (n - 0.5f) * 0.3f;
                // Snow lies on the upper third or so of a layer's visible part and stays off the
                // right-hand tips, away from the light.
                if (snow.count > 0 && depth < 0.3f + (n - 0.5f) * 0.3f && across < 0.6f)
                    plot(px, y, shade(snow, 0.65f + (0.3f - depth) - across * 0.2f, px, y));
                else
                    plot(px, y, shade(needles, lit, px, y));
            }
        }
    }
}

void leafyTree(int x, int baseY, int height, Ramp leaves, Ramp bark, uint32_t seed) {
    const int trunkW = std::max(2, height / 9);
    // The trunk is drawn first and runs up into the crown, which then covers its upper end. At
    // height 100 it rises 55 rows, while the main crown circle ends about 32 rows above the base.
    const int trunkTop = baseY - height * 55 / 100;
    for (int y = trunkTop; y <= baseY; ++y) {
        // The last three rows spread by 1, 2 and 3 pixels on both sides to form the root.
        const int flare = y > baseY - 3 ? (y - (baseY - 3)) : 0;
        for (int dx = -trunkW / 2 - flare; dx <= trunkW / 2 + flare; ++dx) {
            const float across = static_cast<float>(dx) / static_cast<float>(trunkW / 2 + 1 + flare);
            // Three neighbouring rows share a hash value, which draws the bark into short upright
            // streaks.
            plot(x + dx, y, shade(bark, 0.55f - across * 0.45f + (hashUnit(x + dx, y / 3, seed) - 0.5f) * 0.3f, x + dx, y));
        }
    }
    // The crown: a cluster of lumps, lit from the upper left.
    const int crownR = height * 34 / 100;
    // The centre is placed so that the main circle just touches the full height of the tree.
    const int crownY = baseY - height + crownR;
    Scatter s{seed * 2654435761u | 1u};
    const int lumps = 7;
    int lx[lumps], ly[lumps], lr[lumps];
    for (int i = 0; i < lumps; ++i) {
        // Lumps are spaced evenly around the crown and then turned by a random angle, so the ring
        // does not look regular.
        const float a = static_cast<float>(i) * 6.2831853f / static_cast<float>(lumps) + s.unit();
        const float d = static_cast<float>(crownR) * (0.45f + 0.2f * s.unit());
        lx[i] = x + static_cast<int>(pinnedCos(a) * d * 1.15f);
        ly[i] = crownY + static_cast<int>(pinnedSin(a) * d * 0.8f);
        lr[i] = crownR * (45 + s.below(20)) / 100;
    }
    for (int y = crownY - crownR * 2; y <= crownY + crownR * 2; ++y)
        for (int px = x - crownR * 2; px <= x + crownR * 2; ++px) {
            float best = 2.0f;
            float lit = 0.0f;
            auto consider = [&](int cx, int cy, int r) {
                const float dx = static_cast<float>(px - cx) / static_cast<float>(r);
                const float dy = static_cast<float>(y - cy) / static_cast<float>(r);
                const float d = dx * dx + dy * dy;
                // Distance is measured in each circle's own radius, and the lowest value wins. A
                // pixel is thus lit as part of the lump it lies deepest in, which keeps the lumps
                // apart to the eye.
                if (d < best) {
                    best = d;
                    // This treats the circle as a ball facing the viewer. Ragged edges admit
                    // pixels slightly outside it, where the limit of 0 prevents the root of a
                    // negative number.
                    const float nz = std::sqrt(std::max(0.0f, 1.0f - d));
                    lit = -0.45f * dx - 0.55f * dy + 0.5f * nz;
                }
            };
            consider(x, crownY, crownR);
            for (int i = 0; i < lumps; ++i) consider(lx[i], ly[i], lr[i]);
            const float n = fractalNoise(static_cast<float>(px) / 3.0f, static_cast<float>(y) / 3.0f, seed, 2);
            // Noise moves the outline between 0.75 and 1.25 of squared distance. Where no circle
            // is near, best stays at 2 and the pixel is skipped.
            if (best + (n - 0.5f) * 0.5f > 1.0f) continue;
            // Whole-crown shading keeps the far side dark.
            const float side = (static_cast<float>(px - x) / static_cast<float>(crownR)) * 0.25f +
                               (static_cast<float>(y - crownY) / static_cast<float>(crownR)) * 0.25f;
            plot(px, y, shade(leaves, 0.45f + lit * 0.45f - side + (n - 0.5f) * 0.5f, px, y));
        }
}

// The radius must be at least 1 because it is a divisor. Rows end at baseY, so only the upper half
// of the ellipse is drawn and the bush sits flat on the ground.
void bush(int x, int baseY, int radius, Ramp leaves, uint32_t seed) {
    for (int y = baseY - radius * 2; y <= baseY; ++y)
        for (int px = x - radius * 2; px <= x + radius * 2; ++px) {
            const float dx = static_cast<float>(px - x) / (static_cast<float>(radius) * 1.6f);
            const float dy = static_cast<float>(y - baseY) / static_cast<float>(radius);
            const float n = fractalNoise(static_cast<float>(px) / 2.5f, static_cast<float>(y) / 2.5f, seed, 2);
            // The noise shifts the limit by up to 0.3 for a leafy outline, while the lighting
            // below uses the smooth shape.
            const float d = dx * dx + dy * dy + (n - 0.5f) * 0.6f;
            if (d > 1.0f) continue;
            const float nz = std::sqrt(std::max(0.0f, 1.0f - dx * dx - dy * dy));
            const float lit = -0.4f * dx - 0.6f * dy + 0.4f * nz;
            plot(px, y, shade(leaves, 0.25f + lit * 0.5f + (n - 0.5f) * 0.5f, px, y));
        }
}

// Built like a bush and likewise needs a radius of at least 1, but the noise moves its outline
// half as much and the light counts for more, which makes it look hard. Rows above baseY - radius
// are not visited, so the top cannot bulge past that height.
void rock(int x, int baseY, int radius, Ramp stone, uint32_t seed) {
    for (int y = baseY - radius; y <= baseY; ++y)
        for (int px = x - radius * 2; px <= x + radius * 2; ++px) {
            const float dx = static_cast<float>(px - x) / (static_cast<float>(radius) * 1.5f);
            const float dy = static_cast<float>(y - baseY) / static_cast<float>(radius);
            const float n = valueNoise(static_cast<float>(px) / 3.0f, static_cast<float>(y) / 3.0f, seed);
            const float d = dx * dx + dy * dy + (n - 0.5f) * 0.3f;
            if (d > 1.0f) continue;
            const float nz = std::sqrt(std::max(0.0f, 1.0f - dx * dx - dy * dy));
            const float lit = -0.5f * dx - 0.5f * dy + 0.5f * nz;
            plot(px, y, shade(stone, 0.2f + lit * 0.7f + (n - 0.5f) * 0.3f, px, y));
        }
}

void treeLine(const int ridge[320], int height, Ramp needles, uint32_t seed, int spacing,
              Ramp snow) {
    Scatter s{seed | 1u};
    // Starting left of the canvas and ending right of it lets trees be cut by both edges. The
    // minimum step of 1 keeps the loop moving when spacing is 0.
    for (int x = -4; x < 324; x += std::max(1, spacing + s.below(3) - 1)) {
        const int h = height * (70 + s.below(45)) / 100;
        // Trees beyond the edges use the nearest ridge entry. The foot is sunk 3 to 5 rows below
        // the ridge so that no sky shows under it.
        const int base = ridge[std::clamp(x, 0, 319)] + 3 + s.below(3);
        // Adding x gives neighbouring trees different needles. A negative x wraps around in
        // unsigned arithmetic, which is well defined.
        pineTree(x, base, h, needles, needles.darkest(), seed + static_cast<uint32_t>(x), snow);
    }
}
