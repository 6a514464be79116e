// The host's date and time where the player is, for the names and stamps the game gives the
// files it keeps (screenshots, kept replays).
#pragma once

#include <ctime>

// Now, broken down in the host's time zone.
std::tm hostLocalTimeNow();
