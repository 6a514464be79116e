#include "bot.h"

#include "gfx/sprite.h"
#include "input/input.h"
#include "levels/levels.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"

namespace {

constexpr int kLeft = 1;
constexpr int16_t kRunning = 1;
constexpr int16_t kFalling = 2;
constexpr uint32_t kNotYet = UINT32_MAX;  // no tick recorded

BotPlay playing = BotPlay::off;
bool holding = false;         // the bot has the left button down
uint32_t pressedAt = 0;       // tick of the bot's press
uint32_t releasedSince = kNotYet;  // first tick the bot saw the left button up

void setButtons(int buttons) {
    int x, y;
    pcMousePosition(&x, &y);
    pcSetMouse(x, y, buttons);
}

// The deer to shoot at: the first while it runs, else the second while that one runs.
const Sprite* target() {
    if (zoviSprite.state == kRunning) return &zoviSprite;
    if (secondZovi != nullptr && secondZovi->state == kRunning) return secondZovi;
    return nullptr;
}

// The level's click point is (mouseX / 2, mouseY).
void aimAtPoint(int px, int py) {
    int x = 2 * px;
    int y = py;
    x = x < 0 ? 0 : (x > 639 ? 639 : x);
    y = y < 0 ? 0 : (y > 199 ? 199 : y);
    pcSetMouse(x, y, pcMouseButtons());
}

// The middle of the 37 x 29 box.
void aimAt(const Sprite& deer) { aimAtPoint(deer.x + 18, deer.y + 14); }

// Where both running deer are hit by one click: a point strictly inside both boxes (and
// within the mouse's reach), or false when there is none.
bool pairPoint(int& px, int& py) {
    if (secondZovi == nullptr || zoviSprite.state != kRunning || secondZovi->state != kRunning)
        return false;
    const Sprite& a = zoviSprite;
    const Sprite& b = *secondZovi;
    int left = (a.x > b.x ? a.x : b.x) + 1;
    int right = (a.x < b.x ? a.x : b.x) + 36;
    int top = (a.y > b.y ? a.y : b.y) + 1;
    int bottom = (a.y < b.y ? a.y : b.y) + 28;
    if (left < 0) left = 0;
    if (right > 319) right = 319;
    if (top < 0) top = 0;
    if (bottom > 199) bottom = 199;
    if (left > right || top > bottom) return false;
    px = (left + right) / 2;
    py = (top + bottom) / 2;
    return true;
}

}  // namespace

void setBotPlaying(BotPlay play) {
    playing = play;
    releasedSince = kNotYet;
}

BotPlay botPlaying() { return playing; }

uint64_t botStep(uint64_t nowNanos) {
    uint32_t tick = pcTickCount();
    // A press is held across one tick, so the frame after it sees the button down; then it
    // is let go, even when the bot has been switched off or the level has ended meanwhile.
    if (holding) {
        if (tick == pressedAt) return pcNextTickNanos(nowNanos);
        setButtons(pcMouseButtons() & ~kLeft);
        holding = false;
        releasedSince = tick;
    }
    if (playing == BotPlay::off) return UINT64_MAX;

    // The game must see the button up for a frame before the next press counts.
    if (pcMouseButtons() & kLeft) {
        releasedSince = kNotYet;
    } else if (releasedSince == kNotYet) {
        releasedSince = tick;
    }
    bool mayPress = !(pcMouseButtons() & kLeft) && releasedSince != tick;

    bool press = false;
    int px, py;
    if (levelInPlay && playing == BotPlay::pairs) {
        press = pairPoint(px, py);
        if (press) aimAtPoint(px, py);
    } else if (levelInPlay) {
        const Sprite* deer = target();
        if (deer != nullptr) aimAt(*deer);
        // A shot only counts while the first deer is not falling.
        press = deer != nullptr && zoviSprite.state != kFalling;
    } else if (waitingForClickOrKey) {
        press = true;
    }
    if (press && mayPress) {
        setButtons(pcMouseButtons() | kLeft);
        holding = true;
        pressedAt = tick;
    }
    return pcNextTickNanos(nowNanos);
}
