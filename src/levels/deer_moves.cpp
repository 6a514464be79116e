// How a deer enters, steers, moves and is hit. Every random value is drawn in the order the
// statements stand: a seeded game depends on it.
#include "common/game_state.h"
#include "common/random.h"
#include "common/screen_layout.h"
#include "gfx/sprite.h"
#include "levels/level_framework.h"

namespace {

constexpr int16_t kEnterLeftX = -40;   // just beyond the left edge
constexpr int16_t kEnterRightX = 360;  // beyond the right edge, still in play
constexpr int16_t kLeaveLeftX = -50;
constexpr int16_t kLeaveTopY = -20;
constexpr int16_t kLeaveBottomY = 200;
constexpr int16_t kFacingLeft = 0;
constexpr int16_t kFacingRight = 1;
constexpr int16_t kShotPose = 2;       // a hit adds this to the running pose

// A speed byte outside 1 ... 4 (a hand-edited or damaged ZOVI.DAT) would give steps of 0 (the
// deer stand still off the field and the level never ends), negative steps (every deer escapes
// at once) or a division by zero. The timer runs such a byte at the rate of speed 2, so the
// steps do the same.
int16_t speedForSteps() { return gameSpeed >= 1 && gameSpeed <= 4 ? gameSpeed : 2; }

int16_t entryStepX(int index) {
    if (currentRules->stepFromLevel) return static_cast<int16_t>(level - level / 5 - 1 + index);
    int16_t speed = speedForSteps();
    int16_t base = static_cast<int16_t>(random(currentRules->stepRange) + currentRules->stepBase);
    return static_cast<int16_t>(base / speed + 6 - speed);
}

int16_t entryStepY() {
    if (!currentRules->wideDrift) return static_cast<int16_t>(random(3) - 1);
    static constexpr int16_t kDrift[5] = {-1, 0, 1, 2, -2};
    return kDrift[random(5)];
}

// Keeps a running deer between the status line and the bottom edge; may draw 0 and stop it.
void keepInBand(Sprite& deer) {
    if (deer.y + kZoviHeight > 200) deer.stepY = static_cast<int16_t>(-random(3));
    if (deer.y < kStatusLineRows) deer.stepY = static_cast<int16_t>(random(3));
}

constexpr int kReversalDraw = 40;
constexpr int kReversalHit = 21;  // one frame in forty, at random
constexpr int16_t kReverseTop = 60, kReverseBottom = 140;

}  // namespace

void enterFromLeft(Sprite& deer, int index) {
    deer.y = static_cast<int16_t>(40 + random(120));
    deer.x = kEnterLeftX;
    deer.stepX = entryStepX(index);
    deer.stepY = entryStepY();
    deer.state = 1;
    deer.frame = kFacingRight;
    entryFacing[index] = kFacingRight;
}

void enterFromEitherEdge(Sprite& deer, int index) {
    int16_t facing = static_cast<int16_t>(random(2));
    deer.frame = facing;
    deer.x = facing == kFacingRight ? kEnterLeftX : kEnterRightX;
    entryFacing[index] = static_cast<uint8_t>(facing);
    deer.y = static_cast<int16_t>(40 + random(120));
    deer.stepX = entryStepX(index);
    deer.stepY = entryStepY();
    deer.state = 1;
}

// Once, at the far edge, a deer turns back and runs faster; entryFacing stops a second turn.
void steerTurnBack(Sprite& deer, int index) {
    if (deer.frame == kFacingRight && deer.x + kZoviWidth > 320 &&
        entryFacing[index] == kFacingRight) {
        deer.frame = kFacingLeft;
        deer.stepX = static_cast<int16_t>(deer.stepX + random(currentRules->turnBoost[index]));
    }
    if (deer.frame == kFacingLeft && deer.x < 0 && entryFacing[index] == kFacingLeft) {
        deer.frame = kFacingRight;
        deer.stepX = static_cast<int16_t>(deer.stepX + random(currentRules->turnBoost[index]));
    }
    keepInBand(deer);
}

// In the middle of the field a deer may at random run backwards, still in its running pose
// (and in some levels swerve up or down); the draws are made every frame wherever it is.
void steerReverse(Sprite& deer, int /*index*/) {
    if (random(kReversalDraw) == kReversalHit && currentRules->reverseLeft < deer.x &&
        deer.x < currentRules->reverseRight)
        deer.stepX = static_cast<int16_t>(-deer.stepX);
    if (currentRules->reverseVertical && random(kReversalDraw) == kReversalHit &&
        kReverseTop < deer.y && deer.y < kReverseBottom)
        deer.stepY = static_cast<int16_t>(-deer.stepY);
    keepInBand(deer);
}

void moveDeer(Sprite& deer) {
    if (!currentRules->moveByFacing || deer.frame == kFacingRight)
        deer.x = static_cast<int16_t>(deer.x + deer.stepX);
    else
        deer.x = static_cast<int16_t>(deer.x - deer.stepX);
    deer.y = static_cast<int16_t>(deer.y + deer.stepY);
    if (deer.x < kLeaveLeftX || deer.x > currentRules->rightBound || deer.y < kLeaveTopY ||
        deer.y > kLeaveBottomY)
        deer.state = 0;
}

bool clickHitsDeer(const Sprite& deer, int hx, int hy) {
    return deer.x < hx && hx < deer.x + kZoviWidth && deer.y < hy && hy < deer.y + kZoviHeight;
}

void hitDeer(Sprite& deer, int index) {
    ++hits;
    score += deer.frame == entryFacing[index] ? 10u
                                              : static_cast<uint32_t>(currentRules->pointsAfterTurn);
    deer.state = 2;
    deer.frame = static_cast<int16_t>(deer.frame + kShotPose);
    deer.stepX = 0;
    deer.stepY = static_cast<int16_t>(currentRules->fallBase + random(currentRules->fallRange));
}
