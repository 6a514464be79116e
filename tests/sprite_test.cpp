/*
 * Checks how a sprite copies its frames out of a picture, saves what lies under it, draws itself
 * and puts the background back. The fixture paints a source picture and a backdrop from formulas,
 * so the right value of a pixel can be worked out anywhere on the surface. The usual cycle is
 * save, draw, restore: the save works out the clipped rectangle and whether the sprite is visible,
 * and the other two depend on that. Memory is followed through the count of far heap bytes held,
 * and a lowered heap limit makes allocations fail on purpose.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "gfx/sprite.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "support/machine.h"

namespace {

constexpr int kW = 37;
constexpr int kH = 29;
// 37 * 29 + 1 = 1074 bytes, the amount by which the heap count moves for one block.
constexpr uint32_t kSpriteBlock = kW * kH + 1;  // a bitmap or save buffer of a deer-sized sprite

// Frame k lies at (40 * k, 100) of the source: distinct values, with colour 0 scattered in.
uint8_t framePixel(int k, int c, int r) {
    // Colour 0 is the transparent one. The other values run from 1 to 200 and the backdrop from
    // 201 to 254, so a pixel's value tells which of the two it came from.
    if ((c + 2 * r + k) % 5 == 0) return 0;
    return static_cast<uint8_t>(1 + (c * 3 + r * 7 + k * 50) % 200);
}

// A backdrop with no colour 0 in it, so a pixel left alone can be told from one drawn.
uint8_t backdropPixel(int x, int y) { return static_cast<uint8_t>(201 + (x * 3 + y * 5) % 54); }

class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetMachine();
        std::memset(source, 0, sizeof source);
        // Frame 0 takes columns 0 to 36 and frame 1 columns 40 to 76, both in rows 100 to 128.
        for (int k = 0; k < 2; ++k)
            for (int r = 0; r < kH; ++r)
                for (int c = 0; c < kW; ++c)
                    source[(100 + r) * kScreenWidth + 40 * k + c] = framePixel(k, c, r);
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x)
                backdrop[y * kScreenWidth + x] = backdropPixel(x, y);
        // The surface starts equal to the backdrop, which is not drawn on and serves as the
        // reference for a full restore.
        std::memcpy(surface, backdrop, sizeof surface);
    }

    // Gives a sprite with slots 0 and 1 filled. It holds three heap blocks, the save buffer and
    // two bitmaps, until the pointer goes out of scope.
    std::unique_ptr<Sprite> deer(int16_t x = 0, int16_t y = 0) {
        auto sprite = std::make_unique<Sprite>(x, y, kW, kH, 0, 0, 0, 0, 0, 0);
        sprite->grabFrame(source, 0, 0, 100);
        sprite->grabFrame(source, 1, 40, 100);
        return sprite;
    }

    // What the surface should hold with frame k drawn at (x, y).
    uint8_t expectedPixel(int px, int py, int x, int y, int k, bool transparent) const {
        // From here the pixel is counted within the frame; outside it the backdrop must show.
        // Opaque drawing puts colour 0 on the surface, transparent drawing leaves the backdrop
        // there.
        int c = px - x;
        int r = py - y;
        if (c < 0 || c >= kW || r < 0 || r >= kH) return backdropPixel(px, py);
        uint8_t value = framePixel(k, c, r);
        return transparent && value == 0 ? backdropPixel(px, py) : value;
    }

    bool surfaceIsBackdrop() const { return std::memcmp(surface, backdrop, sizeof surface) == 0; }

    uint8_t source[kScreenBytes];
    uint8_t backdrop[kScreenBytes];
    uint8_t surface[kScreenBytes];
};

TEST_F(SpriteTest, ConstructionStoresItsArgumentsAndAllocatesTheSaveBuffer) {
    uint32_t held = pcFarHeapHeld();
    {
        Sprite sprite(-3, 250, 17, 15, 5, -6, 7, 8, 9, 10);
        // Only the save buffer is taken at construction, 17 * 15 + 1 = 256 bytes; bitmaps come
        // with grabFrame.
        EXPECT_EQ(pcFarHeapHeld(), held + 17 * 15 + 1);
        EXPECT_EQ(sprite.x, -3);
        EXPECT_EQ(sprite.y, 250);
        EXPECT_EQ(sprite.width, 17);
        EXPECT_EQ(sprite.height, 15);
        EXPECT_EQ(sprite.stepX, 5);
        EXPECT_EQ(sprite.stepY, -6);
        EXPECT_EQ(sprite.user3, 7);
        EXPECT_EQ(sprite.user4, 8);
        EXPECT_EQ(sprite.user5, 9);
        EXPECT_EQ(sprite.user6, 10);
        EXPECT_EQ(sprite.state, 0);
        EXPECT_EQ(sprite.frame, 0);
        EXPECT_EQ(sprite.frameCount, 0);
        EXPECT_EQ(sprite.visible, 1);
        EXPECT_EQ(sprite.ownsFrames, 1);
        EXPECT_NE(sprite.background, nullptr);
        for (uint8_t* bitmap : sprite.frames) EXPECT_EQ(bitmap, nullptr);
    }
    // The sprite went out of scope above, and its save buffer must have gone with it.
    EXPECT_EQ(pcFarHeapHeld(), held);
}

TEST(GlobalSprites, AreTheCrosshairAndTheFirstDeer) {
    const struct {
        const Sprite& sprite;
        int16_t x, y, width, height;
    } cases[] = {{cursorSprite, 160, 100, 17, 15}, {zoviSprite, 0, 0, 37, 29}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.sprite.x, c.x);
        EXPECT_EQ(c.sprite.y, c.y);
        EXPECT_EQ(c.sprite.width, c.width);
        EXPECT_EQ(c.sprite.height, c.height);
        EXPECT_NE(c.sprite.background, nullptr);
        EXPECT_EQ(c.sprite.ownsFrames, 1);
    }
}

TEST_F(SpriteTest, GrabFrameCopiesTheBlockAndCountsTheGrab) {
    auto sprite = deer();
    EXPECT_EQ(sprite->frameCount, 2);
    for (int k = 0; k < 2; ++k)
        for (int r = 0; r < kH; ++r)
            for (int c = 0; c < kW; ++c)
                ASSERT_EQ(sprite->frames[k][r * kW + c], framePixel(k, c, r)) << k;

    // Grabbing into a filled slot replaces its bitmap without keeping the old one.
    uint32_t held = pcFarHeapHeld();
    // Column 40 holds the picture of frame 1, so slots 0 and 1 end up with equal bitmaps.
    sprite->grabFrame(source, 0, 40, 100);
    EXPECT_EQ(pcFarHeapHeld(), held);
    // The count is of grabs, not of filled slots: a third grab makes it 3 although two slots are
    // in use.
    EXPECT_EQ(sprite->frameCount, 3);
    EXPECT_EQ(std::memcmp(sprite->frames[0], sprite->frames[1], kW * kH), 0);
}

// A position and the rectangle the save should record for it. The saved values are not compared
// when the sprite is wholly off the surface.
struct ClipCase {
    int16_t x, y;
    bool onSurface;
    int16_t savedX, savedY, savedWidth, savedHeight;
};

// The positions lie on both sides of each edge: at x = -36 one column is left, at x = -37 none.
// The last two go to the ends of int16_t, where 32767 + 37 = 32804 no longer fits in 16 bits.
const ClipCase kClipCases[] = {
    {100, 50, true, 100, 50, 37, 29},
    {-10, 50, true, 0, 50, 27, 29},      // frame columns 10 ... 36 at 0 ... 26
    {300, 50, true, 300, 50, 20, 29},    // columns 300 ... 319
    {283, 50, true, 283, 50, 37, 29},    // x + width = 320: not cut
    {-36, 50, true, 0, 50, 1, 29},
    {319, 50, true, 319, 50, 1, 29},
    {100, -5, true, 100, 0, 37, 24},     // frame rows 5 ... 28 at 0 ... 23
    {100, 171, true, 100, 171, 37, 29},  // y + height = 200
    {100, 190, true, 100, 190, 37, 10},
    {-10, -5, true, 0, 0, 27, 24},
    {310, 195, true, 310, 195, 10, 5},
    {320, 50, false, 0, 0, 0, 0},
    {-37, 50, false, 0, 0, 0, 0},
    {100, 200, false, 0, 0, 0, 0},
    {100, -29, false, 0, 0, 0, 0},
    {-32768, 50, false, 0, 0, 0, 0},
    {32767, 32767, false, 0, 0, 0, 0},
};

TEST_F(SpriteTest, SaveDrawRestoreClipsAtTheEdges) {
    for (const ClipCase& c : kClipCases)
        for (int16_t transparent : {1, 0})
            for (int16_t frame : {0, 1}) {
                SCOPED_TRACE(testing::Message() << "at (" << c.x << ", " << c.y << ") transparent "
                                                << transparent << " frame " << frame);
                // The surface is made new for each round, so a failure in one does not spread to
                // the next.
                std::memcpy(surface, backdrop, sizeof surface);
                auto sprite = deer(c.x, c.y);
                sprite->frame = frame;
                // Saving only reads the surface. It also settles visible and the saved rectangle,
                // so it has to come before the draw.
                sprite->saveBackground(surface);
                EXPECT_TRUE(surfaceIsBackdrop());
                sprite->draw(surface, transparent);
                EXPECT_EQ(sprite->visible, c.onSurface ? 1 : 0);
                if (c.onSurface) {
                    EXPECT_EQ(sprite->savedX, c.savedX);
                    EXPECT_EQ(sprite->savedY, c.savedY);
                    EXPECT_EQ(sprite->savedWidth, c.savedWidth);
                    EXPECT_EQ(sprite->savedHeight, c.savedHeight);
                }
                // Wrong pixels are counted and checked once, so a bad draw gives one message
                // instead of thousands.
                int wrong = 0;
                for (int py = 0; py < kScreenHeight; ++py)
                    for (int px = 0; px < kScreenWidth; ++px) {
                        uint8_t want = c.onSurface
                                           ? expectedPixel(px, py, c.x, c.y, frame, transparent)
                                           : backdropPixel(px, py);
                        if (surface[py * kScreenWidth + px] != want) ++wrong;
                    }
                EXPECT_EQ(wrong, 0);

                // For a sprite off the surface nothing was drawn, and the restore must write
                // nothing either.
                sprite->restoreBackground(surface);
                EXPECT_TRUE(surfaceIsBackdrop());
                sprite->restoreBackground(surface);  // twice is harmless
                EXPECT_TRUE(surfaceIsBackdrop());
            }
}

TEST_F(SpriteTest, RestorePutsBackTheSavedRectangleNotTheCurrentOne) {
    auto sprite = deer(50, 60);
    sprite->saveBackground(surface);
    sprite->draw(surface, 0);
    // The sprite moves between draw and restore, as it does in an animation. The rectangle must
    // come from the save at (50, 60), not from the new position.
    sprite->x = 70;
    sprite->y = 65;
    sprite->restoreBackground(surface);
    EXPECT_TRUE(surfaceIsBackdrop());
}

TEST_F(SpriteTest, WhollyOffSurfaceLeavesRestoreAndDrawIdle) {
    auto sprite = deer(100, 100);
    sprite->saveBackground(surface);
    // The surface is 320 wide, so this save finds nothing to keep and must clear visible, although
    // the save buffer still holds the earlier background.
    sprite->x = 400;
    sprite->saveBackground(surface);
    EXPECT_EQ(sprite->visible, 0);

    // The old rectangle is not written back: restore does nothing.
    surface[110 * kScreenWidth + 110] = 7;
    // The 7 lies inside the first rectangle, so an unwanted restore from the old buffer would
    // overwrite it.
    sprite->restoreBackground(surface);
    EXPECT_EQ(surface[110 * kScreenWidth + 110], 7);
    surface[110 * kScreenWidth + 110] = backdropPixel(110, 110);

    // Back on the surface without a save first: draw still does nothing.
    sprite->x = 100;
    // Drawing goes by visible, which only a save sets again. Without a fresh background a later
    // restore would put back the wrong pixels.
    sprite->draw(surface, 1);
    EXPECT_EQ(sprite->visible, 0);
    EXPECT_TRUE(surfaceIsBackdrop());

    // The next save brings it back.
    sprite->saveBackground(surface);
    sprite->draw(surface, 1);
    EXPECT_EQ(sprite->visible, 1);
    EXPECT_FALSE(surfaceIsBackdrop());
}

TEST_F(SpriteTest, UnclippedVariantsLeaveTheClippingStateAlone) {
    for (int16_t transparent : {1, 0}) {
        std::memcpy(surface, backdrop, sizeof surface);
        auto sprite = deer(10, 20);
        // -99 is a value no save would record, so any write to these fields shows. The sprite at
        // (10, 20) lies wholly on the surface, so nothing here needs clipping.
        sprite->savedX = sprite->savedY = sprite->savedWidth = sprite->savedHeight = -99;
        sprite->visible = 1;
        sprite->frame = 1;
        sprite->saveBackgroundUnclipped(surface);
        sprite->drawUnclipped(surface, transparent);
        int wrong = 0;
        for (int py = 0; py < kScreenHeight; ++py)
            for (int px = 0; px < kScreenWidth; ++px)
                if (surface[py * kScreenWidth + px] !=
                    expectedPixel(px, py, 10, 20, 1, transparent != 0))
                    ++wrong;
        EXPECT_EQ(wrong, 0) << transparent;
        // The restore takes its place from the sprite's own position, since the saved rectangle
        // holds only -99.
        sprite->restoreBackgroundUnclipped(surface);
        EXPECT_TRUE(surfaceIsBackdrop());
        EXPECT_EQ(sprite->savedX, -99);
        EXPECT_EQ(sprite->savedWidth, -99);
        EXPECT_EQ(sprite->visible, 1);
    }
}

TEST_F(SpriteTest, BorrowerLeavesTheLendersFramesIntact) {
    auto lender = deer();
    uint32_t held = pcFarHeapHeld();
    {
        Sprite borrower(100, 50, kW, kH, 0, 0, 0, 0, 0, 0);
        // Only the pointers are copied, so both sprites draw from the same bitmaps. Slots 2 and 3
        // are null in the lender and stay so here.
        for (int k = 0; k < 4; ++k) borrower.frames[k] = lender->frames[k];
        // This must be set before the borrower goes out of scope; otherwise its destructor would
        // release bitmaps the lender still uses.
        borrower.ownsFrames = 0;
        borrower.frame = 1;
        borrower.saveBackground(surface);
        borrower.draw(surface, 1);
        // Column 1, row 1 of frame 1 is 1 + (3 + 7 + 50) % 200 = 61, not colour 0, so it must have
        // been drawn.
        EXPECT_EQ(surface[(50 + 1) * kScreenWidth + 100 + 1], framePixel(1, 1, 1));
    }
    EXPECT_EQ(pcFarHeapHeld(), held);  // only the borrower's save buffer went
    for (int k = 0; k < 2; ++k)
        for (int r = 0; r < kH; ++r)
            for (int c = 0; c < kW; ++c)
                ASSERT_EQ(lender->frames[k][r * kW + c], framePixel(k, c, r));
    // Drawing once more shows that the lender can still use its bitmaps and its own save buffer.
    lender->x = 5;
    lender->saveBackground(surface);
    lender->draw(surface, 0);
    EXPECT_EQ(surface[0 * kScreenWidth + 5 + 3], framePixel(0, 3, 0));
}

TEST_F(SpriteTest, OwnedFramesAndSaveBufferAreReleased) {
    uint32_t held = pcFarHeapHeld();
    {
        auto sprite = deer();
        // Three blocks of 1074 bytes, 3222 in all: the save buffer and one bitmap for each grab.
        EXPECT_EQ(pcFarHeapHeld(), held + 3 * kSpriteBlock);
    }
    EXPECT_EQ(pcFarHeapHeld(), held);
}

TEST_F(SpriteTest, WithoutASaveBufferTheSpriteIsNeverShown) {
    // With the limit at what is held already, the next request must fail, and the constructor has
    // to cope with that.
    pcSetFarHeapLimit(pcFarHeapHeld());  // nothing more can be had
    Sprite sprite(100, 50, kW, kH, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(sprite.background, nullptr);
    EXPECT_EQ(sprite.visible, 0);
    sprite.grabFrame(source, 0, 0, 100);
    EXPECT_EQ(sprite.frames[0], nullptr);
    // A grab counts even when its bitmap could not be had, so frameCount does not say that a slot
    // is filled.
    EXPECT_EQ(sprite.frameCount, 1);

    // The calls come in several orders, a restore before any save among them, and none may use the
    // missing buffer. The unclipped ones are tried too, as they must check it for themselves.
    sprite.restoreBackground(surface);
    sprite.saveBackground(surface);
    EXPECT_EQ(sprite.visible, 0);
    sprite.draw(surface, 1);
    sprite.restoreBackground(surface);
    sprite.saveBackgroundUnclipped(surface);
    sprite.drawUnclipped(surface, 0);
    sprite.restoreBackgroundUnclipped(surface);
    EXPECT_EQ(sprite.visible, 0);
    EXPECT_TRUE(surfaceIsBackdrop());
}

TEST_F(SpriteTest, AFrameThatCouldNotBeHadDrawsNothing) {
    auto sprite = deer(100, 50);
    uint32_t held = pcFarHeapHeld();
    // Even with the old bitmap of slot 0 given back, one byte short of a new one.
    pcSetFarHeapLimit(held - 1);
    sprite->grabFrame(source, 0, 40, 100);  // the old bitmap goes, the new one fails
    // The slot must be null after the failure, not left pointing at the bitmap just released.
    EXPECT_EQ(sprite->frames[0], nullptr);
    EXPECT_EQ(pcFarHeapHeld(), held - kSpriteBlock);
    sprite->grabFrame(source, 2, 0, 100);
    EXPECT_EQ(sprite->frames[2], nullptr);

    // Slot 0 lost its bitmap and slot 2 did not get one. The sprite still counts as visible
    // because its save buffer is there; only the drawing is skipped.
    for (int16_t frame : {0, 2}) {
        sprite->frame = frame;
        sprite->saveBackground(surface);
        sprite->draw(surface, 0);
        EXPECT_EQ(sprite->visible, 1);
        EXPECT_TRUE(surfaceIsBackdrop()) << frame;
        sprite->drawUnclipped(surface, 0);
        EXPECT_TRUE(surfaceIsBackdrop()) << frame;
        sprite->restoreBackground(surface);
        EXPECT_TRUE(surfaceIsBackdrop()) << frame;
    }

    // The slot that did get its bitmap still draws.
    sprite->frame = 1;
    sprite->saveBackground(surface);
    sprite->draw(surface, 0);
    // Column 1, row 0 of frame 1 is 1 + (3 + 0 + 50) % 200 = 54, which no backdrop pixel has.
    EXPECT_EQ(surface[50 * kScreenWidth + 100 + 1], framePixel(1, 1, 0));
    sprite->restoreBackground(surface);
    EXPECT_TRUE(surfaceIsBackdrop());
}

}  // namespace
