// The icon as one Windows .ico file: every size, each drawn for itself, for the Windows
// programs' resources and the installer. The sizes below 256 as bitmaps, the 256-pixel one as
// its PNG (as Windows has read the largest size since Vista).
#pragma once

#include <string>

// Reads hoofstorm-256.png from `iconFolder` (written by writeIconFiles first) and paints the
// other sizes again.
// False after saying why.
bool writeIcoFile(const std::string& iconFolder, const std::string& icoFile);
