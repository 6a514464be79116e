// Reads back the PNG files the game and its tools write, for tests to look at their pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PngImage {
    int width = 0, height = 0;
    int channels = 0;             // 3 (red, green, blue) or 4 (and alpha)
    std::vector<uint8_t> pixels;  // row after row; empty when the file could not be read
    const uint8_t* at(int x, int y) const {
        return &pixels[(static_cast<size_t>(y) * width + x) * channels];
    }
};

// An 8-bit RGB or RGBA file; any other kind, or a file that cannot be read, gives no pixels.
PngImage readPng(const std::string& path);
