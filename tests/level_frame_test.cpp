// The rules of a single frame, on prepared deer and crosshair: the shot, the click protocol in
// a level, Escape, the entry rolls, and the steering that sets the levels apart.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "common/game_state.h"
#include "common/random.h"
#include "common/screen_layout.h"
#include "gfx/sprite.h"
#include "gfx/surface.h"
#include "input/input.h"
#include "levels/level_framework.h"
#include "levels/levels.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "support/levels_setup.h"

namespace {

// SetUp gives speed 2 and random seed 1; a test that needs another speed, seed or level sets it
// itself. TearDown ends the frame test even after loops that have already ended their last one, so
// endFrameTest has to bear being called twice in a row.
class LevelFrame : public testing::Test {
protected:
    void SetUp() override { prepareLevelMachine(2, 1); }
    void TearDown() override { endFrameTest(); }
};

// The sprite is looked up through levelDeer on each call. Index 1 is used here only with rules
// that put two deer in play.
Sprite& deer(int index) { return *levelDeer[index]; }

// ---- the shot ---------------------------------------------------------------------------------

TEST_F(LevelFrame, OnlyClickPointsStrictlyInsideTheBoxHit) {
    int hitCount = 0;
    // The sweep reaches 4 pixels past the 37 x 29 box on every side, so each border is tried from
    // within, on the line and from outside. The border lines themselves miss: columns 101 to 136
    // and rows 81 to 108 hit, which gives the 36 * 28 = 1008 hits expected at the end.
    for (int hy = 76; hy <= 113; ++hy)
        for (int hx = 96; hx <= 141; ++hx) {
            // A fresh start for every point clears hits and arms the click again. Without it the
            // button held from the previous point would block the shot.
            beginFrameTest(kLevel1Rules);
            placeDeer(0, 100, 80, 1, 0, 0, 1);
            frameWithMouse(hx, hy, 1);
            bool inside = 100 < hx && hx < 137 && 80 < hy && hy < 109;
            ASSERT_EQ(hits, inside ? 1 : 0) << "click at " << hx << ", " << hy;
            hitCount += hits;
        }
    EXPECT_EQ(hitCount, 36 * 28);
}

TEST_F(LevelFrame, AHitDropsTheDeerInItsShotPose) {
    struct Case {
        const LevelRules* rules;
        int16_t frame;
        // Range of the downward step drawn at the hit, both ends included.
        int16_t fallMin, fallMax;
    };
    const Case cases[] = {
        {&kLevel1Rules, 1, 6, 17}, {&kLevel2Rules, 0, 9, 14}, {&kLevel5Rules, 1, 9, 14},
        {&kMoreZoviRules, 0, 9, 14},
    };
    for (const Case& c : cases) {
        std::set<int16_t> falls;
        for (uint32_t seed = 1; seed <= 200; ++seed) {
            seedRandom(seed);
            beginFrameTest(*c.rules);
            placeDeer(0, 100, 80, c.frame, 6, 1, 1);
            // The deer still faces the way it entered, so the hit is worth 10. A pose that differs
            // from the entry facing marks a deer on its way back, worth 15.
            entryFacing[0] = static_cast<uint8_t>(c.frame);
            frameWithMouse(120, 90, 1);
            ASSERT_EQ(deer(0).state, 2);
            // Poses 0 and 1 are the two running directions, and adding 2 gives the shot pose of
            // the same direction: 0 becomes 2, 1 becomes 3.
            ASSERT_EQ(deer(0).frame, c.frame + 2);
            ASSERT_EQ(deer(0).stepX, 0);
            ASSERT_EQ(score, 10u);
            falls.insert(deer(0).stepY);
            // It falls straight down in the frame it is hit.
            ASSERT_EQ(deer(0).x, 100);
            // The drawn fall replaces the running step of 1 before the move, so the row already
            // reflects the new step.
            ASSERT_EQ(deer(0).y, 80 + deer(0).stepY);
            endFrameTest();
        }
        EXPECT_EQ(*falls.begin(), c.fallMin);
        EXPECT_EQ(*falls.rbegin(), c.fallMax);
        // Together with the two ends this proves there are no gaps: for level 1, 17 - 6 + 1 = 12
        // different steps must turn up within the 200 seeds.
        EXPECT_EQ(falls.size(), static_cast<size_t>(c.fallMax - c.fallMin + 1));
    }
}

// Frames of mouse input on a deer standing still at (100, 80), one case a row.
struct ButtonFrame {
    // Bit 0 is the left button and bit 1 the right, so 3 means both are down.
    int buttons;
    bool onDeer;          // aim inside the deer's box, or beside it
    int hitsAfter;
    int armedAfter;
    int crosshairFrameAfter;
};
struct ButtonCase {
    const char* name;
    std::vector<ButtonFrame> frames;
};

TEST_F(LevelFrame, TheClickProtocolTakesOnePressAtATime) {
    // The click is armed when a case starts. A press of one button uses it up, wherever it is
    // aimed, and a frame with no button or with both arms it again. So 1, 1, 1, 0, 1 can shoot on
    // the first and last frames only, while 3 followed by 1 shoots at once. Going from 2 straight
    // to 1 has no arming frame between and does nothing. Four right presses take the crosshair
    // through 1, 2, 3 and back to 0.
    const ButtonCase cases[] = {
        {"a held button fires once",
         {{1, false, 0, 0, 0}, {1, true, 0, 0, 0}, {1, true, 0, 0, 0}, {0, true, 0, 1, 0},
          {1, true, 1, 0, 0}}},
        {"both buttons neither shoot nor cycle, and re-arm",
         {{1, false, 0, 0, 0}, {3, true, 0, 1, 0}, {3, true, 0, 1, 0}, {1, true, 1, 0, 0}}},
        {"the right button cycles the crosshair once a press",
         {{2, true, 0, 0, 1}, {2, true, 0, 0, 1}, {0, true, 0, 1, 1}, {2, true, 0, 0, 2},
          {0, true, 0, 1, 2}, {2, true, 0, 0, 3}, {0, true, 0, 1, 3}, {2, true, 0, 0, 0}}},
        {"a left press while the right is held is not taken",
         {{2, true, 0, 0, 1}, {1, true, 0, 0, 1}, {0, true, 0, 1, 1}, {1, true, 1, 0, 1}}},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        beginFrameTest(kLevel1Rules);
        placeDeer(0, 100, 80, 1, 0, 0, 1);
        int n = 0;
        for (const ButtonFrame& f : c.frames) {
            SCOPED_TRACE(testing::Message() << "frame " << n++);
            // The point 118, 94 is the middle of the box, 18 columns and 14 rows in from 100, 80.
            // The other point lies left of it and below it.
            frameWithMouse(f.onDeer ? 118 : 60, f.onDeer ? 94 : 150, f.buttons);
            EXPECT_EQ(hits, f.hitsAfter);
            EXPECT_EQ(clickArmed, f.armedAfter);
            EXPECT_EQ(cursorSprite.frame, f.crosshairFrameAfter);
        }
        endFrameTest();
    }
}

// While the deer falls, a press is not taken at all, so clickArmed stays 1 although the button is
// down throughout. That is why the same held button still counts as a new press in the first frame
// after the fall.
TEST_F(LevelFrame, NoShotWhileTheDeerFallsAndTheHeldButtonFiresWhenItHasLeft) {
    beginFrameTest(kLevel1Rules);
    placeDeer(0, 100, 150, 3, 0, 10, 2);
    int frames = 0;
    // The cap of 20 frames stops the loop if the deer never leaves play; the check after it then
    // sees -1 instead of a frame count.
    while (deer(0).state == 2 && frames < 20) {
        frameWithMouse(118, 160, 1);
        ++frames;
        ASSERT_EQ(clickArmed, 1);
        ASSERT_EQ(hits, 0);
    }
    // After five frames the deer stands at row 200, which is still in play. The sixth takes it to
    // 210 and ends the fall, and the click of that frame is still refused.
    EXPECT_EQ(deer(0).state == 2 ? -1 : frames, 6);  // 150 + 6 x 10 passes 200
    // This press is taken but misses, since the deer was left at row 210, well below the aim at
    // 160.
    frameWithMouse(118, 160, 1);
    EXPECT_EQ(clickArmed, 0);
    EXPECT_EQ(hits, 0);
}

TEST_F(LevelFrame, ADeerOutOfPlayIsStillTestedWhereItLeft) {
    beginFrameTest(kLevel1Rules);
    placeDeer(0, 100, -21, 1, 4, -1, 0);  // ran out through the top edge
    // The box at row -21 reaches down to row 8, so row 3 is inside it. The hit test ignores that
    // the state is 0, and the hit puts the deer back into play as a falling one.
    frameWithMouse(110, 3, 1);
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(deer(0).state, 2);
    EXPECT_EQ(deer(0).frame, 3);
}

TEST_F(LevelFrame, EscapeFailsTheLevelEvenAfterTheQuotaButTheHitOfThatFrameScores) {
    struct Case {
        const LevelRules* rules;
        int16_t levelBefore;
        int16_t resultAfter;
        int16_t levelAfter;
    };
    const Case cases[] = {
        {&kLevel1Rules, 1, 0, 1}, {&kLevel3Rules, 3, 0, 3}, {&kLevel6Rules, 6, 0, 6},
        {&kMoreZoviRules, 20, 0, 20}, {&kBonusLevelRules, 900, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.levelBefore);
        beginFrameTest(*c.rules);
        level = c.levelBefore;
        // Enough hits to pass, so that a failing result can come only from Escape.
        hits = 20;
        score = 500;
        placeDeer(0, 100, 80, 1, 0, 0, 1);
        pcPushKey(27);
        frameWithMouse(118, 94, 1);
        EXPECT_EQ(levelOver, 1);
        // Escape is handled before the shot: it clears the 20 hits, and the click of the same
        // frame then counts 1. The score is not cleared, so it goes from 500 to 510.
        EXPECT_EQ(hits, 1);
        EXPECT_EQ(score, 510u);
        // levelResult also sets the next level, so it has to run before level is checked. The
        // bonus level cannot be failed: even after Escape it returns 1 and moves 900 on to 4.
        EXPECT_EQ(levelResult(), c.resultAfter);
        EXPECT_EQ(level, c.levelAfter);
        endFrameTest();
    }
}

TEST_F(LevelFrame, OtherKeysAreReadAndDropped) {
    // An extended key is read as two codes in two frames: cursor up (0, 72), and Alt+] (0, 27),
    // whose scan code is no Escape.
    beginFrameTest(kLevel1Rules);
    // Escape would clear the hits, so a count that stays at 4 shows that the key had no effect.
    hits = 4;
    // One code is read per frame, so the 0 that opens an extended key has to be remembered until
    // the next frame. Otherwise the 27 at the end of this list would be taken for Escape.
    for (uint8_t key : {uint8_t{'q'}, uint8_t{13}, uint8_t{0}, uint8_t{72}, uint8_t{0}, uint8_t{27}}) {
        pcPushKey(key);
        frameWithMouse(160, 100, 0);
        EXPECT_FALSE(platformKeyWaiting());
        EXPECT_EQ(levelOver, 0) << "key " << int{key};
        EXPECT_EQ(hits, 4);
    }
    // The 27 before this one used up the remembered 0, so this one counts as a plain key.
    pcPushKey(27);  // Escape itself still ends the level
    frameWithMouse(160, 100, 0);
    EXPECT_EQ(levelOver, 1);
}

TEST_F(LevelFrame, TheStatusLineCoversADeerInTheTopRows) {
    std::vector<uint8_t> withoutDeer(kStatusLineRows * 320), withDeer(kStatusLineRows * 320);
    beginFrameTest(kLevel1Rules);
    frameWithMouse(160, 150, 0);
    // The screen holds 320 bytes a row from the top, so this copies exactly the rows of the status
    // line.
    std::memcpy(withoutDeer.data(), screen, withoutDeer.size());
    beginFrameTest(kLevel1Rules);
    placeDeer(0, 100, 2, 1, 0, 0, 1);
    frameWithMouse(160, 150, 0);
    std::memcpy(withDeer.data(), screen, withDeer.size());
    EXPECT_EQ(withDeer, withoutDeer);
    // Below the status line the deer shows (the field here is black).
    int shown = 0;
    // The deer at row 2 is 29 rows high and ends at row 30; the scan covers the part of it below
    // the status line.
    for (int y = kStatusLineRows; y < 31; ++y)
        for (int x = 100; x < 137; ++x) shown += screen[y * 320 + x] != 0 ? 1 : 0;
    EXPECT_GT(shown, 0);
}

// ---- entries ------------------------------------------------------------------------------

TEST_F(LevelFrame, BothDeerDrawOnOneCountAndTheRollThatRunsItOutBringsNoDeer) {
    // zoviLeft before, deer expected to have entered after a frame in which both rolls came up.
    struct Case {
        int16_t countBefore;
        int16_t firstState, secondState;
    };
    // Each roll that comes up takes one off the count and brings a deer only if something is left.
    // From 2, the first roll leaves 1 and its deer enters, while the second leaves 0 and ends the
    // level. From 1, the first roll already ends it and the second takes the count to -1. From 3,
    // both deer enter and 1 is left.
    const Case cases[] = {{1, 0, 0}, {2, 1, 0}, {3, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoviLeft " << c.countBefore);
        bool found = false;
        for (uint32_t seed = 1; seed <= 20000 && !found; ++seed) {
            seedRandom(seed);
            beginFrameTest(kLevel4Rules);
            zoviLeft = c.countBefore;
            frameWithMouse(160, 100, 0);
            // A count lower by two is the sign that both rolls came up in this one frame; seeds
            // where that did not happen are passed over.
            if (zoviLeft == c.countBefore - 2) {
                found = true;
                EXPECT_EQ(levelOver, c.countBefore <= 2 ? 1 : 0);
                EXPECT_EQ(deer(0).state, c.firstState);
                EXPECT_EQ(deer(1).state, c.secondState);
            }
            endFrameTest();
        }
        EXPECT_TRUE(found);
    }
}

TEST_F(LevelFrame, AnEscapedFrameStillCountsARollButBringsNoDeer) {
    bool found = false;
    for (uint32_t seed = 1; seed <= 2000 && !found; ++seed) {
        seedRandom(seed);
        beginFrameTest(kLevel1Rules);
        pcPushKey(27);
        frameWithMouse(160, 100, 0);
        // Level 1 starts with a count of 16, one more than its 15 deer, because the last roll
        // brings none. A count of 15 after one frame therefore means that the roll came up, and
        // the deer stays out because Escape had already ended the level.
        if (zoviLeft == 15) {
            found = true;
            EXPECT_EQ(deer(0).state, 0);
        }
        endFrameTest();
    }
    EXPECT_TRUE(found);
}

TEST_F(LevelFrame, DeerEnterFromTheirEdgeWithTheLevelsSteps) {
    struct Case {
        const LevelRules* rules;
        // A higher speed value gives smaller steps: level 1 draws 8 to 13 at speed 1 and 2 to 4 at
        // speed 4.
        int8_t speed;
        int16_t stepMin, stepMax;
        int16_t driftMin, driftMax;
        bool fromBothEdges;
    };
    const Case cases[] = {
        {&kLevel1Rules, 1, 8, 13, -1, 1, false},  {&kLevel1Rules, 4, 2, 4, -1, 1, false},
        {&kLevel2Rules, 1, 10, 19, -1, 1, true},  {&kLevel2Rules, 4, 3, 5, -1, 1, true},
        {&kLevel3Rules, 2, 10, 12, -2, 2, true},  {&kLevel3Rules, 4, 5, 6, -2, 2, true},
        {&kLevel4Rules, 1, 10, 14, -2, 2, true},  {&kLevel5Rules, 3, 4, 6, -2, 2, true},
        {&kLevel6Rules, 1, 10, 15, -2, 2, true},  {&kBonusLevelRules, 2, 6, 8, -2, 2, true},
        // A speed byte of 0 steps as speed 2 instead of dividing by zero.
        {&kLevel1Rules, 0, 5, 8, -1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rules->card.title << " speed " << int(c.speed));
        gameSpeed = c.speed;
        std::set<int16_t> steps, drifts, ys, facings;
        for (uint32_t seed = 1; seed <= 600; ++seed) {
            seedRandom(seed);
            beginFrameTest(*c.rules);
            for (int i = 0; i < c.rules->deerCount; ++i) {
                // Calling enter directly skips the roll, so every seed yields an entry for each
                // deer.
                c.rules->enter(deer(i), i);
                ASSERT_EQ(deer(i).state, 1);
                ASSERT_EQ(entryFacing[i], deer(i).frame);
                // Pose 1 runs right and starts at -40, where the 37 columns of the deer are wholly
                // off the screen; pose 0 runs left and starts at 360.
                ASSERT_EQ(deer(i).x, deer(i).frame == 1 ? -40 : 360);
                steps.insert(deer(i).stepX);
                drifts.insert(deer(i).stepY);
                ys.insert(deer(i).y);
                facings.insert(deer(i).frame);
            }
            endFrameTest();
        }
        EXPECT_EQ(*steps.begin(), c.stepMin);
        EXPECT_EQ(*steps.rbegin(), c.stepMax);
        EXPECT_EQ(*drifts.begin(), c.driftMin);
        EXPECT_EQ(*drifts.rbegin(), c.driftMax);
        EXPECT_EQ(*ys.begin(), 40);
        EXPECT_EQ(*ys.rbegin(), 159);
        EXPECT_EQ(facings.size(), c.fromBothEdges ? 2u : 1u);
    }
}

TEST_F(LevelFrame, MoreZoviStepsComeFromTheLevelNumberAlone) {
    // First deer's step for levels 7 to 20, indexed by level - 7; the second deer is one faster.
    // Nothing is drawn at random, so no seed is set, and speeds 1 and 4 must agree.
    const int16_t kFirst[] = {5, 6, 7, 7, 8, 9, 10, 11, 11, 12, 13, 14, 15, 15};
    for (int16_t n = 7; n <= 20; ++n)
        for (int8_t speed : {int8_t{1}, int8_t{4}}) {
            SCOPED_TRACE(testing::Message() << "level " << n << " speed " << int(speed));
            level = n;
            gameSpeed = speed;
            beginFrameTest(kMoreZoviRules);
            kMoreZoviRules.enter(deer(0), 0);
            kMoreZoviRules.enter(deer(1), 1);
            EXPECT_EQ(deer(0).stepX, kFirst[n - 7]);
            EXPECT_EQ(deer(1).stepX, kFirst[n - 7] + 1);
            endFrameTest();
        }
}

// ---- steering ---------------------------------------------------------------------------------

TEST_F(LevelFrame, ADeerTurnsOnceAtTheFarEdge) {
    struct Case {
        const LevelRules* rules;
        int index;
        int16_t x, frame, entry;
        bool turns;
    };
    // The turn is judged on the column before the move. At 283 the 37 columns still end at 320,
    // the screen's edge; at 284 they pass it and the deer turns. On the left, 0 stays and -1
    // turns. A deer whose pose no longer matches its entry facing has turned before and runs on.
    const Case cases[] = {
        {&kLevel3Rules, 0, 283, 1, 1, false}, {&kLevel3Rules, 0, 284, 1, 1, true},
        {&kLevel3Rules, 0, 300, 0, 1, false},  // has turned already
        {&kLevel3Rules, 0, 0, 0, 0, false},    {&kLevel3Rules, 0, -1, 0, 0, true},
        {&kLevel3Rules, 0, -5, 1, 0, false},
        {&kLevel4Rules, 0, 284, 1, 1, true},  {&kLevel4Rules, 1, 284, 1, 1, true},
        {&kLevel4Rules, 1, 283, 1, 1, false}, {&kLevel4Rules, 1, -1, 0, 0, true},
        {&kBonusLevelRules, 1, -1, 0, 0, true}, {&kBonusLevelRules, 0, 290, 0, 1, false},
        // Levels without turns leave the pose alone.
        {&kLevel2Rules, 0, 300, 1, 1, false}, {&kLevel5Rules, 0, -5, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rules->card.title << " deer " << c.index << " x "
                                        << c.x << " frame " << c.frame);
        beginFrameTest(*c.rules);
        placeDeer(c.index, c.x, 100, c.frame, 8, 0, 1);
        entryFacing[c.index] = static_cast<uint8_t>(c.entry);
        frameWithMouse(160, 190, 0);
        int16_t frameAfter = c.turns ? 1 - c.frame : c.frame;
        EXPECT_EQ(deer(c.index).frame, frameAfter);
        // A turn adds a random boost that may be 0, so only the lower bound holds for every case.
        // The step stays positive, as the pose carries the direction.
        EXPECT_GE(deer(c.index).stepX, 8);
        if (!c.turns) {
            EXPECT_EQ(deer(c.index).stepX, 8);
        }
        // It moves the new way in the same frame.
        int direction = frameAfter == 1 ? 1 : -1;
        EXPECT_EQ(deer(c.index).x, c.x + direction * deer(c.index).stepX);
        endFrameTest();
    }
}

TEST_F(LevelFrame, TheTurnBoostRangeBelongsToEachDeer) {
    struct Case {
        const LevelRules* rules;
        int index;
        int16_t boostMax;
    };
    // In a two-deer level the first deer gains at most 1 and the second up to 14; the single deer
    // of level 3 has the wide range.
    const Case cases[] = {
        {&kLevel3Rules, 0, 14}, {&kLevel4Rules, 0, 1}, {&kLevel4Rules, 1, 14},
        {&kBonusLevelRules, 0, 1}, {&kBonusLevelRules, 1, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rules->card.title << " deer " << c.index);
        std::set<int> boosts;
        for (uint32_t seed = 1; seed <= 400; ++seed) {
            seedRandom(seed);
            beginFrameTest(*c.rules);
            placeDeer(c.index, 290, 100, 1, 5, 0, 1);
            entryFacing[c.index] = 1;
            frameWithMouse(160, 190, 0);
            ASSERT_EQ(deer(c.index).frame, 0);
            // The deer starts with a step of 5, so what exceeds it is the boost.
            boosts.insert(deer(c.index).stepX - 5);
            endFrameTest();
        }
        EXPECT_EQ(*boosts.begin(), 0);
        EXPECT_EQ(*boosts.rbegin(), c.boostMax);
        EXPECT_EQ(boosts.size(), static_cast<size_t>(c.boostMax + 1));
    }
}

TEST_F(LevelFrame, RandomReversalsHappenOnlyInsideTheirWindow) {
    struct Case {
        const LevelRules* rules;
        int index;
        int16_t x, y;
        bool acrossPossible, upDownPossible;
    };
    // The rows sit on both sides of each limit. Level 5 reverses across at columns 41 to 269 and
    // never up or down. Level 6 reverses across at 51 to 259 and up or down at rows 61 to 139. The
    // two draws have separate windows: at column 20, row 61, only the vertical step can change.
    const Case cases[] = {
        {&kLevel5Rules, 0, 40, 100, false, false},  {&kLevel5Rules, 0, 41, 100, true, false},
        {&kLevel5Rules, 1, 269, 100, true, false},  {&kLevel5Rules, 0, 270, 100, false, false},
        {&kLevel6Rules, 0, 50, 30, false, false},   {&kLevel6Rules, 1, 51, 30, true, false},
        {&kLevel6Rules, 0, 259, 30, true, false},   {&kLevel6Rules, 0, 260, 30, false, false},
        {&kLevel6Rules, 0, 20, 60, false, false},   {&kLevel6Rules, 1, 20, 61, false, true},
        {&kLevel6Rules, 0, 20, 139, false, true},   {&kLevel6Rules, 0, 20, 140, false, false},
        {&kLevel6Rules, 0, 100, 100, true, true},
        {&kMoreZoviRules, 0, 50, 100, false, true}, {&kMoreZoviRules, 1, 51, 100, true, true},
        {&kMoreZoviRules, 0, 260, 61, false, true}, {&kMoreZoviRules, 0, 259, 140, true, false},
        // The straight and the turning levels never reverse.
        {&kLevel2Rules, 0, 100, 100, false, false}, {&kLevel4Rules, 0, 100, 100, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rules->card.title << " deer " << c.index << " at "
                                        << c.x << ", " << c.y);
        // kMoreZoviRules takes entry steps from the level number, so a level from its range is set
        // in case the other deer enters during the frame.
        level = 10;
        int across = 0, upDown = 0;
        constexpr int kSeeds = 800;
        for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
            seedRandom(seed);
            beginFrameTest(*c.rules);
            placeDeer(c.index, c.x, c.y, 1, 3, 1, 1);
            frameWithMouse(160, 190, 0);
            Sprite& d = deer(c.index);
            ASSERT_EQ(d.frame, 1);  // a reversal leaves the pose as it is
            // A reversal changes the sign of the step and not the pose, unlike a turn at the edge,
            // so a deer at 100 facing right goes to 97.
            if (d.stepX == -3) {
                ++across;
                ASSERT_EQ(d.x, c.x - 3);  // and the deer runs against its facing at once
            }
            if (d.stepY == -1) ++upDown;
            endFrameTest();
        }
        // One frame in forty, by the draw.
        if (c.acrossPossible) {
            // 800 seeds at one in forty give about 20 reversals; the limits of 10 and 40 leave
            // room for chance.
            EXPECT_GT(across, kSeeds / 80);
            EXPECT_LT(across, kSeeds / 20);
        } else {
            EXPECT_EQ(across, 0);
        }
        if (c.upDownPossible) {
            EXPECT_GT(upDown, kSeeds / 80);
            EXPECT_LT(upDown, kSeeds / 20);
        } else {
            EXPECT_EQ(upDown, 0);
        }
    }
}

TEST_F(LevelFrame, ADeerMovesByItsFacingFromLevelTwoOn) {
    struct Case {
        const LevelRules* rules;
        int16_t frame, stepX;
        int16_t xAfter;
    };
    // From level 2 on, pose 1 adds the step and pose 0 subtracts it. A negative step, as left by a
    // reversal, therefore moves the deer against its pose: pose 0 with -4 goes from 100 to 104.
    const Case cases[] = {
        {&kLevel1Rules, 1, 5, 105},   {&kLevel2Rules, 1, 5, 105},  {&kLevel2Rules, 0, 5, 95},
        {&kLevel5Rules, 1, -4, 96},   {&kLevel5Rules, 0, -4, 104}, {&kMoreZoviRules, 1, -7, 93},
        {&kLevel6Rules, 0, 6, 94},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rules->card.title << " frame " << c.frame
                                        << " step " << c.stepX);
        // A seed whose reversal draws, if any, come to nothing here.
        for (uint32_t seed = 1;; ++seed) {
            seedRandom(seed);
            beginFrameTest(*c.rules);
            level = 10;
            placeDeer(0, 100, 30, c.frame, c.stepX, 0, 1);
            frameWithMouse(160, 190, 0);
            bool reversed = deer(0).stepX != c.stepX;
            if (!reversed) {
                EXPECT_EQ(deer(0).x, c.xAfter);
                EXPECT_EQ(deer(0).state, 1);
                endFrameTest();
                break;
            }
            endFrameTest();
        }
    }
}

