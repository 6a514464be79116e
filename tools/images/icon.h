// The game's icon: the running deer of the sprite sheet on a dark rounded square, each size
// drawn for itself (the deer's strokes and outline, the rim and the crosshair fitted to it).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};
// The size compiled into the window.
constexpr int kWindowIconSize = 64;
// The browser page's icons for an installed page and a home screen, and its maskable one.
constexpr int kWebIconSizes[] = {192, 512};
constexpr int kWebMaskableIconSize = 512;

// size x size pixels, row after row, each red, green, blue, alpha.
std::vector<uint8_t> paintIcon(int size);
// The same, filling the whole square with no rim or transparency, the deer within the middle
// circle a device's mask always keeps.
std::vector<uint8_t> paintMaskableIcon(int size);

// hoofstorm-SIZE.png for every size in `folder` (made when missing), and the window's icon as
// a list of byte values for an array initialiser in `includeFile`. False after saying why.
bool writeIconFiles(const std::string& folder);
// hoofstorm-192.png, hoofstorm-512.png and hoofstorm-maskable-512.png in `folder`.
bool writeWebIconFiles(const std::string& folder);
bool writeWindowIconInclude(const std::string& includeFile);
