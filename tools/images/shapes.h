// Drawing primitives on the canvas: flat and shaded fills, bevelled panels and sunken fields,
// ellipses, polygons and lines. Rectangles are given as x, y, width, height.
#pragma once

#include <cstdint>
#include <functional>

#include "colour_plan.h"

// Decides the colour of one pixel of a filled shape; `u` and `v` run 0 ... 1 across the
// shape's bounding box (left to right, top to bottom).
using PixelShader = std::function<uint8_t(int x, int y, float u, float v)>;

void fillRect(int x, int y, int w, int h, uint8_t colour);
void shadeRect(int x, int y, int w, int h, const PixelShader& shader);
// Vertical dithered gradient along a ramp from shade `top` to shade `bottom`.
void gradientRect(int x, int y, int w, int h, Ramp ramp, float top, float bottom);
void frameRect(int x, int y, int w, int h, uint8_t colour);

// A raised button: face graded along `face`, lit edges top and left, shadowed bottom and right,
// `depth` pixels of bevel, all inside the rectangle.
void raisedPanel(int x, int y, int w, int h, Ramp face, int depth);
// A frame `depth` pixels wide drawn OUTSIDE the rectangle, lit from the top left so the inside
// looks sunken; the inside itself is filled with `inside`.
void sunkenField(int x, int y, int w, int h, Ramp rim, int depth, uint8_t inside);

void fillEllipse(int cx, int cy, int rx, int ry, const PixelShader& shader);
void fillEllipse(int cx, int cy, int rx, int ry, uint8_t colour);
// A filled polygon of up to 32 corners, scan-converted with the even-odd rule.
void fillPolygon(const int* xs, const int* ys, int corners, const PixelShader& shader);
void fillPolygon(const int* xs, const int* ys, int corners, uint8_t colour);
void drawLine(int x1, int y1, int x2, int y2, uint8_t colour);
void thickLine(int x1, int y1, int x2, int y2, int width, uint8_t colour);

// Darkens or lightens what is already drawn: every pixel of the rectangle that holds an entry
// of `ramp` moves `steps` entries along it (negative = darker).
void shiftWithinRamp(int x, int y, int w, int h, Ramp ramp, int steps);
