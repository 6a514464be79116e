// Writes pictures as PNG files: 8-bit indexed pictures as RGB, each index seen through a colour
// table of 6-bit components (the DAC's form), the way the display would show it; and pixels
// that already are colours.
#pragma once

#include <cstdint>
#include <string>

#include "platform/machine/screen_image.h"  // dacTo8Bit

// Returns true when the whole file was written; on failure nothing is left at `path` (nor put in
// place of something there that is no file, a FIFO say, which is never waited on), and
// `problem`, when given, says why as the end of a sentence that starts with a file's name ("is
// a FIFO, not a file", or the system's reason).
bool writePng(const char* path, const uint8_t* indices, int width, int height,
              const uint8_t* dacColours, std::string* problem = nullptr);

// Writes 8-bit pixels as they are, row after row: red, green, blue and, with `withAlpha`,
// alpha. As writePng otherwise.
bool writeColourPng(const char* path, const uint8_t* pixels, int width, int height,
                    bool withAlpha, std::string* problem = nullptr);
