#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "common/game_state.h"
#include "common/random.h"
#include "shell/level_code.h"

namespace {

std::string encode(uint32_t forScore, int16_t forLevel) {
    score = forScore;
    level = forLevel;
    char text[16];
    encodeLevelCode(text);
    return std::string(text);
}

// Decodes a copy (the decoder works in place) and reports the result.
int16_t decode(const std::string& code) {
    char text[32] = {};
    std::memcpy(text, code.data(), code.size());
    return decodeLevelCode(text);
}

TEST(LevelCode, EveryLevelAndScoreRoundTrips) {
    const uint32_t scores[] = {0, 1, 9, 150, 99999, 1234567890, 4294967295u};
    seedRandom(7);
    for (int16_t lv = 1; lv <= 20; ++lv)
        for (uint32_t s : scores) {
            for (int visit = 0; visit < 6; ++visit) {  // every random value r in turn
                std::string code = encode(s, lv);
                ASSERT_EQ(code.size(), 15u);
                for (char c : code) ASSERT_TRUE(c >= 33 && c <= 126) << code;
                score = 12345;
                level = -7;
                ASSERT_EQ(decode(code), 1) << code;
                EXPECT_EQ(score, s) << code;
                EXPECT_EQ(level, lv) << code;
            }
        }
}

TEST(LevelCode, TheSameStateGivesFiveDifferentCodes) {
    seedRandom(3);
    std::set<std::string> codes;
    for (int i = 0; i < 200; ++i) codes.insert(encode(4711, 9));
    EXPECT_EQ(codes.size(), 5u);
}

TEST(LevelCode, ChangingACheckedCharacterIsRejected) {
    const int checked[] = {kDigitCheckPosition, kLevelCheckPosition, kRandomCheckPosition,
                           kRandomPosition, kRandomPlusLevelPosition,
                           kDigitPosition[kCheckedDigit]};
    seedRandom(11);
    std::string code = encode(3141592, 12);
    for (int position : checked)
        for (int delta : {1, -1, 2}) {
            std::string changed = code;
            changed[position] = static_cast<char>(changed[position] + delta);
            score = 99;
            level = 5;
            EXPECT_EQ(decode(changed), 0) << "position " << position;
            EXPECT_EQ(score, 0u);
            EXPECT_EQ(level, 5);
        }
}

TEST(LevelCode, ChangingAFreeDigitIsAcceptedWithAnotherScore) {
    seedRandom(5);
    std::string code = encode(3141592, 12);
    for (int k = 0; k < 10; ++k) {
        if (k == kCheckedDigit) continue;
        std::string changed = code;
        changed[kDigitPosition[k]] = static_cast<char>(changed[kDigitPosition[k]] + 1);
        ASSERT_EQ(decode(changed), 1) << "digit " << k;
        EXPECT_NE(score, 3141592u);
        EXPECT_EQ(level, 12);
    }
}

TEST(LevelCode, CaseMatters) {
    seedRandom(9);
    std::string code = encode(500, 4);
    bool changedAny = false;
    for (size_t i = 0; i < code.size(); ++i) {
        std::string changed = code;
        char c = changed[i];
        if (c >= 'A' && c <= 'Z') changed[i] = static_cast<char>(c - 'A' + 'a');
        else if (c >= 'a' && c <= 'z') changed[i] = static_cast<char>(c - 'a' + 'A');
        else continue;
        changedAny = true;
        int16_t result = decode(changed);
        EXPECT_FALSE(result == 1 && score == 500 && level == 4) << "position " << i;
    }
    EXPECT_TRUE(changedAny);
}

TEST(LevelCode, LevelOutsideThePlayableRangeStillDecodes) {
    // The decoder does not bound the level; the code screen does.
    for (int16_t lv : {int16_t{0}, int16_t{21}, int16_t{24}}) {
        seedRandom(1);
        std::string code = encode(10, lv);
        ASSERT_EQ(decode(code), 1);
        EXPECT_EQ(level, lv);
    }
}

}  // namespace
