/*
 * Sets up the game's global state for level tests and drives it in two ways. After
 * prepareLevelMachine, a test either starts a level with beginFrameTest, poses deer with placeDeer
 * and steps it with frameWithMouse, or installs the bot and lets the game run. The bot is a driver
 * callback that compares the deer with its snapshot from the previous tick, writes its findings
 * into the test's LevelWatch and then moves the mouse. Its state lives in one file-wide variable,
 * so one bot exists at a time.
 */
#include "support/levels_setup.h"

#include <cstdint>
#include <cstring>

#include "common/game_state.h"
#include "common/random.h"
#include "common/screen_layout.h"
#include "gfx/picture.h"
#include "gfx/sprite.h"
#include "gfx/surface.h"
#include "gfx/text.h"
#include "input/input.h"
#include "levels/level_framework.h"
#include "levels/levels.h"
#include "platform/headless/headless.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "support/machine.h"

namespace {

// Only empty slots are cut, so frames kept from an earlier call are not grabbed again. The sheet
// stays loaded in the global picture.
void grabSpriteFrames() {
    loadPicture(&picture, kPictureSprites, 0);
    for (int k = 0; k < kCrosshairFrames; ++k)
        if (cursorSprite.frames[k] == nullptr)
            cursorSprite.grabFrame(picture.pixels, static_cast<int16_t>(k),
                                   static_cast<int16_t>(crosshairFrameX(k)), kCrosshairFrameY);
    for (int k = 0; k < kZoviFrames; ++k)
        if (zoviSprite.frames[k] == nullptr)
            zoviSprite.grabFrame(picture.pixels, static_cast<int16_t>(k),
                                 static_cast<int16_t>(zoviFrameX(k)), kZoviFrameY);
}

// Does the screen's status line read as it would for these counts? Drawn for comparison into
// the back buffer's top rows, which are then put back as they were.
bool statusLineShows(int16_t deer, int16_t hitCount, uint32_t points) {
    constexpr int bytes = kStatusLineRows * kScreenWidth;
    uint8_t kept[bytes];
    std::memcpy(kept, backBuffer, bytes);
    int16_t keptDeer = zoviLeft, keptHits = hits;
    uint32_t keptScore = score;
    // drawStatusLine takes its numbers from these globals, so they are swapped for the call and
    // restored before the game goes on.
    zoviLeft = deer;
    hits = hitCount;
    score = points;
    drawStatusLine();
    bool same = std::memcmp(backBuffer, screen, bytes) == 0;
    zoviLeft = keptDeer;
    hits = keptHits;
    score = keptScore;
    std::memcpy(backBuffer, kept, bytes);
    return same;
}

// The comparisons are strict, so boxes that merely touch do not overlap: one at x 0 with width 40
// is clear of one at x 40.
struct Box {
    int x, y, width, height;
    bool overlaps(const Box& other) const {
        return x < other.x + other.width && other.x < x + width && y < other.y + other.height &&
               other.y < y + height;
    }
};

Box boxOf(const Sprite& sprite) { return {sprite.x, sprite.y, sprite.width, sprite.height}; }

// Where nothing else is drawn over a deer, the screen must show its bitmap's opaque pixels.
void checkDeerPicture(int index, LevelWatch& watch) {
    const Sprite& deer = *levelDeer[index];
    Box box = boxOf(deer);
    if (box.x < 0 || box.x + box.width > kScreenWidth || box.y < kStatusLineRows ||
        box.y + box.height > kScreenHeight)
        return;
    if (box.overlaps(boxOf(cursorSprite))) return;
    for (int i = 0; i < currentRules->deerCount; ++i)
        if (i != index && levelDeer[i]->state != 0 && box.overlaps(boxOf(*levelDeer[i]))) return;
    // Counted after the early returns, so the total tells how many comparisons really took place.
    ++watch.deerPicturesChecked;
    const uint8_t* bitmap = deer.frames[deer.frame];
    for (int row = 0; row < box.height; ++row)
        for (int column = 0; column < box.width; ++column) {
            uint8_t pixel = bitmap[row * box.width + column];
            // Pixel value 0 is transparent and may show anything. The first mismatch ends the
            // check, so a deer adds at most one wrong picture per frame.
            if (pixel != 0 && screen[(box.y + row) * kScreenWidth + box.x + column] != pixel) {
                ++watch.deerPicturesWrong;
                return;
            }
        }
}

// The position and state are refreshed on every watched frame, while entryFrame keeps the facing
// from the last entry so that a later turn can be recognised.
struct SeenDeer {
    int16_t state = 0, x = 0, y = 0, frame = 0, stepX = 0;
    int16_t entryFrame = -1;
};

struct BotState {
    LevelWatch* watch = nullptr;
    SeenDeer seen[2];
    // Starts at a value that the first tick will not match, so the first frame is watched.
    uint32_t lastTick = UINT32_MAX;
    bool pressed = false;
    bool watching = false;
};
BotState bot;

// A deer that ran on from where it was seen last stands one step further by its facing and
// its vertical step (the steps it has now are the ones it moved by: steering comes before the
// move); any other running deer has entered since, possibly in the frame it left play.
bool enteredSince(const SeenDeer& before, const Sprite& deer) {
    if (deer.state != 1) return false;
    if (before.state != 1) return true;
    // With moveByFacing, stepX is a distance and the frame gives the direction: stepX 3 at x 100
    // leads to 103 in frame 1 and to 97 in frame 0.
    int step = currentRules->moveByFacing && deer.frame != 1 ? -deer.stepX : deer.stepX;
    return deer.x != before.x + step || deer.y != before.y + deer.stepY;
}

// Each deer is judged against its old snapshot first, and the snapshot is overwritten last; the
// other order would hide entries and hits.
void watchFrame() {
    LevelWatch& watch = *bot.watch;
    ++watch.frames;
    bool anyEntry = false;
    for (int i = 0; i < currentRules->deerCount; ++i) {
        const Sprite& deer = *levelDeer[i];
        SeenDeer& before = bot.seen[i];
        if (enteredSince(before, deer)) {
            anyEntry = true;
            ++watch.entries;
            ++watch.entriesAt[i];
            before.entryFrame = deer.frame;
            if (deer.stepX < watch.entryStepMin[i]) watch.entryStepMin[i] = deer.stepX;
            if (deer.stepX > watch.entryStepMax[i]) watch.entryStepMax[i] = deer.stepX;
            bool fromLeft = deer.frame == 1;
            if (deer.x != (fromLeft ? -40 : 360)) ++watch.badEntryX;
        } else if (deer.state == 2 && before.state != 2) {
            ++watch.hitsSeen;
            // Hit frames lie two above the running ones. A deer that entered in frame 1 and is hit
            // in frame 3 gives 3 - 2 = 1, not turned; hit in frame 2 it gives 0, turned. Two turns
            // cancel out.
            bool turned = deer.frame - 2 != before.entryFrame;
            if (turned) ++watch.turnedHits;
            watch.pointsSeen += turned ? static_cast<uint32_t>(watch.turnPoints) : 10u;
        }
        if (deer.state != 0) checkDeerPicture(i, watch);
        if (deer.state == 1) {
            if (deer.y < watch.runningYMin) watch.runningYMin = deer.y;
            if (deer.y > watch.runningYMax) watch.runningYMax = deer.y;
        }
        before.state = deer.state;
        before.x = deer.x;
        before.y = deer.y;
        before.frame = deer.frame;
        before.stepX = deer.stepX;
    }
    if (watch.startCount == 0) return;
    if (watch.entries == 0) {
        ++watch.framesBeforeFirstEntry;
        if (!statusLineShows(watch.startCount, 0, 0)) ++watch.statusWrongBeforeFirstEntry;
    } else if (anyEntry && watch.entries == 1) {
        // Reached only when the first entry came alone; two deer entering in the same frame make
        // entries 2 and skip this check.
        watch.statusRightAtFirstEntry =
            statusLineShows(static_cast<int16_t>(watch.startCount - 1), hits, score);
    }
}

// The first running deer whose middle is on the field, well above the bottom edge (a deer shot
// lower could fall out and come back within one frame, unseen).
const Sprite* pickTarget() {
    for (int i = 0; i < currentRules->deerCount; ++i) {
        const Sprite& deer = *levelDeer[i];
        if (deer.state != 1) continue;
        int cx = deer.x + kZoviWidth / 2, cy = deer.y + kZoviHeight / 2;
        if (cx < 0 || cx > 319 || cy < kStatusLineRows || cy > 170) continue;
        // In turnedDeer mode a deer still facing as it entered is left alone.
        if (bot.watch->aim == BotAim::turnedDeer && deer.frame == bot.seen[i].entryFrame) continue;
        return &deer;
    }
    return nullptr;
}

void aim() {
    const Sprite* target = pickTarget();
    if (target == nullptr) {
        // Releasing here means the next target gets a press on its first frame, since the toggle
        // below starts from false.
        bot.pressed = false;
        pcSetMouse(mouseX, mouseY, 0);
        return;
    }
    bot.pressed = !bot.pressed;
    // The mouse counts two units per screen pixel across but one down, so a deer centred on pixel
    // 160 is aimed at with 320.
    pcSetMouse(2 * (target->x + kZoviWidth / 2), target->y + kZoviHeight / 2, bot.pressed ? 1 : 0);
}

uint64_t botDriver(uint64_t) {
    // A key is pushed only when none is waiting, so repeated calls during one wait do not pile up
    // keys for later screens.
    if (waitingForClickOrKey && !platformKeyWaiting()) pcPushKey(' ');
    if (!levelInPlay) {
        bot.watching = false;
        return UINT64_MAX;
    }
    if (!bot.watching) {
        bot.watching = true;
        // Blank snapshots have state 0, so a deer already running on the level's first watched
        // frame counts as an entry.
        for (SeenDeer& deer : bot.seen) deer = SeenDeer{};
    }
    // Each frame ends in one tick wait; the driver may be called several times in it.
    uint32_t tick = platformTickCount();
    if (tick == bot.lastTick) return UINT64_MAX;
    bot.lastTick = tick;
    // Watching comes before aiming because pickTarget relies on the entryFrame that watchFrame has
    // just brought up to date.
    watchFrame();
    if (bot.watch->aim != BotAim::none) aim();
    return UINT64_MAX;
}

}  // namespace

