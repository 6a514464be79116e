// The icon as one Windows .ico file: every size the icons folder holds, each as its PNG (as
// Windows has read them in icon files since Vista), for the Windows programs' resources and
// the installer.
#pragma once

#include <string>

// Reads hoofstorm-SIZE.png of every size from `iconFolder` (written by writeIconFiles first).
// False after saying why.
bool writeIcoFile(const std::string& iconFolder, const std::string& icoFile);
