#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gfx/sprite.h"
#include "input/input.h"
#include "platform/headless/headless.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "support/machine.h"
#include "support/nanoseconds.h"

namespace {

// Read during static initialisation, before any test (or resetMachine) touches it.
const int16_t clickArmedAtProgramStart = clickArmed;


class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetMachine(60);
        cursorSprite.frame = 0;
    }
};

// One frame of a screen with a crosshair, in the order every frame loop runs it.
bool runFrame(int buttons) {
    pcSetMouse(320, 100, buttons);
    readMouse();
    placeCursor();
    cycleCursorOnRightClick();
    bool clicked = takeLeftClick();
    rearmClick();
    return clicked;
}

TEST(ClickArmed, IsArmedWhenTheProgramStarts) { EXPECT_EQ(clickArmedAtProgramStart, 1); }

struct ClickCase {
    const char* name;
    std::vector<int> buttons;      // button word in each frame
    std::vector<bool> clicks;      // left click accepted in that frame
    std::vector<int> cursorFrame;  // crosshair shape after that frame
};

TEST_F(InputTest, ClickProtocolCountsEachPressOnce) {
    const ClickCase cases[] = {
        {"holding the left button does not repeat",
         {1, 1, 1, 0, 1, 1}, {1, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 0}},
        {"both buttons are neither click nor shape change, and re-arm",
         {1, 3, 1, 3, 3, 1}, {1, 0, 1, 0, 0, 1}, {0, 0, 0, 0, 0, 0}},
        {"both buttons from rest do nothing, then a left press counts at once",
         {3, 1}, {0, 1}, {0, 0}},
        {"release and press again", {0, 1, 0, 1, 0}, {0, 1, 0, 1, 0}, {0, 0, 0, 0, 0}},
        {"four right presses cycle the crosshair back to its first shape",
         {2, 0, 2, 0, 2, 0, 2, 0, 2}, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 2, 2, 3, 3, 0, 0, 1}},
        {"holding the right button steps once", {2, 2, 2, 0}, {0, 0, 0, 0}, {1, 1, 1, 1}},
        {"a left press while the right press still counts is ignored until release",
         {2, 1, 1, 0, 1}, {0, 0, 0, 0, 1}, {1, 1, 1, 1, 1}},
        {"a right press during a held left click does not change the shape",
         {1, 2, 0, 2}, {1, 0, 0, 0}, {0, 0, 0, 1}},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        clickArmed = 1;
        cursorSprite.frame = 0;
        for (size_t i = 0; i < c.buttons.size(); ++i) {
            EXPECT_EQ(runFrame(c.buttons[i]), c.clicks[i]) << "frame " << i;
            EXPECT_EQ(cursorSprite.frame, c.cursorFrame[i]) << "frame " << i;
        }
    }
}

TEST_F(InputTest, AFifthShapeIndexFallsBackToTheFirstEvenWithoutAPress) {
    cursorSprite.frame = 4;
    clickArmed = 0;
    runFrame(0);
    EXPECT_EQ(cursorSprite.frame, 0);
}

TEST_F(InputTest, CursorIsPlacedSoItsCentreLiesOnTheMouse) {
    struct {
        int mouseX, mouseY;
        int16_t x, y;
    } const cases[] = {
        {639, 100, 311, 93}, {638, 100, 311, 93}, {0, 0, -8, -7}, {320, 199, 152, 192},
        {1, 50, -8, 43},
    };
    for (const auto& c : cases) {
        pcSetMouse(c.mouseX, c.mouseY, 0);
        readMouse();
        EXPECT_EQ(mouseX, c.mouseX);
        EXPECT_EQ(mouseY, c.mouseY);
        placeCursor();
        EXPECT_EQ(cursorSprite.x, c.x) << c.mouseX;
        EXPECT_EQ(cursorSprite.y, c.y) << c.mouseY;
    }
}

TEST_F(InputTest, CursorAtTheRightAndTopEdgesIsClipped) {
    static uint8_t surface[kScreenBytes];
    pcSetMouse(639, 0, 0);
    readMouse();
    placeCursor();
    ASSERT_EQ(cursorSprite.x, 311);
    ASSERT_EQ(cursorSprite.y, -7);
    cursorSprite.saveBackground(surface);
    EXPECT_EQ(cursorSprite.visible, 1);
    EXPECT_EQ(cursorSprite.savedX, 311);
    EXPECT_EQ(cursorSprite.savedY, 0);
    EXPECT_EQ(cursorSprite.savedWidth, 9);
    EXPECT_EQ(cursorSprite.savedHeight, 8);
}

