// The levels, each as what sets it apart: its card, its counts, its field and how its deer
// enter, steer and move. The card strings are fixed texts, not computed from the steps.
#include "common/screen_layout.h"
#include "levels/level_framework.h"

namespace {
constexpr int16_t kNextLevel = 0;
constexpr int16_t kBonusLevel = 900;
}  // namespace

// One deer at a time, from the left only, straight across.
const LevelRules kLevel1Rules = {
    .card = {"Kill Some Zovi!", 105, "1", "15", "90-270 pps", "10", false},
    .start = 16, .quota = 10, .levelOnPass = kNextLevel,
    .fieldPicture = kPictureFieldMeadow, .deerCount = 1, .entryChance = {10, 0},
    .enter = enterFromLeft, .stepBase = 3, .stepRange = 6, .stepFromLevel = false,
    .wideDrift = false, .steer = nullptr, .turnBoost = {0, 0},
    .reverseLeft = 0, .reverseRight = 0, .reverseVertical = false,
    .moveByFacing = false, .rightBound = 330, .pointsAfterTurn = 10,
    .fallBase = 6, .fallRange = 12,
};

// From either edge, straight across.
const LevelRules kLevel2Rules = {
    .card = {"From Both Directions", 80, "2", "15", "90-270 pps", "10", false},
    .start = 16, .quota = 10, .levelOnPass = kNextLevel,
    .fieldPicture = kPictureField2, .deerCount = 1, .entryChance = {10, 0},
    .enter = enterFromEitherEdge, .stepBase = 5, .stepRange = 10, .stepFromLevel = false,
    .wideDrift = false, .steer = nullptr, .turnBoost = {0, 0},
    .reverseLeft = 0, .reverseRight = 0, .reverseVertical = false,
    .moveByFacing = true, .rightBound = 360, .pointsAfterTurn = 10,
    .fallBase = 9, .fallRange = 6,
};

// Fast, and each deer turns back once at the far edge, worth more on its way back. The bonus
// level comes next.
const LevelRules kLevel3Rules = {
    .card = {"Mmmm... Venison!", 96, "3", "15", "216-306+ pps", "10", false},
    .start = 16, .quota = 10, .levelOnPass = kBonusLevel,
    .fieldPicture = kPictureField3, .deerCount = 1, .entryChance = {10, 0},
    .enter = enterFromEitherEdge, .stepBase = 12, .stepRange = 5, .stepFromLevel = false,
    .wideDrift = true, .steer = steerTurnBack, .turnBoost = {15, 0},
    .reverseLeft = 0, .reverseRight = 0, .reverseVertical = false,
    .moveByFacing = true, .rightBound = 360, .pointsAfterTurn = 15,
    .fallBase = 9, .fallRange = 6,
};

// Two deer, each turning back once; the second one's turn can make it much faster.
const LevelRules kLevel4Rules = {
    .card = {"They Multiply...", 96, "4", "30", "90-180+ pps", "15", false},
    .start = 31, .quota = 15, .levelOnPass = kNextLevel,
    .fieldPicture = kPictureField4, .deerCount = 2, .entryChance = {20, 15},
    .enter = enterFromEitherEdge, .stepBase = 5, .stepRange = 5, .stepFromLevel = false,
    .wideDrift = true, .steer = steerTurnBack, .turnBoost = {2, 15},
    .reverseLeft = 0, .reverseRight = 0, .reverseVertical = false,
    .moveByFacing = true, .rightBound = 360, .pointsAfterTurn = 15,
    .fallBase = 9, .fallRange = 6,
};

// Two deer that may run backwards in the middle of the field.
const LevelRules kLevel5Rules = {
    .card = {"How do they do that?!", 76, "5", "30", "90-180+ pps", "20", false},
    .start = 31, .quota = 20, .levelOnPass = kNextLevel,
    .fieldPicture = kPictureField2, .deerCount = 2, .entryChance = {20, 15},
    .enter = enterFromEitherEdge, .stepBase = 5, .stepRange = 6, .stepFromLevel = false,
    .wideDrift = true, .steer = steerReverse, .turnBoost = {0, 0},
    .reverseLeft = 40, .reverseRight = 270, .reverseVertical = false,
    .moveByFacing = true, .rightBound = 360, .pointsAfterTurn = 15,
    .fallBase = 9, .fallRange = 6,
};

// Two deer that may reverse across, up and down.
const LevelRules kLevel6Rules = {
    .card = {"Come Back Here!", 96, "6", "30", "90-180+ pps", "20", false},
    .start = 31, .quota = 20, .levelOnPass = kNextLevel,
    .fieldPicture = kPictureFieldMeadow, .deerCount = 2, .entryChance = {20, 15},
    .enter = enterFromEitherEdge, .stepBase = 5, .stepRange = 6, .stepFromLevel = false,
    .wideDrift = true, .steer = steerReverse, .turnBoost = {0, 0},
    .reverseLeft = 50, .reverseRight = 260, .reverseVertical = true,
    .moveByFacing = true, .rightBound = 360, .pointsAfterTurn = 15,
    .fallBase = 9, .fallRange = 6,
};

// Level 4's play for points alone, on its own card in its own colours; always passes.
const LevelRules kBonusLevelRules = {
    .card = {" BONUS Level! ", 96, "BONUS - 1", "30", "240+ pps", "0", true},
    .start = 31, .quota = kNoQuota, .levelOnPass = 4,
    .fieldPicture = kPictureFieldBonus, .deerCount = 2, .entryChance = {20, 15},
    .enter = enterFromEitherEdge, .stepBase = 5, .stepRange = 5, .stepFromLevel = false,
    .wideDrift = true, .steer = steerTurnBack, .turnBoost = {2, 15},
    .reverseLeft = 0, .reverseRight = 0, .reverseVertical = false,
    .moveByFacing = true, .rightBound = 360, .pointsAfterTurn = 15,
    .fallBase = 9, .fallRange = 6,
};

// Levels 7 to 20: level 6's steering, with steps that grow with the level number and one of
// five fields at random.
const LevelRules kMoreZoviRules = {
    .card = {"More Zovi", 96, nullptr, "25", "Variable", "18", false},
    .start = 26, .quota = 18, .levelOnPass = kNextLevel,
    .fieldPicture = kRandomFieldPicture, .deerCount = 2, .entryChance = {20, 15},
    .enter = enterFromEitherEdge, .stepBase = 0, .stepRange = 0, .stepFromLevel = true,
    .wideDrift = true, .steer = steerReverse, .turnBoost = {0, 0},
    .reverseLeft = 50, .reverseRight = 260, .reverseVertical = true,
    .moveByFacing = true, .rightBound = 360, .pointsAfterTurn = 15,
    .fallBase = 9, .fallRange = 6,
};
