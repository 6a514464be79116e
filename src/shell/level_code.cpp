// A level code is fifteen values, each written as value + position + kCodeBase: the ten score
// digits, a random r (0 ... 4), r + level, and three check values tied to a score digit, to
// r + level and to r. The same game state thus gives one of five codes, and a change to any
// character that takes part in a check is caught, as is a digit that is no decimal digit.
#include "shell/level_code.h"

#include <cstdint>

#include "common/game_state.h"
#include "common/random.h"

void encodeLevelCode(char* text) {
    uint8_t value[kCodeLength];
    uint32_t rest = score;
    for (int k = 0; k < 10; ++k) {
        value[kDigitPosition[k]] = static_cast<uint8_t>(rest % 10);
        rest /= 10;
    }
    int r = random(5);
    value[kRandomPosition] = static_cast<uint8_t>(r);
    value[kRandomPlusLevelPosition] = static_cast<uint8_t>(r + level);
    value[kDigitCheckPosition] =
        static_cast<uint8_t>(value[kDigitPosition[kCheckedDigit]] + kDigitCheckOffset);
    value[kLevelCheckPosition] =
        static_cast<uint8_t>(value[kRandomPlusLevelPosition] - kLevelCheckOffset);
    value[kRandomCheckPosition] = static_cast<uint8_t>(r + kRandomCheckOffset);
    for (int i = 0; i < kCodeLength; ++i)
        text[i] = static_cast<char>(static_cast<uint8_t>(value[i] + i + kCodeBase));
    text[kCodeLength] = '\0';
}

int16_t decodeLevelCode(char* text) {
    score = 0;
    int8_t value[kCodeLength];
    for (int i = 0; i < kCodeLength; ++i) {
        auto unshifted = static_cast<uint8_t>(static_cast<uint8_t>(text[i]) - (kCodeBase + i));
        text[i] = static_cast<char>(unshifted);
        value[i] = static_cast<int8_t>(unshifted);
    }
    auto at = [&](int position) { return static_cast<int16_t>(value[position]); };
    if (at(kDigitCheckPosition) != at(kDigitPosition[kCheckedDigit]) + kDigitCheckOffset ||
        at(kLevelCheckPosition) != at(kRandomPlusLevelPosition) - kLevelCheckOffset ||
        at(kRandomCheckPosition) != at(kRandomPosition) + kRandomCheckOffset)
        return 0;

    // The three checks compare shifted values, so adding the same amount to every character
    // (a code typed with Caps Lock on) passes them all. A code is only whole when its ten
    // digits are decimal digits and make a score the game can hold.
    uint64_t decoded = 0;
    for (int k = 9; k >= 0; --k) {
        int16_t digit = at(kDigitPosition[k]);
        if (digit < 0 || digit > 9) return 0;
        decoded = decoded * 10 + static_cast<uint64_t>(digit);
    }
    if (decoded > UINT32_MAX) return 0;

    level = static_cast<int16_t>(at(kRandomPlusLevelPosition) - at(kRandomPosition));
    score = static_cast<uint32_t>(decoded);
    return 1;
}
