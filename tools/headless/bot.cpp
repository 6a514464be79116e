#include "bot.h"

#include "gfx/sprite.h"
#include "input/input.h"
#include "levels/levels.h"
#include "platform/pc_model.h"
#include "platform/platform.h"

namespace {

constexpr int kLeft = 1;
constexpr int16_t kRunning = 1;
constexpr int16_t kFalling = 2;
constexpr uint32_t kNotYet = UINT32_MAX;  // no tick recorded

bool playing = false;
bool holding = false;         // the bot has the left button down
uint32_t pressedAt = 0;       // tick of the bot's press
uint32_t releasedSince = kNotYet;  // first tick the bot saw the left button up

void setButtons(int buttons) {
    int16_t x, y, unused;
    platformMouseRead(&x, &y, &unused);
    pcSetMouse(x, y, buttons);
}

// The deer to shoot at: the first while it runs, else the second while that one runs.
const Sprite* target() {
    if (zoviSprite.state == kRunning) return &zoviSprite;
    if (secondZovi != nullptr && secondZovi->state == kRunning) return secondZovi;
    return nullptr;
}

// The level's click point is (mouseX / 2, mouseY); put it on the middle of the 37 x 29 box.
void aimAt(const Sprite& deer) {
    int x = 2 * (deer.x + 18);
    int y = deer.y + 14;
    x = x < 0 ? 0 : (x > 639 ? 639 : x);
    y = y < 0 ? 0 : (y > 199 ? 199 : y);
    pcSetMouse(x, y, pcMouseButtons());
}

}  // namespace

void setBotPlaying(bool on) {
    playing = on;
    releasedSince = kNotYet;
}

bool botPlaying() { return playing; }

uint64_t botStep(uint64_t nowNanos) {
    uint32_t tick = platformTickCount();
    // A press is held across one tick, so the frame after it sees the button down; then it
    // is let go, even when the bot has been switched off or the level has ended meanwhile.
    if (holding) {
        if (tick == pressedAt) return pcNextTickNanos(nowNanos);
        setButtons(pcMouseButtons() & ~kLeft);
        holding = false;
        releasedSince = tick;
    }
    if (!playing) return UINT64_MAX;

    // The game must see the button up for a frame before the next press counts.
    if (pcMouseButtons() & kLeft) {
        releasedSince = kNotYet;
    } else if (releasedSince == kNotYet) {
        releasedSince = tick;
    }
    bool mayPress = !(pcMouseButtons() & kLeft) && releasedSince != tick;

    bool press = false;
    if (levelInPlay) {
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