TEST_F(LevelFrame, DeerLeavePlayBeyondTheBounds) {
    struct Case {
        const LevelRules* rules;
        int16_t x, y, frame, stepX, stepY;
        int16_t stateAfter;
    };
    // The bounds are tested after the move, and the limit itself is still in play. Level 1 allows
    // up to 330 on the right, so 326 + 4 stays and 327 + 4 leaves. Level 2 allows -50 to 360, and
    // rows run from -20 to 200.
    const Case cases[] = {
        {&kLevel1Rules, 326, 100, 1, 4, 0, 1},  {&kLevel1Rules, 327, 100, 1, 4, 0, 0},
        {&kLevel2Rules, 356, 100, 1, 4, 0, 1},  {&kLevel2Rules, 357, 100, 1, 4, 0, 0},
        {&kLevel2Rules, -46, 100, 0, 4, 0, 1},  {&kLevel2Rules, -47, 100, 0, 4, 0, 0},
        {&kLevel1Rules, 100, -19, 1, 0, -1, 1}, {&kLevel1Rules, 100, -20, 1, 0, -1, 0},
        {&kLevel1Rules, 100, 199, 1, 0, 1, 1},  {&kLevel1Rules, 100, 200, 1, 0, 1, 0},
        // A deer from the right starts at 360, still in play.
        {&kLevel2Rules, 364, 100, 0, 4, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rules->card.title << " at " << c.x << ", " << c.y);
        seedRandom(5);
        beginFrameTest(*c.rules);
        // A high count keeps the level from ending, and a value of 999 afterwards shows that a
        // roll brought a deer in during this frame. That separates a deer that came back from one
        // that never left.
        zoviLeft = 1000;
        placeDeer(0, c.x, c.y, c.frame, c.stepX, c.stepY, 1);
        frameWithMouse(160, 100, 0);
        // A deer that left may have come straight back at its edge.
        bool reentered = deer(0).state == 1 && zoviLeft == 999;
        EXPECT_EQ(reentered ? 0 : deer(0).state, c.stateAfter);
        endFrameTest();
    }
}

