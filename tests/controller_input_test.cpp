// Controllers as the game's mouse and keys: the stick's dead zone, curve and speeds, the
// d-pad's steps and repeat, the buttons, several controllers at once, the mouse taking over,
// and the on-screen keyboard typing a name into the game's own name entry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/controller/controller_input.h"
#include "platform/controller/onscreen_keyboard.h"
#include "platform/controller/stick_motion.h"
#include "platform/headless/headless.h"
#include "platform/host/stick_speed.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "shell/progression.h"

namespace {

constexpr uint64_t kMs = 1000000;

struct Fresh : ::testing::Test {
    void SetUp() override {
        headlessReset();
        padReset();
        platformSetVideoMode(kVideoModeGraphics);
    }
};

PadReading leftStick(double x, double y) {
    PadReading reading;
    reading.left = {x, y};
    return reading;
}

PadReading pressing(uint32_t buttons) {
    PadReading reading;
    reading.buttons = buttons;
    return reading;
}

std::vector<uint8_t> keysQueued() {
    std::vector<uint8_t> keys;
    while (pcKeyWaiting()) keys.push_back(platformReadKey());
    return keys;
}

int driverMouseX() {
    int x, y;
    pcMousePosition(&x, &y);
    return x;
}

// Holds `reading` from `start`, updating every 8 ms as the window does, until the crosshair
// reaches driver x `goal` (or two seconds pass); the time it took.
double secondsToReach(const PadReading& reading, int goal, uint64_t start) {
    for (uint64_t t = start; t < start + 2000 * kMs; t += 8 * kMs) {
        padUpdate(reading, t, false);
        if (driverMouseX() >= goal) return static_cast<double>(t - start) / 1e9;
    }
    return -1;
}

TEST(StickVelocity, DeadZoneThenACurveUpToFullSpeed) {
    EXPECT_EQ(stickVelocity({0.1, 0.1}, 640).x, 0);
    EXPECT_EQ(stickVelocity({0, -kStickDeadZone}, 640).y, 0);
    EXPECT_DOUBLE_EQ(stickVelocity({1, 0}, 640).x, 640);
    EXPECT_DOUBLE_EQ(stickVelocity({0, -1}, 640).y, -640);
    // past the rim (a square-gated stick's corner) no faster than at the rim
    StickDeflection corner = stickVelocity({1, 1}, 640);
    EXPECT_NEAR(std::hypot(corner.x, corner.y), 640, 1e-9);
    EXPECT_NEAR(corner.x, corner.y, 1e-9);
    // half way is well under half speed, for fine aim
    double half = stickVelocity({0.5, 0}, 640).x;
    EXPECT_GT(half, 0);
    EXPECT_LT(half, 640 * 0.25);
    // and the speed grows all the way
    double before = 0;
    for (double d = 0.2; d <= 1.0; d += 0.05) {
        double v = stickVelocity({d, 0}, 640).x;
        EXPECT_GT(v, before) << d;
        before = v;
    }
}

TEST(KeyRepeat, OnceAtThePressThenAfterAPauseEveryPeriod) {
    KeyRepeat repeat;
    EXPECT_EQ(repeatSteps(repeat, true, 1000 * kMs), 1);
    EXPECT_EQ(repeatSteps(repeat, true, 1000 * kMs + kRepeatDelayNanos - 1), 0);
    EXPECT_EQ(repeatSteps(repeat, true, 1000 * kMs + kRepeatDelayNanos), 1);
    EXPECT_EQ(repeatSteps(repeat, true, 1000 * kMs + kRepeatDelayNanos + 3 * kRepeatPeriodNanos), 3);
    EXPECT_EQ(repeatDueNanos(repeat), 1000 * kMs + kRepeatDelayNanos + 4 * kRepeatPeriodNanos);
    EXPECT_EQ(repeatSteps(repeat, false, 2000 * kMs), 0);
    EXPECT_EQ(repeatDueNanos(repeat), UINT64_MAX);
    EXPECT_EQ(repeatSteps(repeat, true, 2001 * kMs), 1);  // a new press
}

TEST(StickSpeedText, DecimalNumbersInTheRangeOnly) {
    struct Case {
        const char* text;
        double expected;  // 0: refused
    } cases[] = {{"1", 1},     {"1.5", 1.5}, {".75", 0.75}, {"4", 4},  {"0.25", 0.25},
                 {"0.2", 0},   {"4.5", 0},   {"", 0},       {".", 0},  {"1e0", 0},
                 {"-1", 0},    {"+1", 0},    {"1.2.3", 0},  {"inf", 0}, {"nan", 0},
                 {" 1", 0}};
    for (const Case& c : cases) {
        std::optional<double> speed = parseStickSpeed(c.text);
        if (c.expected == 0) EXPECT_FALSE(speed) << c.text;
        else EXPECT_EQ(speed.value_or(-1), c.expected) << c.text;
    }
}

TEST_F(Fresh, FullDeflectionCrossesThePictureInHalfASecondAtEveryStickSpeed) {
    struct Case {
        double stickSpeed;
        double seconds;
    } cases[] = {{1, 0.5}, {2, 0.25}, {0.5, 1.0}};
    for (const Case& c : cases) {
        padReset();
        padSetStickSpeed(c.stickSpeed);
        pcSetMousePosition(0, 100);
        double took = secondsToReach(leftStick(1, 0), 639, 0);
        EXPECT_NEAR(took, c.seconds, 0.03) << "stick speed " << c.stickSpeed;
        // the game's own speed plays no part: the same run with the timer four times as fast
    }
    padReset();
    platformSetTimerDivisor(9943);
    pcSetMousePosition(0, 100);
    EXPECT_NEAR(secondsToReach(leftStick(1, 0), 639, 0), 0.5, 0.03);
}

TEST_F(Fresh, TheRightStickAimsAtAThirdOfTheSpeed) {
    pcSetMousePosition(0, 100);
    PadReading right;
    right.right = {1, 0};
    EXPECT_NEAR(secondsToReach(right, 639, 0), 1.5, 0.05);
}

TEST_F(Fresh, TheStickInTheDeadZoneLeavesTheCrosshairAlone) {
    pcSetMousePosition(300, 100);
    for (uint64_t t = 0; t < 500 * kMs; t += 8 * kMs) padUpdate(leftStick(0.12, -0.1), t, false);
    int x, y;
    pcMousePosition(&x, &y);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 100);
    EXPECT_EQ(padDueNanos(), UINT64_MAX);  // nothing to wake for
}