// The order matters: the images must be installed and the picture buffer made before the sprite
// frames can be cut. Buffers are created only where the pointer is null, and seeding comes last so
// that nothing in the preparation uses up random numbers.
void prepareLevelMachine(int8_t speed, uint32_t seed) {
    resetMachine();
    enterScratchDirectory();
    installImages();
    setVideoMode(kVideoModeGraphics);
    if (backBuffer == nullptr) createBackBuffer();
    if (picture.pixels == nullptr) createPictureBuffer(&picture);
    grabSpriteFrames();
    cursorSprite.frame = 0;
    zoviSprite.state = 0;
    gameSpeed = speed;
    setTimerDivisor(0x40, speedDivisor(speed));
    seedRandom(seed);
}

bool zoviFramesIntact() {
    loadPicture(&picture, kPictureSprites, 0);
    for (int k = 0; k < kZoviFrames; ++k) {
        const uint8_t* bitmap = zoviSprite.frames[k];
        if (bitmap == nullptr) return false;
        // Compared row by row because bitmap rows are kZoviWidth bytes apart, those in the picture
        // kScreenWidth.
        for (int row = 0; row < kZoviHeight; ++row)
            if (std::memcmp(bitmap + row * kZoviWidth,
                            picture.pixels + (kZoviFrameY + row) * kScreenWidth + zoviFrameX(k),
                            kZoviWidth) != 0)
                return false;
    }
    return true;
}

