// How long the window holds a failed program's last words when nobody answers them.
#pragma once

#include <cstdint>

// A minute, unless HOOFSTORM_LAST_WORDS_SECONDS names a whole number of seconds from 1 to 60
// (`setting` is its value, or nullptr). Only the tests set it, so that seeing the words go by
// themselves does not cost each test run a minute; a player never needs to.
uint64_t lastWordsHoldNanos(const char* setting);