TEST_F(Fresh, TheDpadStepsAPixelAPressAndRepeatsWhenHeld) {
    pcSetMousePosition(300, 100);
    padUpdate(pressing(kPadRight), 0, false);
    EXPECT_EQ(driverMouseX(), 302);  // a pixel is two driver units across
    padUpdate(pressing(0), 100 * kMs, false);
    padUpdate(pressing(kPadDown), 200 * kMs, false);
    int x, y;
    pcMousePosition(&x, &y);
    EXPECT_EQ(x, 302);
    EXPECT_EQ(y, 101);
    EXPECT_EQ(padDueNanos(), 200 * kMs + kRepeatDelayNanos);
    padUpdate(pressing(kPadDown), 200 * kMs + kRepeatDelayNanos + 2 * kRepeatPeriodNanos, false);
    pcMousePosition(&x, &y);
    EXPECT_EQ(y, 104);
}

TEST_F(Fresh, ButtonsAreTheMouseButtonsAndKeys) {
    struct Case {
        uint32_t buttons;
        double rightTrigger;
        int mouseButtons;
        std::vector<uint8_t> keys;
    } cases[] = {
        {kPadA, 0, 1, {}},
        {0, 0.9, 1, {}},
        {kPadX, 0, 2, {}},
        {kPadLeftShoulder, 0, 2, {}},
        {kPadB, 0, 0, {27}},
        {kPadBack, 0, 0, {27}},
        {kPadStart, 0, 0, {13}},
        {kPadRightShoulder, 0, 0, {13}},  // no job of its own: answers a picture that waits
        {kPadA | kPadX, 0, 3, {}},
    };
    uint64_t t = 0;
    for (const Case& c : cases) {
        PadReading reading = pressing(c.buttons);
        reading.rightTrigger = c.rightTrigger;
        PadOutcome outcome = padUpdate(reading, t += 100 * kMs, false);
        EXPECT_TRUE(outcome.used);
        EXPECT_TRUE(outcome.input);
        EXPECT_EQ(padMouseButtons(), c.mouseButtons) << c.buttons;
        EXPECT_EQ(keysQueued(), c.keys) << c.buttons;
        padUpdate(PadReading{}, t += 100 * kMs, false);
        EXPECT_EQ(padMouseButtons(), 0);
    }
}

TEST_F(Fresh, ATriggerHasAMarginBetweenPressAndRelease) {
    struct Pull {
        double trigger;
        bool down;
    } pulls[] = {{0.4, false}, {0.6, true}, {0.4, true}, {0.35, true}, {0.2, false}, {0.45, false}};
    PadReading reading;
    uint64_t t = 0;
    for (const Pull& pull : pulls) {
        reading.rightTrigger = pull.trigger;
        padUpdate(reading, t += 10 * kMs, false);
        EXPECT_EQ(padMouseButtons() == 1, pull.down) << "pulled to " << pull.trigger;
    }
}

