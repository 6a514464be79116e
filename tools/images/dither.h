// Ordered (Bayer) dithering between the entries of a ramp, and the deterministic noise the
// landscapes are grown from. Nothing here reads the clock or the host's rand(): the same
// build always draws the same pictures.
#pragma once

#include <cstdint>

#include "colour_plan.h"

// Threshold of the 8 x 8 Bayer matrix at (x, y), in (0, 1).
float bayer(int x, int y);
// The ramp entry for shade t (0 = darkest, 1 = lightest) at pixel (x, y), dithered between
// the two nearest entries.
uint8_t shade(Ramp ramp, float t, int x, int y);

// Integer hash of a position and a seed, and value noise built on it (about 0 ... 1).
uint32_t hash3(int32_t x, int32_t y, uint32_t seed);
float hashUnit(int32_t x, int32_t y, uint32_t seed);  // 0 ... 1
float valueNoise(float x, float y, uint32_t seed);     // smooth, period-free
float fractalNoise(float x, float y, uint32_t seed, int octaves);  // 0 ... 1, roughly

// A small deterministic generator for scattering things (trees, stars, flowers).
struct Scatter {
    uint32_t state;
    uint32_t next();
    int below(int n);            // 0 ... n - 1
    int between(int lo, int hi); // lo ... hi
    float unit();                // 0 ... 1
};

float clamp01(float v);
float smoothstep(float edge0, float edge1, float v);
