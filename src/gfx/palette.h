// The colour table (DAC): 256 entries of red, green, blue, each 0 ... 63, and its fades.
#pragma once

#include <cstdint>

extern uint8_t workPalette[768];  // the colours a fade-in brings the screen to

void setDacAll(int16_t red, int16_t green, int16_t blue);
void writeDac(const uint8_t* palette);
void readDac(uint8_t* palette);
void fadeToColour(int16_t first, int16_t last, int16_t red, int16_t green, int16_t blue,
                  int16_t steps);
void fadeToPalette(int16_t first, int16_t last, const uint8_t* target, int16_t steps);