TEST_F(LevelFrame, TheBandKeepsRunningDeerBetweenTheStatusLineAndTheBottom) {
    struct Case {
        const LevelRules* rules;
        int16_t y, stepY;
        int16_t stepMin, stepMax;  // the vertical step after the frame
    };
    // The band looks at the row before the move, not at where the step would lead: from 172 even a
    // step of 1 is redrawn, while from 171 a step of 2 stands. A redraw gives -2 to 0 at the
    // bottom and 0 to 2 at the top. As 171 + 2 = 173 and 16 - 2 = 14, running deer stay within
    // rows 14 to 173.
    const Case cases[] = {
        {&kLevel3Rules, 172, 2, -2, 0},  {&kLevel3Rules, 171, 2, 2, 2},
        {&kLevel3Rules, 15, -2, 0, 2},   {&kLevel3Rules, 16, -2, -2, -2},
        {&kLevel4Rules, 172, 1, -2, 0},  {&kLevel5Rules, 15, -1, 0, 2},
        {&kLevel6Rules, 173, 2, -2, 0},  {&kMoreZoviRules, 10, -2, 0, 2},
        {&kBonusLevelRules, 172, 2, -2, 0},
        // Levels 1 and 2 have no band.
        {&kLevel1Rules, 172, 2, 2, 2},   {&kLevel2Rules, 15, -2, -2, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rules->card.title << " y " << c.y);
        std::set<int16_t> steps;
        for (uint32_t seed = 1; seed <= 200; ++seed) {
            seedRandom(seed);
            level = 10;
            beginFrameTest(*c.rules);
            placeDeer(0, 100, c.y, 1, 0, c.stepY, 1);
            entryFacing[0] = 1;
            frameWithMouse(160, 100, 0);
            steps.insert(deer(0).stepY);
            // The redrawn step is already used for the move of the same frame.
            ASSERT_EQ(deer(0).y, c.y + deer(0).stepY);
            endFrameTest();
        }
        EXPECT_EQ(*steps.begin(), c.stepMin);
        EXPECT_EQ(*steps.rbegin(), c.stepMax);
    }
}

