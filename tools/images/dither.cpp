/*
 * Maps brightness to palette entries and supplies repeatable noise. shade settles the fraction
 * between two ramp entries with the threshold from bayer; fractalNoise adds layers of valueNoise,
 * which blends the hashes of four grid corners. These results depend on the arguments alone, so
 * drawing order does not matter, whereas a Scatter steps its own state with each draw.
 */
#include "dither.h"

#include <cmath>

namespace {

constexpr uint8_t kBayer8[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21},
};

}  // namespace

float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

float smoothstep(float edge0, float edge1, float v) {
    const float t = clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

// Masking with 7 tiles the matrix, for negative coordinates too. The added half keeps thresholds
// within 1/128 ... 127/128, so an exact entry is never dithered.
float bayer(int x, int y) { return (kBayer8[y & 7][x & 7] + 0.5f) / 64.0f; }

uint8_t shade(Ramp ramp, float t, int x, int y) {
    const float v = clamp01(t) * static_cast<float>(ramp.count - 1);
    int i = static_cast<int>(v);
    // With 5 entries and t = 0.6, v is 2.4: entry 2, or 3 where the threshold is below 0.4. At t =
    // 1 the fraction is 0, so i stays on the last entry.
    if (v - static_cast<float>(i) > bayer(x, y)) ++i;
    return ramp.at(i);
}

uint32_t hash3(int32_t x, int32_t y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^
                 seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    h *= 0x27d4eb2du;
    h ^= h >> 16;
    return h;
}

float hashUnit(int32_t x, int32_t y, uint32_t seed) {
    return static_cast<float>(hash3(x, y, seed) & 0xffffff) / 16777215.0f;
}

float valueNoise(float x, float y, uint32_t seed) {
    const float fx = std::floor(x), fy = std::floor(y);
    const int32_t ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
    float tx = x - fx, ty = y - fy;
    // Easing flattens the slope at grid points, which hides the cell edges.
    tx = tx * tx * (3.0f - 2.0f * tx);
    ty = ty * ty * (3.0f - 2.0f * ty);
    const float a = hashUnit(ix, iy, seed), b = hashUnit(ix + 1, iy, seed);
    const float c = hashUnit(ix, iy + 1, seed), d = hashUnit(ix + 1, iy + 1, seed);
    const float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

float fractalNoise(float x, float y, uint32_t seed, int octaves) {
    float sum = 0.0f, amplitude = 1.0f, total = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        sum += valueNoise(x, y, seed + static_cast<uint32_t>(o) * 101u) * amplitude;
        total += amplitude;
        amplitude *= 0.5f;
        x *= 2.0f;
        y *= 2.0f;
    }
    return sum / total;
}

// The state must start nonzero: zero would yield zero forever.
uint32_t Scatter::next() {
    // xorshift32: small, fast, and the same everywhere.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// For n <= 0 no number is drawn, so the sequence does not advance.
int Scatter::below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<uint32_t>(n)); }

int Scatter::between(int lo, int hi) { return lo + below(hi - lo + 1); }

float Scatter::unit() { return static_cast<float>(next() & 0xffffff) / 16777215.0f; }
