// The deer: laid out from rounded parts and limbs on a grid of its own, outlined, and
// mirrored for the left-running frames.
#include "sprite_art.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "canvas.h"
#include "colour_plan.h"
#include "pinned_math.h"

namespace {

constexpr int kW = kZoviWidth, kH = kZoviHeight;

// The grid a deer is drawn into before it is outlined and mirrored: the sprite's 37 x 29
// cells, or the same layout at `scale` pixels a cell (the icon), where no stroke is drawn
// thinner than `thinnest` pixels.
struct Grid {
    int w = kW, h = kH;
    float scale = 1.0f;
    float thinnest = 0.0f;
    std::vector<uint8_t> cells;
    uint8_t& at(int x, int y) { return cells[static_cast<size_t>(y) * w + x]; }
    // The layout's coordinates at the middle of pixel (x, y).
    float u(int x) const { return (static_cast<float>(x) + 0.5f) / scale; }
    float v(int y) const { return (static_cast<float>(y) + 0.5f) / scale; }
};
Grid grid;

// The figure is laid out on a grid of its own and lowered by kLift rows so the antlers fit;
// below the belly the legs are drawn shorter by kLegScale to keep the hooves in the frame.
constexpr float kLift = 2.0f;
constexpr float kBelly = 16.0f;
constexpr float kLegScale = 0.85f;

float placeY(float y) { return (y > kBelly ? kBelly + (y - kBelly) * kLegScale : y) + kLift; }

// Sets one cell of the layout (a block of pixels when drawn larger), without the lift.
void putRaw(int x, int y, uint8_t c) {
    const int x0 = static_cast<int>(static_cast<float>(x) * grid.scale);
    const int y0 = static_cast<int>(static_cast<float>(y) * grid.scale);
    const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<float>(x + 1) * grid.scale));
    const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<float>(y + 1) * grid.scale));
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px)
            if (px >= 0 && px < grid.w && py >= 0 && py < grid.h) grid.at(px, py) = c;
}

void put(int x, int y, uint8_t c) { putRaw(x, static_cast<int>(placeY(static_cast<float>(y)) + 0.5f), c); }

// Coat shade by height within a body part: sunlit back, mid flank, shadowed underside.
uint8_t coatBands(float lit, int lightest) {
    int step;
    if (lit > 0.78f) step = lightest;
    else if (lit > 0.55f) step = lightest - 1;
    else if (lit > 0.25f) step = lightest - 2;
    else if (lit > -0.05f) step = lightest - 3;
    else step = lightest - 4;
    return kDeerCoat.at(step);
}

// A filled ellipse turned by `angle` radians, in the grid's own rows; the shade depends on the
// height within it.
template <typename Shader>
void oval(float cx, float cy, float rx, float ry, float angle, Shader shader) {
    const float c = pinnedCos(angle), s = pinnedSin(angle);
    for (int y = 0; y < grid.h; ++y)
        for (int x = 0; x < grid.w; ++x) {
            const float dx = grid.u(x) - cx;
            const float dy = grid.v(y) - cy;
            const float lx = dx * c + dy * s;
            const float ly = -dx * s + dy * c;
            const float d = (lx * lx) / (rx * rx) + (ly * ly) / (ry * ry);
            if (d > 1.0f) continue;
            // Light from above and a little behind: a rounded body, not flat stripes.
            const float nx = lx / rx, ny = ly / ry, nz = std::sqrt(1.0f - d);
            const float lit = -0.25f * nx - 0.75f * ny + 0.6f * nz;
            grid.at(x, y) = shader((ly / ry + 1.0f) * 0.5f, lit);
        }
}