// ---- two deer ---------------------------------------------------------------------------------

TEST_F(LevelFrame, OneClickOnTwoOverlappingDeerHitsBoth) {
    struct Case {
        const LevelRules* rules;
        int16_t secondFrame, secondEntry;
        uint32_t points;
    };
    // The second deer is worth 15 when its pose differs from its entry facing, whichever way it
    // entered, so those rows give 10 + 15 = 25 and the others 20.
    const Case cases[] = {
        {&kLevel4Rules, 1, 1, 20}, {&kLevel4Rules, 0, 1, 25}, {&kBonusLevelRules, 1, 0, 25},
        {&kLevel5Rules, 0, 0, 20}, {&kMoreZoviRules, 1, 1, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rules->card.title);
        beginFrameTest(*c.rules);
        placeDeer(0, 100, 80, 1, 5, 0, 1);
        placeDeer(1, 110, 90, c.secondFrame, 5, 0, 1);
        entryFacing[1] = static_cast<uint8_t>(c.secondEntry);
        // The point 120, 100 lies inside both boxes, 100 to 137 by 80 to 109 and 110 to 147 by 90
        // to 119. A hit on the first deer does not use up the click for the second.
        frameWithMouse(120, 100, 1);
        EXPECT_EQ(hits, 2);
        EXPECT_EQ(score, c.points);
        EXPECT_EQ(deer(0).state, 2);
        EXPECT_EQ(deer(1).state, 2);
        EXPECT_EQ(deer(0).frame, 3);
        EXPECT_EQ(deer(1).frame, c.secondFrame + 2);
        endFrameTest();
    }
}

