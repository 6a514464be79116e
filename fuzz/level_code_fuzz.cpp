// Level codes as the player types them: the input's bytes are key codes into the code
// screen's text field, and what the field holds goes to the decoder. A code it takes has ten
// decimal digits and a score of 32 bits, and for a playable level decodes the same again once
// the game has shown it anew; a code it refuses leaves the score 0 and the level as it was.
#include <cstdint>
#include <cstring>

#include "common/game_state.h"
#include "common/screen_layout.h"
#include "fuzz_support.h"
#include "platform/machine/pc_model.h"
#include "shell/level_code.h"
#include "shell/progression.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64) return 0;  // the field takes 15 characters; the rest would never be read
    FreshMachine machine;
    for (size_t i = 0; i < size; ++i) pcPushKey(data[i]);
    pcPushKey(13);  // Enter, twice in case the keys end in the 0 of an extended key
    pcPushKey(13);

    char text[32] = {};
    enterText(kCodeFieldX, kCodeFieldY, kColourText, text, 0);
    FUZZ_CHECK(std::memchr(text, 0, 16) != nullptr);
    char typed[32];
    std::memcpy(typed, text, sizeof typed);

    score = 777;
    level = 12345;
    int16_t ok = decodeLevelCode(text);
    FUZZ_CHECK(ok == 0 || ok == 1);
    if (ok == 0) {
        FUZZ_CHECK(score == 0);
        FUZZ_CHECK(level == 12345);
        return 0;
    }
    for (int k = 0; k < 10; ++k) {
        int position = kDigitPosition[k];
        auto digit = static_cast<uint8_t>(static_cast<uint8_t>(typed[position]) -
                                          (kCodeBase + position));
        FUZZ_CHECK(digit <= 9);
    }
    if (level < 1 || level > 20) return 0;
    uint32_t decodedScore = score;
    int16_t decodedLevel = level;
    char shown[16];
    encodeLevelCode(shown);
    FUZZ_CHECK(decodeLevelCode(shown) == 1);
    FUZZ_CHECK(score == decodedScore);
    FUZZ_CHECK(level == decodedLevel);
    return 0;
}
