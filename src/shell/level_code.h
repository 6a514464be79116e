// Level codes: 15 characters that carry score, level and a random value, checked by three
// relations and shifted by position.
#pragma once

#include <cstdint>

// Every character stays within 'A' (65) ... 'c' (99) for the values that occur: digits 0 ... 9,
// r 0 ... 4, r + level up to 24 and the checks derived from them.
constexpr int kCodeBase = 'A';

// Where each quantity stands in the code.
constexpr int kDigitPosition[10] = {4, 12, 9, 0, 14, 5, 10, 2, 13, 7};  // units digit first
constexpr int kRandomPosition = 8;
constexpr int kRandomPlusLevelPosition = 3;
constexpr int kDigitCheckPosition = 6;    // the score digit below, plus kDigitCheckOffset
constexpr int kLevelCheckPosition = 11;   // r + level, minus kLevelCheckOffset
constexpr int kRandomCheckPosition = 1;   // r, plus kRandomCheckOffset
constexpr int kCheckedDigit = 4;
constexpr int kDigitCheckOffset = 3;
constexpr int kLevelCheckOffset = 1;
constexpr int kRandomCheckOffset = 5;

constexpr int kCodeLength = 15;

void encodeLevelCode(char* text);           // from score and level; 16 bytes
int16_t decodeLevelCode(char* text);        // sets score (always, 0 first) and level on 1
