/*
 * One shared 32-bit state, wrapping on overflow, feeds every draw.
 */
#include "common/random.h"

namespace {
uint32_t randomState = 1;
}

void seedRandom(uint32_t seed) { randomState = seed; }

int nextRandom() {
    randomState = randomState * 1103515245u + 12345u;
    return static_cast<int>((randomState / 65536u) % 32768u);
}

int random(int n) {
    // From seed 1: 16838 * 6 / 32768 gives 3.
    int32_t product = static_cast<int32_t>(nextRandom()) * n;
    return static_cast<int>(product / 32768);
}
