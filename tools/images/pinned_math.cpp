#include "pinned_math.h"

#include <cfloat>
#include <cmath>
#include <limits>

// Guards against a build that would draw different pixels: evaluation in wider registers
// (x87) or fast-math's licence to reorder.
static_assert(FLT_EVAL_METHOD == 0, "build the picture tool with SSE (or other IEEE) floats");
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "the picture tool needs IEEE floating point");
#if defined(__FAST_MATH__)
#error "the picture tool must not be built with -ffast-math"
#endif

namespace {

constexpr double kHalfPi = 1.5707963267948966;

// Taylor series about 0, for |t| <= pi / 4, where they are good to about 1e-9.
double sinNearZero(double t) {
    const double t2 = t * t;
    return t * (1.0 + t2 * (-1.0 / 6 + t2 * (1.0 / 120 + t2 * (-1.0 / 5040 + t2 * (1.0 / 362880)))));
}

double cosNearZero(double t) {
    const double t2 = t * t;
    return 1.0 + t2 * (-0.5 + t2 * (1.0 / 24 + t2 * (-1.0 / 720 + t2 * (1.0 / 40320))));
}

// sin(x + quarterTurns * pi / 2) for the x left after taking out whole quarter turns.
float sinQuarter(double radians, int extraQuarters) {
    const double turns = std::floor(radians / kHalfPi + 0.5);
    const double t = radians - turns * kHalfPi;
    const int quadrant = (static_cast<int>(turns) + extraQuarters) & 3;
    switch (quadrant) {
        case 0: return static_cast<float>(sinNearZero(t));
        case 1: return static_cast<float>(cosNearZero(t));
        case 2: return static_cast<float>(-sinNearZero(t));
        default: return static_cast<float>(-cosNearZero(t));
    }
}

}  // namespace

float pinnedSin(float radians) { return sinQuarter(radians, 0); }
float pinnedCos(float radians) { return sinQuarter(radians, 1); }
