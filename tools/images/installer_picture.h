// The Windows installer's picture as the wizard takes it: a 24-bit BMP file.
#pragma once

#include <string>

// Paints it (paintInstallerPicture) and writes it at twice the painted size, each pixel a
// square of four as the game shows its pictures. False after saying why.
bool writeInstallerPicture(const std::string& file);