TEST_F(InputTest, MouseServiceOperations) {
    pcSetMouse(500, 150, 2);
    int16_t a = 7, b = 8, c = 9;
    EXPECT_EQ(mouseService(0, a, b, c), -1);  // 0xFFFF: a driver answers
    EXPECT_EQ(c, 2);                           // two buttons
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 8);

    EXPECT_EQ(mouseService(1, a, b, c), 1);
    EXPECT_TRUE(platformMousePointerShown());
    EXPECT_EQ(mouseService(2, a, b, c), 1);
    EXPECT_FALSE(platformMousePointerShown());

    EXPECT_EQ(mouseService(3, a, b, c), 1);
    EXPECT_EQ(a, 500);
    EXPECT_EQ(b, 150);
    EXPECT_EQ(c, 2);

    // Motion counters run from the position at the reset, then from the last read.
    pcSetMouse(520, 140, 0);
    EXPECT_EQ(mouseService(11, a, b, c), 1);
    EXPECT_EQ(a, 20);
    EXPECT_EQ(b, -10);
    EXPECT_EQ(mouseService(11, a, b, c), 1);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    pcSetMouse(100, 199, 0);
    mouseService(11, a, b, c);
    EXPECT_EQ(a, -420);
    EXPECT_EQ(b, 59);

    a = 30, b = 40, c = 60;
    EXPECT_EQ(mouseService(26, a, b, c), 1);
    EXPECT_EQ(a, 30);
    EXPECT_EQ(b, 40);
    EXPECT_EQ(c, 60);

    // Anything else reaches no driver function: nothing changes and the result is 1.
    mouseService(1, a, b, c);
    for (int16_t operation : {4, 5, 12, 27, 99, -1}) {
        a = 11, b = 12, c = 13;
        EXPECT_EQ(mouseService(operation, a, b, c), 1) << operation;
        EXPECT_EQ(a, 11);
        EXPECT_EQ(b, 12);
        EXPECT_EQ(c, 13);
        EXPECT_TRUE(platformMousePointerShown()) << operation;
    }
}

TEST_F(InputTest, ReadMouseFillsTheSharedState) {
    pcSetMouse(123, 45, 3);
    readMouse();
    EXPECT_EQ(mouseX, 123);
    EXPECT_EQ(mouseY, 45);
    EXPECT_EQ(mouseButtons, 3);
}

TEST_F(InputTest, ExtendedKeyArrivesAsZeroThenItsScanCode) {
    EXPECT_EQ(keyWaiting(), 0);
    pcPushKey(0);
    pcPushKey(0x48);  // cursor up
    pcPushKey('q');
    const uint8_t expected[] = {0, 0x48, 'q'};
    for (uint8_t code : expected) {
        EXPECT_NE(keyWaiting(), 0);
        EXPECT_EQ(readKey(), code);
    }
    EXPECT_EQ(keyWaiting(), 0);
}

TEST_F(InputTest, ReadKeyWaitsForAKey) {
    headlessSetDriver([](uint64_t now) -> uint64_t {
        if (now < 2 * kSecond) return 2 * kSecond;
        if (keyWaiting() == 0) pcPushKey(13);
        return UINT64_MAX;
    });
    EXPECT_EQ(readKey(), 13);
    EXPECT_GE(headlessNowNanos(), 2 * kSecond);
    EXPECT_LT(headlessNowNanos(), 2 * kSecond + kSecond / 10);
}

// Feeds the mouse a list of (time, button word) changes; those already due hold at once.
void scriptButtons(std::vector<std::pair<uint64_t, int>> changes) {
    for (const auto& [when, buttons] : changes)
        if (when <= headlessNowNanos()) pcSetMouse(320, 100, buttons);
    headlessSetDriver([changes = std::move(changes)](uint64_t now) -> uint64_t {
        for (const auto& [when, buttons] : changes)
            if (when <= now) pcSetMouse(320, 100, buttons);
        for (const auto& [when, buttons] : changes)
            if (when > now) return when;
        return UINT64_MAX;
    });
}

