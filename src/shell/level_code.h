// Level codes: 15 characters that carry score, level and a random value, checked by three
// relations and shifted by position.
#pragma once

#include <cstdint>

void encodeLevelCode(char* text);           // from score and level; 16 bytes
int16_t decodeLevelCode(char* text);        // sets score (always, 0 first) and level on 1