// A stroke from (x1, y1) to (x2, y2), `width` cells thick, in the grid's own rows.
void stroke(float x1, float y1, float x2, float y2, float width, uint8_t colour) {
    const float lx = x2 - x1, ly = y2 - y1;
    const float length2 = lx * lx + ly * ly;
    const float r = std::max(width * 0.5f, grid.thinnest * 0.5f / grid.scale);
    for (int y = 0; y < grid.h; ++y)
        for (int x = 0; x < grid.w; ++x) {
            const float px = grid.u(x), py = grid.v(y);
            float t = length2 > 0 ? ((px - x1) * lx + (py - y1) * ly) / length2 : 0.0f;
            t = t < 0 ? 0 : (t > 1 ? 1 : t);
            const float ex = x1 + lx * t - px, ey = y1 + ly * t - py;
            if (ex * ex + ey * ey <= r * r) grid.at(x, y) = colour;
        }
}

// The running deer's layout: parts lowered by the lift, legs shortened below the belly.
template <typename Shader>
void part(float cx, float cy, float rx, float ry, float angle, Shader shader) {
    oval(cx, cy + kLift, rx, ry, angle, shader);
}

void limb(float x1, float y1, float x2, float y2, float width, uint8_t colour) {
    stroke(x1, placeY(y1), x2, placeY(y2), width, colour);
}

// Outlines the drawn shape: every empty cell next to (4-neighbour) a drawn one.
void outline() {
    const std::vector<uint8_t> copy = grid.cells;
    auto drawn = [&](int x, int y) {
        if (x < 0 || x >= grid.w || y < 0 || y >= grid.h) return false;
        const uint8_t c = copy[static_cast<size_t>(y) * grid.w + x];
        return c != 0 && c != kDeerOutline;
    };
    for (int y = 0; y < grid.h; ++y)
        for (int x = 0; x < grid.w; ++x) {
            if (copy[static_cast<size_t>(y) * grid.w + x] != 0) continue;
            if (drawn(x - 1, y) || drawn(x + 1, y) || drawn(x, y - 1) || drawn(x, y + 1))
                grid.at(x, y) = kDeerOutline;
        }
}

// Thickens the outline by one pixel all round.
void widenOutline() {
    const std::vector<uint8_t> copy = grid.cells;
    auto isOutline = [&](int x, int y) {
        return x >= 0 && x < grid.w && y >= 0 && y < grid.h &&
               copy[static_cast<size_t>(y) * grid.w + x] == kDeerOutline;
    };
    for (int y = 0; y < grid.h; ++y)
        for (int x = 0; x < grid.w; ++x)
            if (copy[static_cast<size_t>(y) * grid.w + x] == 0 &&
                (isOutline(x - 1, y) || isOutline(x + 1, y) || isOutline(x, y - 1) || isOutline(x, y + 1)))
                grid.at(x, y) = kDeerOutline;
}

