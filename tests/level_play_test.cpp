// Every level played whole from a seed: with the bot it passes, without input it fails (the
// bonus level passes anyway); the deer that appear, the points a hit gives, the steps at entry,
// the field, and what `level` becomes.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

#include "common/game_state.h"
#include "common/screen_layout.h"
#include "gfx/picture.h"
#include "gfx/sprite.h"
#include "levels/levels.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "support/levels_setup.h"

namespace {

constexpr int16_t kAnyField = -1;

struct PlayCase {
    const char* name;
    int16_t (*routine)();
    int16_t levelBefore, levelAfterPass;
    int8_t speed;
    uint32_t seed;
    int deer;
    int16_t quota;
    bool turns;  // a deer turns back once, worth 15 on its way back
    bool band;   // running deer stay within rows 14 ... 173
    int16_t field;
    int16_t stepMin[2], stepMax[2];  // horizontal step at entry, per deer
};

const PlayCase kCases[] = {
    {"level 1", runLevel1, 1, 2, 2, 11, 15, 10, false, false, kPictureFieldMeadow, {5, 0}, {8, 0}},
    {"level 2", runLevel2, 2, 3, 1, 12, 15, 10, false, false, kPictureField2, {10, 0}, {19, 0}},
    {"level 3", runLevel3, 3, 900, 2, 13, 15, 10, true, true, kPictureField3, {10, 0}, {12, 0}},
    {"bonus", runBonusLevel, 900, 4, 2, 14, 30, 0, true, true, kPictureFieldBonus, {6, 6},
     {8, 8}},
    {"level 4", runLevel4, 4, 5, 3, 15, 30, 15, true, true, kPictureField4, {4, 4}, {6, 6}},
    {"level 5", runLevel5, 5, 6, 2, 16, 30, 20, false, true, kPictureField2, {6, 6}, {9, 9}},
    {"level 6", runLevel6, 6, 7, 4, 17, 30, 20, false, true, kPictureFieldMeadow, {3, 3}, {4, 4}},
    {"level 7", runMoreZovi, 7, 8, 2, 18, 25, 18, false, true, kAnyField, {5, 6}, {5, 6}},
    {"level 12", runMoreZovi, 12, 13, 1, 19, 25, 18, false, true, kAnyField, {9, 10}, {9, 10}},
    {"level 20", runMoreZovi, 20, 21, 4, 20, 25, 18, false, true, kAnyField, {15, 16}, {15, 16}},
};

void PrintTo(const PlayCase& c, std::ostream* out) { *out << c.name; }

class LevelPlay : public testing::TestWithParam<PlayCase> {};

TEST_P(LevelPlay, TheBotPassesIt) {
    const PlayCase& c = GetParam();
    prepareLevelMachine(c.speed, c.seed);
    level = c.levelBefore;
    score = 1000;
    uint32_t heapBefore = pcFarHeapHeld();
    LevelWatch watch;
    installLevelBot(watch);

    EXPECT_EQ(c.routine(), 1);
    EXPECT_EQ(level, c.levelAfterPass);
    EXPECT_GE(hits, c.quota);
    EXPECT_GT(hits, 0);
    EXPECT_EQ(watch.hitsSeen, hits);
    EXPECT_EQ(score, 1000u + watch.pointsSeen);
    if (!c.turns) {
        EXPECT_EQ(watch.turnedHits, 0);
    }
    EXPECT_EQ(watch.entries, c.deer);
    EXPECT_LE(zoviLeft, 0);
    EXPECT_EQ(watch.badEntryX, 0);
    for (int i = 0; i < (c.deer == 15 ? 1 : 2); ++i) {
        EXPECT_GT(watch.entriesAt[i], 0);
        EXPECT_GE(watch.entryStepMin[i], c.stepMin[i]);
        EXPECT_LE(watch.entryStepMax[i], c.stepMax[i]);
    }
    if (c.band) {
        EXPECT_GE(watch.runningYMin, 14);
        EXPECT_LE(watch.runningYMax, 173);
    }
    if (c.field == kAnyField) {
        EXPECT_GE(lastLoadedPicture, kPictureFieldMeadow);
        EXPECT_LE(lastLoadedPicture, kPictureFieldBonus);
    } else {
        EXPECT_EQ(lastLoadedPicture, c.field);
    }
    EXPECT_EQ(std::memcmp(platformDacTable(), picture.palette, 768), 0);
    // With one deer the crosshair always stands on it; with two the other one is seen.
    if (c.deer != 15) {
        EXPECT_GT(watch.deerPicturesChecked, 0);
    }
    EXPECT_EQ(watch.deerPicturesWrong, 0);
    // The second deer is gone with its save buffer, and the first deer's bitmaps are intact.
    EXPECT_EQ(secondZovi, nullptr);
    EXPECT_EQ(pcFarHeapHeld(), heapBefore);
    EXPECT_TRUE(zoviFramesIntact());
    EXPECT_FALSE(levelInPlay);
    EXPECT_FALSE(platformMousePointerShown());
}

TEST_P(LevelPlay, WithoutInputItFails) {
    const PlayCase& c = GetParam();
    prepareLevelMachine(c.speed, c.seed);
    level = c.levelBefore;
    score = 1000;
    LevelWatch watch;
    watch.aim = BotAim::none;
    installLevelBot(watch);

    bool bonus = c.quota == 0;
    EXPECT_EQ(c.routine(), bonus ? 1 : 0);
    EXPECT_EQ(level, bonus ? c.levelAfterPass : c.levelBefore);
    EXPECT_EQ(hits, 0);
    EXPECT_EQ(score, 1000u);
    EXPECT_EQ(watch.entries, c.deer);
    EXPECT_EQ(secondZovi, nullptr);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelPlay, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PlayCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == ' ') ch = '_';
                             return name;
                         });