TEST_F(Fresh, PausedNothingReachesTheGameAndNothingGoesOffAfter) {
    PadOutcome outcome = padUpdate(pressing(kPadA | kPadStart), 0, true);
    EXPECT_TRUE(outcome.used);
    EXPECT_EQ(padMouseButtons(), 0);
    EXPECT_FALSE(pcKeyWaiting());
    padUpdate(pressing(kPadA | kPadStart), 100 * kMs, false);  // still held after the pause
    EXPECT_FALSE(pcKeyWaiting());
    EXPECT_EQ(padMouseButtons(), 1);  // held is held; only the press is not repeated
}

TEST_F(Fresh, SeveralControllersCombine) {
    PadReading first = leftStick(0.3, 0), second = leftStick(-0.9, 0.1);
    first.buttons = kPadA;
    second.buttons = kPadX;
    second.rightTrigger = 0.2;
    PadReading all;
    padCombine(all, first);
    padCombine(all, second);
    EXPECT_EQ(all.buttons, kPadA | kPadX);
    EXPECT_EQ(all.left.x, -0.9);  // the stick pushed farther
    EXPECT_EQ(all.rightTrigger, 0.2);
}

TEST_F(Fresh, TheMouseTakesOverFromWhereTheCrosshairIs) {
    pcSetMousePosition(100, 50);
    secondsToReach(leftStick(1, 0), 200, 0);
    padUpdate(PadReading{}, 1000 * kMs, false);
    EXPECT_TRUE(padTakeCrosshairMoved());
    EXPECT_FALSE(padTakeCrosshairMoved());  // told once
    pcSetMousePosition(400, 20);  // the mouse moved it
    padUpdate(pressing(kPadLeft), 1100 * kMs, false);
    int x, y;
    pcMousePosition(&x, &y);
    EXPECT_EQ(x, 398);  // the d-pad goes on from the mouse's place
    EXPECT_EQ(y, 20);
    padOtherDeviceUsed();
    EXPECT_FALSE(padUsedLast());
}

TEST_F(Fresh, TheOnScreenKeyboardTypesThroughTheKeyQueue) {
    uint64_t t = 0;
    auto tap = [&](uint32_t button) {
        padUpdate(pressing(button), t += 50 * kMs, false);
        padUpdate(PadReading{}, t += 50 * kMs, false);
    };
    tap(kPadY);
    ASSERT_TRUE(padKeyboard().open);
    EXPECT_EQ(padMouseButtons(), 0);
    tap(kPadA);                       // A
    tap(kPadRight);
    tap(kPadDown);
    tap(kPadA);                       // L
    tap(kPadB);                       // deletes
    tap(kPadUp);
    tap(kPadUp);                      // round to the bottom row: abc, Space, Del, End
    EXPECT_EQ(padKeyboard().row, kKeyboardRows - 1);
    tap(kPadLeft);                    // round to End
    EXPECT_EQ(keyboardKey(padKeyboard()), 13);
    tap(kPadRight);
    tap(kPadA);                       // the case key: small letters now
    EXPECT_TRUE(padKeyboard().smallLetters);
    tap(kPadDown);
    tap(kPadA);                       // a (the case key's first column)
    tap(kPadX);                       // a space
    EXPECT_EQ(keysQueued(), (std::vector<uint8_t>{'A', 'L', 8, 'a', ' '}));
    tap(kPadStart);                   // Enter, and the keyboard goes
    EXPECT_EQ(keysQueued(), std::vector<uint8_t>{13});
    EXPECT_FALSE(padKeyboard().open);
    EXPECT_EQ(padMouseButtons(), 0);
}

TEST_F(Fresh, TheButtonThatEndsANameClicksNothingAfter) {
    uint64_t t = 0;
    padUpdate(pressing(kPadY), t += 50 * kMs, false);
    padUpdate(PadReading{}, t += 50 * kMs, false);
    for (int i = 0; i < 4; ++i) {  // up round to the bottom row, then across to End
        padUpdate(pressing(i < 1 ? kPadUp : kPadRight), t += 50 * kMs, false);
        padUpdate(PadReading{}, t += 50 * kMs, false);
    }
    ASSERT_EQ(keyboardKey(padKeyboard()), 13);
    padUpdate(pressing(kPadA), t += 50 * kMs, false);
    EXPECT_EQ(keysQueued(), std::vector<uint8_t>{13});
    EXPECT_FALSE(padKeyboard().open);
    padUpdate(pressing(kPadA), t += 50 * kMs, false);  // still held on the next screen
    EXPECT_EQ(padMouseButtons(), 0);
    padUpdate(PadReading{}, t += 50 * kMs, false);
    padUpdate(pressing(kPadA), t += 50 * kMs, false);  // a new press is a click again
    EXPECT_EQ(padMouseButtons(), 1);
}