// The running deer, facing right, in mid leap: forelegs folded forward, hind legs pushing
// off behind, head up, the white tail raised.
void drawRunningDeer() {
    const uint8_t farLeg = kDeerCoat.at(1), farLegLow = kDeerCoat.at(0);
    const uint8_t nearLeg = kDeerCoat.at(3), nearLegLow = kDeerCoat.at(2);
    // Far legs first, in shadow.
    limb(13.2f, 16.0f, 11.0f, 21.0f, 2.2f, farLeg);
    limb(11.0f, 21.0f, 6.8f, 26.0f, 1.3f, farLegLow);
    limb(20.6f, 16.6f, 23.2f, 21.4f, 2.0f, farLeg);
    limb(23.2f, 21.4f, 28.2f, 24.6f, 1.3f, farLegLow);
    // Tail, raised and white: the flag the Zovi show when they flee.
    part(6.4f, 8.6f, 1.6f, 2.7f, -0.6f, [](float, float) { return kDeerWhite; });
    // Rump, barrel and chest: the haunch high in the leap, the chest deep.
    part(10.8f, 11.8f, 4.6f, 4.5f, 0.0f, [](float, float lit) { return coatBands(lit, 6); });
    part(15.8f, 12.6f, 5.8f, 4.4f, 0.0f, [](float, float lit) { return coatBands(lit, 6); });
    part(21.0f, 12.6f, 4.2f, 4.7f, 0.0f, [](float v, float lit) {
        return v > 0.84f ? kDeerCream : coatBands(lit, 6);
    });
    // Neck rising from the shoulders to the head.
    limb(22.0f, 11.0f, 26.6f, 6.8f, 4.4f, kDeerCoat.at(4));
    limb(24.2f, 12.8f, 28.0f, 8.8f, 1.4f, kDeerCream);  // pale throat
    limb(21.6f, 8.8f, 25.2f, 5.6f, 1.2f, kDeerCoat.at(5));  // lit nape
    // Head and a long, narrow muzzle.
    part(28.0f, 6.0f, 2.7f, 2.3f, 0.35f, [](float, float lit) { return coatBands(lit, 6); });
    part(31.2f, 7.6f, 2.7f, 1.6f, 0.45f, [](float v, float) {
        return v > 0.7f ? kDeerCream : kDeerCoat.at(4);
    });
    put(33, 8, kDeerEye);  // nose
    // Ear, laid back.
    part(25.4f, 3.8f, 0.9f, 2.0f, -1.1f, [](float, float) { return kDeerCoat.at(3); });
    put(25, 4, kDeerCream);
    // Near legs, lit: the foreleg folded under the chest, the hind leg stretched out behind.
    limb(22.4f, 16.2f, 26.0f, 20.4f, 2.4f, nearLeg);
    limb(26.0f, 20.4f, 30.6f, 19.0f, 1.4f, nearLegLow);
    limb(10.0f, 14.8f, 7.0f, 19.8f, 3.0f, nearLeg);
    limb(7.0f, 19.8f, 2.0f, 23.0f, 1.4f, nearLegLow);
    // Hooves.
    put(31, 19, kDeerOutline);
    put(1, 23, kDeerOutline);
    put(6, 26, kDeerOutline);
    put(28, 25, kDeerOutline);
    // Antlers: a beam sweeping back with a tine forward, the far one in shade.
    limb(29.0f, 3.8f, 30.6f, -0.6f, 0.9f, kAntlerShade);
    limb(30.2f, 0.8f, 32.0f, 0.0f, 0.9f, kAntlerShade);
    limb(27.2f, 3.9f, 26.4f, 0.6f, 0.9f, kAntlerLight);
    limb(26.4f, 0.6f, 24.6f, -1.4f, 0.9f, kAntlerLight);
    limb(26.6f, 1.4f, 28.0f, -1.4f, 0.9f, kAntlerLight);
    // Eye, dark with a glint.
    put(28, 5, kDeerEye);
    put(27, 5, kDeerCoat.at(2));
}

