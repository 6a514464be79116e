// Floating point that draws the same pixels on every compiler, library and optimisation level.
// The builder is compiled with contraction off and without fast-math (see CMakeLists.txt), so
// + - * / and the correctly rounded std::sqrt, std::floor, std::ceil, std::fabs and std::lround
// give the same bits everywhere. Sine and cosine are not correctly rounded in any maths library
// (and a compiler's constant folding may round them differently from the library at run time),
// so the pictures take them from here instead.
#pragma once

float pinnedSin(float radians);
float pinnedCos(float radians);