// Needs the back buffer and sprite frames from prepareLevelMachine. The buffer is cleared before
// the deer and the crosshair save their backgrounds, so those saves hold the blank field.
void beginFrameTest(const LevelRules& rules) {
    if (rules.deerCount == 2 && secondZovi == nullptr) createSecondZovi();
    beginLevelPlay(rules);
    clearBackBuffer(0);
    for (int i = 0; i < rules.deerCount; ++i) placeDeer(i, -40, 50, 1, 0, 0, 0);
    entryFacing[0] = entryFacing[1] = 1;
    // 320 mouse units are pixel 160. The position must be read and the cursor placed before its
    // background is saved.
    pcSetMouse(320, 100, 0);
    readMouse();
    placeCursor();
    cursorSprite.frame = 0;
    cursorSprite.saveBackground(backBuffer);
    clickArmed = 1;
    zoviLeft = rules.start;
    hits = 0;
    score = 0;
}

void endFrameTest() {
    if (secondZovi != nullptr) destroySecondZovi();
    // Clears the slot so that it does not keep pointing at the destroyed deer.
    levelDeer[1] = nullptr;
}

// The index must name a deer of the level begun, as the slot is used without a null check.
void placeDeer(int index, int16_t x, int16_t y, int16_t frame, int16_t stepX, int16_t stepY,
               int16_t state) {
    Sprite& deer = *levelDeer[index];
    deer.x = x;
    deer.y = y;
    deer.frame = frame;
    deer.stepX = stepX;
    deer.stepY = stepY;
    deer.state = state;
    // Saved last, since the block to save depends on the position just set.
    deer.saveBackground(backBuffer);
}

void frameWithMouse(int px, int py, int buttons) {
    pcSetMouse(2 * px, py, buttons);
    runLevelFrame();
}

void installLevelBot(LevelWatch& watch) {
    // A full reset drops the previous watch and its snapshots. Only a pointer to the new watch is
    // kept, so it must outlive the driver's use.
    bot = BotState{};
    bot.watch = &watch;
    headlessSetDriver(botDriver);
}