TEST_F(InputTest, WaitClickOrKeyReturnsAtTheFirstAcceptedPress) {
    struct Case {
        const char* name;
        int16_t armed;  // clickArmed as the wait begins
        std::vector<std::pair<uint64_t, int>> buttons;
        double returnsAt;  // seconds
    };
    const Case cases[] = {
        {"a left press already down counts at once when armed", 1, {{0, 1}}, 0.0},
        {"a press the last screen took has to be let go first", 0,
         {{0, 1}, {1 * kSecond, 0}, {2 * kSecond, 1}}, 2.0},
        {"both buttons re-arm, then a left press counts", 0, {{0, 3}, {1 * kSecond, 1}}, 1.0},
        {"the right button is not a click", 1,
         {{0, 2}, {1 * kSecond, 0}, {2 * kSecond, 1}}, 2.0},
        {"a right press does not re-arm", 0,
         {{0, 1}, {1 * kSecond, 2}, {2 * kSecond, 1}, {3 * kSecond, 0}, {4 * kSecond, 1}}, 4.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetMachine(60);
        clickArmed = c.armed;
        scriptButtons(c.buttons);
        waitClickOrKey();
        auto target = static_cast<uint64_t>(c.returnsAt * kSecond);
        EXPECT_GE(headlessNowNanos(), target);
        EXPECT_LE(headlessNowNanos(), target + kSecond / 50);  // within a retrace or a tick
        EXPECT_EQ(clickArmed, 0);
        EXPECT_FALSE(waitingForClickOrKey);
    }
}

TEST_F(InputTest, PressAcceptedByOneScreenIsNotAcceptedByTheNext) {
    scriptButtons({{0, 1}, {3 * kSecond, 0}, {5 * kSecond, 1}});
    waitClickOrKey();
    EXPECT_LT(headlessNowNanos(), kSecond / 50);
    waitClickOrKey();
    EXPECT_GE(headlessNowNanos(), 5 * kSecond);
    EXPECT_LE(headlessNowNanos(), 5 * kSecond + kSecond / 50);
}

TEST_F(InputTest, WaitClickOrKeyConsumesOneKey) {
    // F1 is two codes, 0 and 59, and one key: the wait takes both, and the next key stays.
    clickArmed = 0;
    pcSetMouse(320, 100, 1);  // held from the last screen: no click
    bool pushed = false;
    headlessSetDriver([&pushed](uint64_t now) -> uint64_t {
        if (now < kSecond) return kSecond;
        if (!pushed) {
            pcPushKey(0);
            pcPushKey(0x3B);
            pcPushKey('q');
            pushed = true;
        }
        return UINT64_MAX;
    });
    waitClickOrKey();
    EXPECT_GE(headlessNowNanos(), kSecond);
    EXPECT_LE(headlessNowNanos(), kSecond + kSecond / 50);
    ASSERT_NE(keyWaiting(), 0);
    EXPECT_EQ(readKey(), 'q');
    EXPECT_EQ(keyWaiting(), 0);
    EXPECT_EQ(clickArmed, 0);  // the key took the screen, the button still has to be let go
}

TEST_F(InputTest, ScanCodeLeftByAnEarlierScreenAnswersNoWait) {
    // A frame loop read the 0 of PageDown (0, 81) in its last frame; the 81 that follows is
    // the rest of that key and does not answer the wait. The next key does.
    pcPushKey(0);
    pcPushKey(81);
    EXPECT_EQ(readPlainKey(), kPartOfExtendedKey);
    headlessSetDriver([](uint64_t now) -> uint64_t {
        if (now < kSecond) return kSecond;
        if (keyWaiting() == 0) pcPushKey(' ');
        return UINT64_MAX;
    });
    waitClickOrKey();
    EXPECT_GE(headlessNowNanos(), kSecond);
    EXPECT_EQ(keyWaiting(), 0);
}

TEST_F(InputTest, ExtendedKeysAreNeitherCharactersNorCommands) {
    struct Case {
        std::string codes;
        std::vector<int16_t> plain;  // readPlainKey, one call a code
    };
    const int16_t x = kPartOfExtendedKey;
    const Case cases[] = {
        {"q\x1b\b\r", {'q', 27, 8, 13}},
        {std::string("\0Q", 2), {x, x}},                  // PageDown is no "Q"
        {std::string("\0\x1b\x1b", 3), {x, x, 27}},       // Alt+] is no Escape; Escape is
        {std::string("\0\0z", 3), {x, x, 'z'}},          // Ctrl+2's scan code is a 0
        {std::string("a\0Kb", 4), {'a', x, x, 'b'}},      // Left arrow between two letters
    };
    for (const Case& c : cases) {
        for (char code : c.codes) pcPushKey(static_cast<uint8_t>(code));
        std::vector<int16_t> read;
        while (keyWaiting() != 0) read.push_back(readPlainKey());
        EXPECT_EQ(read, c.plain) << testing::PrintToString(c.codes);
        EXPECT_FALSE(scanCodeDue);
    }
}

TEST_F(InputTest, WaitingFlagIsSetExactlyWhileWaiting) {
    std::vector<bool> seen;
    headlessSetDriver([&seen](uint64_t now) -> uint64_t {
        seen.push_back(waitingForClickOrKey);
        if (now >= kSecond && keyWaiting() == 0) pcPushKey(' ');
        return kSecond;
    });
    EXPECT_FALSE(waitingForClickOrKey);
    waitClickOrKey();
    EXPECT_FALSE(waitingForClickOrKey);
    ASSERT_FALSE(seen.empty());
    for (bool flag : seen) EXPECT_TRUE(flag);

    // Other waits are not answered by the bot.
    seen.clear();
    waitTicks(1);
    waitRetrace();
    ASSERT_FALSE(seen.empty());
    for (bool flag : seen) EXPECT_FALSE(flag);
}

TEST_F(InputTest, WaitingFlagIsClearedWhenTheProgramEndsInsideTheWait) {
    resetMachine(2);  // nobody answers: the time limit ends the program
    EXPECT_THROW(waitClickOrKey(), ProgramExit);
    EXPECT_FALSE(waitingForClickOrKey);
}

}  // namespace
