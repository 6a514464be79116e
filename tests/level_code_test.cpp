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
    // 3141592 has the digits 2 9 5 1 4 1 3 0 0 0 from the units up; each free one is raised
    // by one, or the 9 lowered by one, so it stays a digit.
    seedRandom(5);
    std::string code = encode(3141592, 12);
    uint32_t power = 1;
    for (int k = 0; k < 10; ++k, power *= 10) {
        if (k == kCheckedDigit) continue;
        int delta = k == 1 ? -1 : 1;
        std::string changed = code;
        changed[kDigitPosition[k]] = static_cast<char>(changed[kDigitPosition[k]] + delta);
        ASSERT_EQ(decode(changed), 1) << "digit " << k;
        EXPECT_EQ(score, 3141592u + static_cast<uint32_t>(delta) * power) << "digit " << k;
        EXPECT_EQ(level, 12);
    }
}

// The same amount added to every character passes all three checks, as each compares two
// shifted values; a code typed with Caps Lock on is such a shift for every letter. Only codes
// whose ten digits are all 0 ... 9 and whose score fits in 32 bits are taken.
std::string shiftedBy(const std::string& code, int amount) {
    std::string shifted = code;
    for (char& c : shifted) c = static_cast<char>(c + amount);
    return shifted;
}

std::string lowerCase(const std::string& code) {
    std::string lower = code;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

TEST(LevelCode, ShiftedAndLowerCaseFormsAreRejected) {
    struct Form {
        const char* name;
        std::string code;
    };
    // Level 2 with 150 points, as the game shows it; the lower-case form used to start level 2
    // with 1,195,817,334 points.
    const std::string shown = "AICHEFJHKKKORNO";
    score = 1;
    level = 1;
    ASSERT_EQ(decode(shown), 1);
    ASSERT_EQ(score, 150u);
    ASSERT_EQ(level, 2);

    seedRandom(21);
    const std::string nines = encode(999999999, 7);     // every digit but the top one a 9
    const std::string large = encode(4200000000u, 19);  // one up in every digit passes 2^32
    const std::string top = encode(4294967295u, 20);
    const std::string zero = encode(0, 1);
    const Form forms[] = {
        {"lower case", lowerCase(shown)},
        {"lower case of the highest score", lowerCase(top)},
        {"lower case of score 0", lowerCase(zero)},
        {"Caps Lock's 32 up", shiftedBy(shown, 32)},
        {"ten up: no digit is a digit", shiftedBy(zero, 10)},
        {"one down from a 0", shiftedBy(shown, -1)},
        {"one up from a 9", shiftedBy(nines, 1)},
        {"one up past the 32-bit score", shiftedBy(large, 1)},
        {"one up from the highest score", shiftedBy(top, 1)},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        score = 77;
        level = 5;
        EXPECT_EQ(decode(form.code), 0) << form.code;
        EXPECT_EQ(score, 0u);
        EXPECT_EQ(level, 5);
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
