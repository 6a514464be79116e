// Writes pictures as PNG files: 8-bit indexed pictures as RGB, each index seen through a colour
// table of 6-bit components (the DAC's form), the way the display would show it; and pixels
// that already are colours.
#pragma once

#include <cstdint>

#include "platform/machine/screen_image.h"  // dacTo8Bit

// Returns true when the whole file was written; on failure nothing is left at `path`.
bool writePng(const char* path, const uint8_t* indices, int width, int height,
              const uint8_t* dacColours);

// Writes 8-bit pixels as they are, row after row: red, green, blue and, with `withAlpha`,
// alpha. Returns true when the whole file was written; on failure nothing is left at `path`.
bool writeColourPng(const char* path, const uint8_t* pixels, int width, int height,
                    bool withAlpha);
