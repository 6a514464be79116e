// A message laid out for the 80-column text screen as a player reads it: broken at the spaces
// between words, never inside a path (C:\Program Files\Hoofstorm is one piece, spaces and
// all), where the screen itself would break at whatever character reached column 80.
#pragma once

#include <string>

// `text` with line breaks put in (each in place of the space it breaks at), for a screen
// whose cursor stands at `column`. A piece wider than a whole line is broken after its last
// path separator that fits, or else at column 80.
std::string wrapForTextScreen(const std::string& text, int column);