// The game's own name entry, waiting for keys, with a controller used last: the keyboard comes
// up by itself, the name typed on it is what the game gets, and it goes when the entry ends.
TEST_F(Fresh, ANameTypedOnTheKeyboardReachesTheGamesNameEntry) {
    padUpdate(pressing(kPadA), 0, false);  // the click that passed the game-over picture
    padUpdate(PadReading{}, 50 * kMs, false);
    // Z E B R A from A at the top left: rows of ten
    std::vector<uint32_t> presses;
    int row = 0, column = 0;
    for (char letter : std::string("ZEBRA")) {
        int index = letter - 'A';
        for (; row < index / 10; ++row) presses.push_back(kPadDown);
        for (; row > index / 10; --row) presses.push_back(kPadUp);
        for (; column < index % 10; ++column) presses.push_back(kPadRight);
        for (; column > index % 10; --column) presses.push_back(kPadLeft);
        presses.push_back(kPadA);
    }
    presses.push_back(kPadStart);
    size_t next = 0;
    bool keyboardSeen = false;
    headlessSetDriver([&](uint64_t now) -> uint64_t {
        uint64_t t = 100 * kMs + now;
        if (!pcWaitingForKey()) return UINT64_MAX;
        padUpdate(PadReading{}, t, false);  // the keyboard comes up on the first look
        keyboardSeen = keyboardSeen || padKeyboard().open;
        if (next < presses.size()) {
            padUpdate(pressing(presses[next++]), t + 1, false);
            padUpdate(PadReading{}, t + 2, false);
        }
        return now + 50 * kMs;
    });
    char name[30] = {};
    enterText(7, 95, 15, name, 0);
    EXPECT_TRUE(keyboardSeen);
    EXPECT_STREQ(name, "ZEBRA");
    padUpdate(PadReading{}, 60000 * kMs, false);
    EXPECT_FALSE(padKeyboard().open);
}

// Any button answers the text screen's "press any key".
TEST_F(Fresh, AnyButtonAnswersTheKeyPrompt) {
    platformSetVideoMode(kVideoModeText);
    bool pressed = false;
    headlessSetDriver([&](uint64_t now) -> uint64_t {
        if (!pressed && pcWaitingForKey()) {
            padUpdate(pressing(kPadX), now, false);
            pressed = true;
        }
        return now + 10 * kMs;
    });
    EXPECT_EQ(platformReadKey(), 13);
    EXPECT_FALSE(padKeyboard().open);
    padUpdate(pressing(kPadX), 20 * kMs, false);
    EXPECT_EQ(padMouseButtons(), 0);  // the press was the key, not a right click as well
}

TEST(KeyboardPicture, KeysLieInsideTheBoardBelowTheNameField) {
    OverlayRect picture{80, 0, 1280, 960};
    OverlayRect board = keyboardBox(picture);
    EXPECT_GE(board.y, picture.y + 112 * picture.h / 200);  // below the name field
    EXPECT_LE(board.y + board.h, picture.y + picture.h);
    for (int row = 0; row < kKeyboardRows; ++row)
        for (int column = 0; column < kKeyboardColumns; ++column) {
            OverlayRect key = keyboardKeyBox(picture, row, column);
            EXPECT_GE(key.x, board.x);
            EXPECT_LE(key.x + key.w, board.x + board.w);
            EXPECT_GE(key.y, board.y);
            EXPECT_LE(key.y + key.h, board.y + board.h);
        }
}

TEST(KeyboardPicture, TheHighlightedKeyIsDrawnInItsColour) {
    OverlayRect picture{0, 0, 320, 200};
    std::vector<uint32_t> pixels(320 * 200, 0xFF123456u);
    OverlayTarget target{pixels.data(), 320, {0, 0, 320, 200}};
    OnScreenKeyboard keyboard;
    keyboard.open = true;
    keyboard.row = 2;
    keyboard.column = 5;
    KeyboardColours colours = keyboardColoursArgb();
    drawKeyboard(target, picture, keyboard, nullptr, colours);
    OverlayRect lit = keyboardKeyBox(picture, 2, 5), other = keyboardKeyBox(picture, 0, 0);
    EXPECT_EQ(pixels[(lit.y + 1) * 320 + lit.x + 1], colours.highlight);
    EXPECT_EQ(pixels[(other.y + 1) * 320 + other.x + 1], colours.key);
    EXPECT_EQ(pixels[0], 0xFF123456u);  // the picture above the board is left alone
}

}  // namespace
