// Text between the game's UTF-8 and Windows' UTF-16, and Windows' own words for an error code.
// Windows hosts only (windows_text_windows.cpp).
#pragma once

#include <string>

std::wstring wideFromUtf8(const std::string& utf8);
std::string utf8FromWide(const std::wstring& wide);
// "Access is denied", without the full stop and line end Windows adds.
std::string windowsErrorText(unsigned long error);
