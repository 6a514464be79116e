// Start-up: the text-mode preparations up to the key prompt, and what happens when the
// machine cannot give the game what it needs.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/game_state.h"
#include "gfx/picture.h"
#include "platform/headless/headless.h"
#include "platform/pc_model.h"
#include "platform/platform.h"
#include "shell/zovi_file.h"
#include "support/machine.h"

namespace {

constexpr const char* kPrompt = "press any key to begin HOOFSTORM!";

std::string consoleText() {
    return std::string(platformConsoleCells(), kConsoleRows * kConsoleColumns);
}

bool promptShown() { return consoleText().find(kPrompt) != std::string::npos; }

// Thrown by the driver once the prompt waits for its key, to look at the machine there.
struct AtPrompt {};

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetMachine(60);
        enterScratchDirectory();
        installImages();
    }
    void TearDown() override {
        headlessSetDriver(nullptr);
        if (picture.pixels != nullptr) freePictureBuffer(&picture);
    }

    // Runs the entry routine until it waits for the key of its prompt.
    static void runToPrompt() {
        headlessSetDriver([](uint64_t) -> uint64_t {
            if (promptShown()) throw AtPrompt{};
            return UINT64_MAX;
        });
        EXPECT_THROW(gameMain(), AtPrompt);
    }

    static void writeSpeedByte(uint8_t speed) {
        ZoviFile record{};
        record.speed = static_cast<int8_t>(speed);
        std::FILE* file = std::fopen(kZoviFileName, "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(&record, sizeof record, 1, file);
        std::fclose(file);
    }
};

struct SpeedCase {
    int storedByte;  // -1: no ZOVI.DAT
    uint16_t divisor;
};

TEST_F(StartupTest, TimerRunsAtTheStoredSpeedBeforeThePrompt) {
    const SpeedCase cases[] = {{1, 65535}, {2, 38492}, {3, 19886}, {4, 9943},
                               {0, 38492}, {5, 38492}, {0xFF, 38492}, {-1, 38492}};
    for (const SpeedCase& c : cases) {
        resetMachine(60);
        enterScratchDirectory();
        if (c.storedByte >= 0) writeSpeedByte(static_cast<uint8_t>(c.storedByte));
        runToPrompt();
        EXPECT_EQ(platformTimerDivisor(), c.divisor) << "stored byte " << c.storedByte;
        if (picture.pixels != nullptr) freePictureBuffer(&picture);
    }
}

TEST_F(StartupTest, FourPausesOfAFifthOfASecondBeforeThePrompt) {
    writeSpeedByte(2);
    runToPrompt();
    EXPECT_EQ(headlessDelayCalls(), 4u);
    EXPECT_EQ(headlessDelayedMillis(), 800u);
    EXPECT_EQ(platformVideoMode(), kVideoModeText);
    EXPECT_NE(picture.pixels, nullptr) << "the picture block exists by the prompt";
    EXPECT_EQ(platformConsoleCursorColumn(), static_cast<int>(std::string(kPrompt).size()))
        << "the cursor waits at the end of the prompt";
}

// The machine cannot hold the blocks the game draws into: the game says so in text mode and
// ends with status 1, having drawn nothing.
struct ShortOfMemoryCase {
    const char* name;
    uint32_t heapLimit;
    const char* message;
    bool reachesPrompt;
};

class ShortOfMemory : public StartupTest, public ::testing::WithParamInterface<ShortOfMemoryCase> {};

TEST_P(ShortOfMemory, EndsInTextModeWithStatusOne) {
    const ShortOfMemoryCase& c = GetParam();
    writeSpeedByte(2);
    const uint32_t heldBefore = pcFarHeapHeld();
    pcSetFarHeapLimit(heldBefore + c.heapLimit);
    pcPushKey(' ');
    int status = gameMain();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(platformVideoMode(), kVideoModeText);
    EXPECT_NE(consoleText().find(c.message), std::string::npos) << consoleText();
    EXPECT_EQ(platformKeyWaiting(), !c.reachesPrompt);
    EXPECT_EQ(picture.pixels, nullptr) << "the picture block is given back";
    EXPECT_EQ(pcFarHeapHeld(), heldBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, ShortOfMemory,
    ::testing::Values(
        ShortOfMemoryCase{"NoPictureBlock", 1000, "Not enough memory for the pictures!", false},
        ShortOfMemoryCase{"NoBackBuffer", kPicturePixelBytes + 1000,
                          "Not enough memory for the back buffer!", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