// The struck deer, matching the one running right: its forelegs buckle and it pitches onto
// its knees, head dropping, the hindquarters still high, the eye shut and a wound on the
// flank. Laid out in the grid's own rows.
void drawStruckDeer() {
    const uint8_t farLeg = kDeerCoat.at(1), farLegLow = kDeerCoat.at(0);
    const uint8_t nearLeg = kDeerCoat.at(3), nearLegLow = kDeerCoat.at(2);
    constexpr float kPitch = 0.35f;  // nose down
    // Far legs: a foreleg reaching ahead to catch the fall, a hind leg still braced.
    stroke(20.4f, 18.0f, 24.2f, 21.6f, 2.2f, farLeg);
    stroke(24.2f, 21.6f, 27.8f, 25.2f, 1.3f, farLegLow);
    stroke(12.8f, 15.2f, 12.0f, 20.2f, 2.0f, farLeg);
    stroke(12.0f, 20.2f, 14.6f, 25.4f, 1.3f, farLegLow);
    // Tail, limp and white.
    oval(5.8f, 9.6f, 1.5f, 2.4f, -1.2f, [](float, float) { return kDeerWhite; });
    // Rump high, barrel and chest pitched down toward the knees.
    oval(10.4f, 10.4f, 4.6f, 4.5f, kPitch, [](float, float lit) { return coatBands(lit, 6); });
    oval(15.6f, 12.8f, 5.8f, 4.4f, kPitch, [](float, float lit) { return coatBands(lit, 6); });
    oval(20.8f, 15.2f, 4.2f, 4.7f, kPitch, [](float v, float lit) {
        return v > 0.84f ? kDeerCream : coatBands(lit, 6);
    });
    // Neck reaching forward and down, the head low.
    stroke(21.0f, 13.0f, 26.0f, 16.0f, 4.2f, kDeerCoat.at(4));
    stroke(23.0f, 17.2f, 27.0f, 19.0f, 1.3f, kDeerCream);
    stroke(20.4f, 11.0f, 25.0f, 13.6f, 1.2f, kDeerCoat.at(5));
    oval(27.6f, 17.0f, 2.7f, 2.3f, 0.9f, [](float, float lit) { return coatBands(lit, 6); });
    oval(29.8f, 19.8f, 2.6f, 1.5f, 1.05f, [](float v, float) {
        return v > 0.7f ? kDeerCream : kDeerCoat.at(4);
    });
    putRaw(31, 22, kDeerEye);  // nose
    // Ear laid flat back.
    oval(25.0f, 14.2f, 0.9f, 2.0f, -0.5f, [](float, float) { return kDeerCoat.at(3); });
    // Near legs: the foreleg's knee on the ground, the hind leg thrown out behind.
    stroke(22.2f, 18.4f, 24.6f, 22.6f, 2.4f, nearLeg);
    stroke(24.6f, 22.6f, 19.6f, 25.6f, 1.4f, nearLegLow);
    stroke(9.6f, 13.6f, 6.6f, 18.8f, 3.0f, nearLeg);
    stroke(6.6f, 18.8f, 2.6f, 23.6f, 1.4f, nearLegLow);
    // Hooves.
    putRaw(19, 26, kDeerOutline);
    putRaw(28, 26, kDeerOutline);
    putRaw(15, 26, kDeerOutline);
    putRaw(2, 24, kDeerOutline);
    // Antlers pitched forward with the head.
    stroke(28.2f, 15.0f, 31.4f, 12.0f, 0.9f, kAntlerShade);
    stroke(30.6f, 12.8f, 31.8f, 10.6f, 0.9f, kAntlerShade);
    stroke(26.6f, 14.6f, 27.6f, 10.8f, 0.9f, kAntlerLight);
    stroke(27.4f, 11.8f, 29.4f, 9.6f, 0.9f, kAntlerLight);
    // The eye shut tight.
    putRaw(27, 16, kDeerEye);
    putRaw(28, 17, kDeerEye);
    // The wound on the flank and the drops flying off it.
    const int wx = 15, wy = 12;
    putRaw(wx, wy, kBlood);
    putRaw(wx + 1, wy, kBlood);
    putRaw(wx, wy + 1, kBloodDark);
    putRaw(wx + 1, wy + 1, kBlood);
    putRaw(wx + 2, wy, kBloodDark);
    putRaw(wx + 1, wy - 3, kBlood);
    putRaw(wx + 3, wy - 4, kBloodDark);
}

void mirror() {
    for (int y = 0; y < grid.h; ++y)
        for (int x = 0; x < grid.w / 2; ++x) std::swap(grid.at(x, y), grid.at(grid.w - 1 - x, y));
}

}  // namespace

DeerDrawing drawDeer(int k, float scale, float thinnest, int outlinePixels) {
    grid.scale = scale;
    grid.thinnest = thinnest;
    grid.w = static_cast<int>(std::ceil(static_cast<float>(kW) * scale));
    grid.h = static_cast<int>(std::ceil(static_cast<float>(kH) * scale));
    grid.cells.assign(static_cast<size_t>(grid.w) * grid.h, 0);
    if (k == 1 || k == 0) drawRunningDeer();
    else drawStruckDeer();
    if (outlinePixels > 0) outline();
    for (int i = 1; i < outlinePixels; ++i) widenOutline();
    if (k == 0 || k == 2) mirror();
    return {grid.w, grid.h, grid.cells};
}

void paintDeerFrame(int k, uint8_t cells[kZoviWidth * kZoviHeight]) {
    const DeerDrawing frame = drawDeer(k, 1.0f, 0.0f, 1);
    std::memcpy(cells, frame.cells.data(), kZoviWidth * kZoviHeight);
}