TEST_F(LevelFrame, OnlyTheFirstDeersFallBlocksAClick) {
    struct Case {
        const char* name;
        int16_t firstState, secondState;
        int aimX, aimY;
        int hitsAfter, armedAfter;
    };
    // Whether a press is taken depends on the first deer's state alone. If the second is falling,
    // the press is used up but cannot hit it; if the first is falling, the press is refused and
    // the click stays armed, even over a running second deer.
    const Case cases[] = {
        {"the second falls, a click on the first hits", 1, 2, 118, 94, 1, 0},
        {"the second falls, a click on it is taken and misses", 1, 2, 218, 124, 0, 0},
        {"the first falls, a click on the second is not taken", 2, 1, 218, 124, 0, 1},
        {"both run, a click on the second hits", 1, 1, 218, 124, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        beginFrameTest(kLevel4Rules);
        placeDeer(0, 100, 80, c.firstState == 2 ? 3 : 1, 0, c.firstState == 2 ? 9 : 0,
                  c.firstState);
        placeDeer(1, 200, 110, c.secondState == 2 ? 3 : 1, 0, c.secondState == 2 ? 9 : 0,
                  c.secondState);
        frameWithMouse(c.aimX, c.aimY, 1);
        EXPECT_EQ(hits, c.hitsAfter);
        EXPECT_EQ(clickArmed, c.armedAfter);
        endFrameTest();
    }
}

TEST_F(LevelFrame, TheSecondDeerBorrowsTheFirstDeersBitmaps) {
    uint32_t heldBefore = pcFarHeapHeld();
    createSecondZovi();
    EXPECT_EQ(secondZovi->ownsFrames, 0);
    EXPECT_EQ(secondZovi->width, 37);
    EXPECT_EQ(secondZovi->height, 29);
    EXPECT_EQ(secondZovi->x, 0);
    EXPECT_EQ(secondZovi->y, 0);
    EXPECT_EQ(secondZovi->state, 0);
    // The pointers themselves are equal: both sprites show the same four bitmaps, two running
    // poses and two shot poses.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(secondZovi->frames[k], zoviSprite.frames[k]);
    EXPECT_EQ(secondZovi->frames[4], nullptr);
    destroySecondZovi();
    EXPECT_EQ(secondZovi, nullptr);
    // With ownsFrames at 0, destroying the sprite gives back what it allocated for itself and
    // leaves the shared bitmaps alone, as the first deer still draws from them.
    EXPECT_EQ(pcFarHeapHeld(), heldBefore);
    EXPECT_TRUE(zoviFramesIntact());
}

}  // namespace
