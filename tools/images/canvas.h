// The picture being drawn: 320 x 200 colour indices and the colour table they are seen
// through (8-bit components, as the archive stores them). Every painter draws into these two.
#pragma once

#include <cstdint>

constexpr int kCanvasWidth = 320;
constexpr int kCanvasHeight = 200;

extern uint8_t canvas[kCanvasWidth * kCanvasHeight];
extern uint8_t colourTable[768];

void clearCanvas(uint8_t colour);
// Clipped: painters may draw shapes that reach past the edges.
void plot(int x, int y, uint8_t colour);
uint8_t pixelAt(int x, int y);  // 0 outside the canvas
bool onCanvas(int x, int y);
