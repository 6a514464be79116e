// The classic C library generator of 15-bit values, our own so that every host draws the same
// numbers from the same seed (a host rand() may return 31-bit values).
#pragma once

#include <cstdint>

void seedRandom(uint32_t seed);
// The next value, 0 ... 32767.
int nextRandom();
// (r * n) / 32768 for a fresh value r, with a 32-bit product: 0 ... n - 1.
int random(int n);
