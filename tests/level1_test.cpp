// Level 1 played whole from a seed, with the bot and without input.
#include <gtest/gtest.h>

#include <cstring>

#include "common/game_state.h"
#include "common/screen_layout.h"
#include "gfx/picture.h"
#include "levels/levels.h"
#include "platform/machine/platform.h"
#include "support/levels_setup.h"

namespace {

struct EntryStepCase {
    uint32_t seed;
    int8_t speed;
    int16_t stepMin, stepMax;  // a deer's step at entry, (random(6) + 3) / speed + 6 - speed
};
constexpr EntryStepCase kSpeedCases[] = {
    {1, 1, 8, 13}, {7, 2, 5, 8}, {42, 3, 4, 5}, {99, 4, 2, 4}, {2024, 2, 5, 8},
};

TEST(Level1, TheBotPassesWithTenPointsAHitAndFifteenDeerAppear) {
    for (const EntryStepCase& c : kSpeedCases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed << " speed " << int(c.speed));
        prepareLevelMachine(c.speed, c.seed);
        level = 1;
        LevelWatch watch;
        watch.startCount = 16;
        installLevelBot(watch);

        EXPECT_EQ(runLevel1(), 1);
        EXPECT_EQ(level, 2);
        EXPECT_GE(hits, 10);
        EXPECT_LE(hits, 15);
        EXPECT_EQ(score, 10u * static_cast<uint32_t>(hits));
        EXPECT_EQ(watch.hitsSeen, hits);
        EXPECT_EQ(watch.pointsSeen, score);
        EXPECT_EQ(watch.entries, 15);
        EXPECT_EQ(zoviLeft, 0);
        EXPECT_EQ(watch.badEntryX, 0);
        EXPECT_GE(watch.entryStepMin[0], c.stepMin);
        EXPECT_LE(watch.entryStepMax[0], c.stepMax);
        // The level ends at a roll, never with a deer still on the way in.
        EXPECT_FALSE(levelInPlay);
        EXPECT_FALSE(platformMousePointerShown());
        EXPECT_EQ(lastLoadedPicture, kPictureFieldMeadow);
        EXPECT_EQ(std::memcmp(platformDacTable(), picture.palette, 768), 0);
    }
}

TEST(Level1, TheStatusLineShowsSixteenUntilTheFirstDeerEnters) {
    for (const EntryStepCase& c : kSpeedCases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed);
        prepareLevelMachine(c.speed, c.seed);
        level = 1;
        LevelWatch watch;
        watch.startCount = 16;
        installLevelBot(watch);
        runLevel1();
        EXPECT_GT(watch.framesBeforeFirstEntry, 0);
        EXPECT_EQ(watch.statusWrongBeforeFirstEntry, 0);
        EXPECT_TRUE(watch.statusRightAtFirstEntry);
    }
}

TEST(Level1, WithoutInputItFailsWithNoHits) {
    for (const EntryStepCase& c : kSpeedCases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed);
        prepareLevelMachine(c.speed, c.seed);
        level = 1;
        score = 120;  // the score the game brought in stays
        LevelWatch watch;
        watch.aim = BotAim::none;
        installLevelBot(watch);

        EXPECT_EQ(runLevel1(), 0);
        EXPECT_EQ(level, 1);
        EXPECT_EQ(hits, 0);
        EXPECT_EQ(score, 120u);
        EXPECT_EQ(watch.entries, 15);
        EXPECT_EQ(zoviLeft, 0);
    }
}

// A hand-edited or damaged ZOVI.DAT: the timer runs any byte outside 1 ... 4 at speed 2's rate,
// and the deer step as at speed 2 (5 ... 8), so 15 deer cross and the level ends.
TEST(Level1, ASpeedByteOutsideOneToFourStepsAsSpeedTwo) {
    for (uint8_t byte : {0, 5, 6, 7, 127, 255}) {
        SCOPED_TRACE(testing::Message() << "speed byte " << int(byte));
        prepareLevelMachine(static_cast<int8_t>(byte), 77);
        level = 1;
        LevelWatch watch;
        watch.aim = BotAim::none;
        installLevelBot(watch);

        EXPECT_EQ(runLevel1(), 0);
        EXPECT_EQ(watch.entries, 15);
        EXPECT_GE(watch.entryStepMin[0], 5);
        EXPECT_LE(watch.entryStepMax[0], 8);
        EXPECT_EQ(platformTimerDivisor(), 38492);
    }
}

TEST(Level1, TheSameSeedPlaysTheSameLevel) {
    LevelWatch first, second;
    for (LevelWatch* watch : {&first, &second}) {
        prepareLevelMachine(2, 31337);
        level = 1;
        installLevelBot(*watch);
        runLevel1();
    }
    EXPECT_EQ(first.frames, second.frames);
    EXPECT_EQ(first.hitsSeen, second.hitsSeen);
    EXPECT_EQ(first.runningYMin, second.runningYMin);
    EXPECT_EQ(first.runningYMax, second.runningYMax);
}

}  // namespace
