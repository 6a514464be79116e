// Landscape pieces the play fields and slides are built from: skies with a glow, clouds,
// ridges of mountains and hills, textured ground, trees, bushes and rocks. Each piece takes
// the ramps of the picture's own colours it is drawn in.
#pragma once

#include <cstdint>

#include "colour_plan.h"

// Sky between rows top and bottom, shade tTop at the top and tBottom at the bottom, brighter
// by up to `glow` near (glowX, glowY) within `glowRadius`.
void paintSky(Ramp sky, int top, int bottom, float tTop, float tBottom, int glowX, int glowY,
              float glowRadius, float glow);
// Soft clouds between rows top and bottom; `cover` 0 ... 1 is how much sky they take.
void paintClouds(Ramp cloud, int top, int bottom, uint32_t seed, float cover, float stretch);
// A sun or moon disc with a graded face.
void paintDisc(int cx, int cy, int r, Ramp ramp, float top, float bottom);

// Heights (the top row of the ridge at each of the 320 columns).
void ridgeLine(int ridge[320], int baseY, int amplitude, float frequency, uint32_t seed,
               int octaves);
// Fills below a ridge down to `bottom`: slopes that face the light (from the left) lighter,
// darker further down; `snowDepth` rows under high peaks are drawn in `snow` instead.
void paintRidge(const int ridge[320], Ramp rock, int bottom, float light, float dark,
                uint32_t seed, Ramp snow = {0, 0}, int snowLine = 0);

// Ground between rows top and bottom, graded and mottled, with blades or tufts scattered on it
// that grow toward the front.
void paintGround(Ramp ground, int top, int bottom, float tTop, float tBottom, uint32_t seed,
                 float mottle);
void scatterTufts(Ramp ground, int top, int bottom, uint32_t seed, int count);
void scatterFlowers(int top, int bottom, uint32_t seed, int count, uint8_t petal, uint8_t centre);

void pineTree(int x, int baseY, int height, Ramp needles, uint8_t trunk, uint32_t seed,
              Ramp snow = {0, 0});
void leafyTree(int x, int baseY, int height, Ramp leaves, Ramp bark, uint32_t seed);
void bush(int x, int baseY, int radius, Ramp leaves, uint32_t seed);
void rock(int x, int baseY, int radius, Ramp stone, uint32_t seed);
// A band of small pines along a ridge: the far edge of a forest.
void treeLine(const int ridge[320], int height, Ramp needles, uint32_t seed, int spacing,
              Ramp snow = {0, 0});