TEST(LevelTurns, ADeerOnItsWayBackIsWorthFifteen) {
    struct Case {
        int16_t (*routine)();
        int16_t levelBefore;
        uint32_t seed;
    };
    const Case cases[] = {{runLevel3, 3, 21}, {runLevel4, 4, 22}, {runBonusLevel, 900, 23}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.levelBefore);
        prepareLevelMachine(2, c.seed);
        level = c.levelBefore;
        LevelWatch watch;
        watch.aim = BotAim::turnedDeer;
        installLevelBot(watch);
        c.routine();
        // A deer that has not turned can still fall to a click aimed at the other one.
        EXPECT_GT(watch.turnedHits, hits / 2);
        EXPECT_EQ(watch.hitsSeen, hits);
        EXPECT_EQ(score, watch.pointsSeen);
        EXPECT_EQ(score, 15u * static_cast<uint32_t>(watch.turnedHits) +
                             10u * static_cast<uint32_t>(hits - watch.turnedHits));
    }
}

TEST(LevelTurns, TheNextLevelDrawsTheFirstDeerAfterATwoDeerLevel) {
    prepareLevelMachine(2, 77);
    level = 5;
    LevelWatch twoDeer;
    installLevelBot(twoDeer);
    runLevel5();
    ASSERT_TRUE(zoviFramesIntact());
    // The comparison below means something only if the deer has pixels to show.
    int opaque = 0;
    for (int i = 0; i < 37 * 29; ++i) opaque += zoviSprite.frames[1][i] != 0 ? 1 : 0;
    ASSERT_GT(opaque, 200);

    LevelWatch oneDeer;
    oneDeer.aim = BotAim::none;
    installLevelBot(oneDeer);
    level = 1;
    runLevel1();
    EXPECT_GT(oneDeer.deerPicturesChecked, 0);
    EXPECT_EQ(oneDeer.deerPicturesWrong, 0);
}

TEST(LevelFields, TwoPlaysOfALaterLevelMayShowDifferentFields) {
    bool seen[kPictureCount] = {};
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        prepareLevelMachine(4, seed);
        level = 9;
        LevelWatch watch;
        watch.aim = BotAim::none;
        installLevelBot(watch);
        runMoreZovi();
        ASSERT_GE(lastLoadedPicture, kPictureFieldMeadow);
        ASSERT_LE(lastLoadedPicture, kPictureFieldBonus);
        seen[lastLoadedPicture] = true;
    }
    int different = 0;
    for (bool s : seen) different += s ? 1 : 0;
    EXPECT_GE(different, 2);
}

}  // namespace
