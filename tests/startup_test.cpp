// Start-up: the text-mode preparations up to the key prompt, and what happens when the
// machine cannot give the game what it needs.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/game_state.h"
#include "common/screen_layout.h"
#include "gfx/palette.h"
#include "gfx/picture.h"
#include "gfx/surface.h"
#include "input/input.h"
#include "platform/headless/headless.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "shell/slides.h"
#include "shell/zovi_file.h"
#include "support/as_player.h"
#include "support/machine.h"
#include "support/runner_process.h"

namespace {

constexpr const char* kPrompt = "press any key to begin HOOFSTORM!";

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
        releasePicture();
    }

    // The block start-up made, given back after a run stopped at the prompt.
    static void releasePicture() {
        if (picture.pixels != nullptr) freePictureBuffer(&picture);
        picture.pixels = nullptr;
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

struct StoredSpeedCase {
    int storedByte;  // -1: no ZOVI.DAT
    uint16_t divisor;
};

TEST_F(StartupTest, TimerRunsAtTheStoredSpeedBeforeThePrompt) {
    const StoredSpeedCase cases[] = {{1, 65535}, {2, 38492}, {3, 19886}, {4, 9943},
                               {0, 38492}, {5, 38492}, {0xFF, 38492}, {-1, 38492}};
    for (const StoredSpeedCase& c : cases) {
        resetMachine(60);
        enterScratchDirectory();
        installImages();
        if (c.storedByte >= 0) writeSpeedByte(static_cast<uint8_t>(c.storedByte));
        runToPrompt();
        EXPECT_EQ(platformTimerDivisor(), c.divisor) << "stored byte " << c.storedByte;
        releasePicture();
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

void PrintTo(const ShortOfMemoryCase& c, std::ostream* os) { *os << c.name; }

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
    EXPECT_EQ(pcFarHeapHeld(), heldBefore) << "the picture block is given back";
    picture.pixels = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, ShortOfMemory,
    ::testing::Values(
        ShortOfMemoryCase{"NoPictureBlock", 1000, "Not enough memory for the pictures!", false},
        ShortOfMemoryCase{"NoBackBuffer", kPicturePixelBytes + 1000,
                          "Not enough memory for the back buffer!", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Pictures there but not to be read by the player: the game stops before anything else, with
// the reason, on the text screen and on standard error, and writes no ZOVI.DAT.
TEST_F(StartupTest, UnreadablePicturesStopTheGameWithTheReason) {
    std::string folder = std::filesystem::current_path().string();
    std::filesystem::permissions("images.dat", std::filesystem::perms::none);
    openWayForPlayer(folder);
    std::string said = runAsPlayer([] {
        int status = gameMain();
        auto row = [](int n) {
            std::string text = consoleText().substr(n * kConsoleColumns, kConsoleColumns);
            return text.substr(0, text.find_last_not_of(' ') + 1);
        };
        std::fprintf(stderr, "status %d, screen: %s|%s", status, row(1).c_str(), row(2).c_str());
    });
    const std::string words = "Cannot read images.dat (Permission denied); looked in";
    const std::string line = words + " " + folder;
    EXPECT_EQ(said.substr(0, said.find('\n') + 1), line + "\n");
    // On the screen the line breaks at the space before the folder, not inside its path.
    const std::string shown = line.size() <= static_cast<size_t>(kConsoleColumns)
                                  ? line + "|"
                                  : words + "|" + folder;
    EXPECT_NE(said.find("status 1, screen: " + shown), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(kZoviFileName));
}

// ---- intro and ending -------------------------------------------------------------------------

// Answers every click-or-key wait with a key and notes what the screen and the colours showed
// at that moment.
struct SlideLog {
    std::vector<std::vector<uint8_t>> screens;
    std::vector<std::vector<uint8_t>> colours;
};

void answerSlides(SlideLog& log) {
    headlessSetDriver([&log](uint64_t) -> uint64_t {
        if (waitingForClickOrKey && !platformKeyWaiting()) {
            log.screens.emplace_back(screen, screen + kScreenBytes);
            const uint8_t* dac = platformDacTable();
            log.colours.emplace_back(dac, dac + 768);
            pcPushKey(' ');
        }
        return UINT64_MAX;
    });
}

// The pixels and colours of archive picture n, loaded apart from the game's own pictures.
struct Slide {
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> colours;
};

Slide archivePicture(int16_t n) {
    Picture own{};
    EXPECT_EQ(createPictureBuffer(&own), 1);
    loadPicture(&own, n, 0);
    Slide slide{{own.pixels, own.pixels + kScreenBytes}, {own.palette, own.palette + 768}};
    freePictureBuffer(&own);
    return slide;
}

class SlideShow : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        setVideoMode(kVideoModeGraphics);
        heldBefore = pcFarHeapHeld();
    }
    uint32_t heldBefore = 0;
};

TEST_F(SlideShow, IntroShowsTitleThenStoryInTheTitlesColours) {
    SlideLog log;
    answerSlides(log);
    playIntro();
    Slide title = archivePicture(kPictureIntroTitle);
    Slide story = archivePicture(kPictureIntroStory);
    ASSERT_EQ(log.screens.size(), 2u);
    EXPECT_EQ(log.screens[0], title.pixels);
    EXPECT_EQ(log.screens[1], story.pixels);
    EXPECT_EQ(log.colours[0], title.colours);
    EXPECT_EQ(log.colours[1], title.colours);
    EXPECT_EQ(pcFarHeapHeld(), heldBefore) << "both pictures are given back";
}

TEST_F(SlideShow, EndingNeedsNoBackBufferAndKeepsTheColoursInForce) {
    ASSERT_EQ(backBuffer, nullptr);
    loadPicture(&picture, kPictureMenu, 1);
    std::vector<uint8_t> menuColours(platformDacTable(), platformDacTable() + 768);
    SlideLog log;
    answerSlides(log);
    playEnding();
    ASSERT_EQ(log.screens.size(), 2u);
    EXPECT_EQ(log.screens[0], archivePicture(kPictureEnding1).pixels);
    EXPECT_EQ(log.screens[1], archivePicture(kPictureEnding2).pixels);
    EXPECT_EQ(log.colours[0], menuColours);
    EXPECT_EQ(log.colours[1], menuColours);
    EXPECT_EQ(pcFarHeapHeld(), heldBefore);
}

TEST_F(SlideShow, SkippedWhenItsPicturesCannotBeHad) {
    pcSetFarHeapLimit(heldBefore + kPicturePixelBytes + 100);  // room for one of the two
    SlideLog log;
    answerSlides(log);
    playIntro();
    playEnding();
    EXPECT_TRUE(log.screens.empty());
    EXPECT_EQ(pcFarHeapHeld(), heldBefore);
}

// ---- the program as a process -----------------------------------------------------------------

namespace fs = std::filesystem;

// Plays `script` in `folder`; the runner's standard output is the console text.
RunnerResult runProgram(const fs::path& folder, const std::string& script) {
    return runScript(folder, script, "--seed 5 --max-seconds 120");
}

// The free memory the transcript reports: the machine's 640 KiB less the program image and
// the save buffers of the two sprites that exist before start-up (a byte over each bitmap).
const std::string kFreeMemory = std::to_string(kConventionalBytes - kProgramImageBytes -
                                               (17 * 15 + 1) - (37 * 29 + 1));

const std::string kBannerLine =
    "HOOFSTORM  (c) 2026 The Hoofstorm developers. License: GNU GPL v3 or later.\n";
const std::string kRecreatingLines = " Unable to load ZOVI.DAT!\n Recreating...\n";
const std::string kAfterSettings =
    "Initializing Zobal sound system...\n"
    "Initializing memory system...\n"
    "      Available conventional RAM: " + kFreeMemory + "\n"
    "\n"
    "press any key to begin HOOFSTORM!";

class StartupRun : public ::testing::Test {
protected:
    void SetUp() override {
        folder = enterScratchDirectory();
        installImages();
    }
    fs::path folder;
};

TEST_F(StartupRun, QuickRunPrintsTheTranscriptAndEndsWithStatusZero) {
    struct Case {
        bool withFile;
        std::string transcript;
    };
    const Case cases[] = {
        {true, kBannerLine + kAfterSettings},
        {false, kBannerLine + kRecreatingLines + kAfterSettings},
    };
    for (const Case& c : cases) {
        fs::remove(folder / kZoviFileName);
        std::vector<uint8_t> stored(sizeof(ZoviFile), 0x41);
        stored[0] = 3;
        if (c.withFile)
            std::ofstream(folder / kZoviFileName, std::ios::binary)
                .write(reinterpret_cast<const char*>(stored.data()), 266);

        RunnerResult run = runProgram(folder, kToTheMenu + kQuitAndEnd);
        EXPECT_EQ(run.status, 0) << run.out;
        // The switch back to text mode clears the prompt's line: the copy ends it, so the
        // output ends with a line break.
        EXPECT_EQ(run.out, c.transcript + "\n");

        std::string file = wholeFile(folder / kZoviFileName);
        ASSERT_EQ(file.size(), 266u);
        if (c.withFile) {
            EXPECT_EQ(file, std::string(stored.begin(), stored.end())) << "a quiet run writes nothing";
        } else {
            EXPECT_EQ(file[0], 2);
            EXPECT_EQ(file.substr(218, 32), std::string(32, '\0'));
            for (int i = 0; i < 8; ++i) EXPECT_EQ(file[46 + 20 * i], '\0') << "name " << i;
        }
    }
}

TEST_F(StartupRun, EachAnswerIsTakenByOneScreenOnly) {
    // The prompt's key does not reach the intro, not even the scan code of an extended key
    // (F1: 0, 59), and a button held down answers one slide only: the next needs a new press.
    for (const char* promptKey : {"key 32\n", "key 0\nkey 59\n"}) {
        SCOPED_TRACE(promptKey);
        const std::string script =
            std::string("wait 300\n") + promptKey + "until picture 0\nwait 3000\nstate\n"
            "down left\nwait 3000\nstate\nup left\nwait 300\ndown left\nwait 3000\nstate\n"
            "until exit\n";
        RunnerResult run = runProgram(folder, script);
        EXPECT_EQ(run.status, 124);
        std::vector<int> pictures;
        for (const StateLine& state : stateLines(run.out)) pictures.push_back(state.picture);
        EXPECT_EQ(pictures, (std::vector<int>{0, 1, 2}));
    }
}

TEST_F(StartupRun, TableThatCouldNotBeMadeIsKeptInMemory) {
    // ZOVI.DAT can be neither read nor made (a link into nowhere): the game starts at speed 2
    // all the same, says once that the table lives in memory, and shows that table (empty)
    // when asked, instead of ending.
    fs::create_symlink("no-such-directory/ZOVI.DAT", folder / kZoviFileName);
    RunnerResult run = runProgram(folder, kToTheMenu + "state\n" + mouseTo(80, 120) +
                                              "click left\nuntil picture 4\nwait 1500\nstate\n"
                                              "key 32\nwait 1500\n" + kQuitAndEnd);
    EXPECT_EQ(run.status, 0) << run.out;
    std::vector<StateLine> states = stateLines(run.out);
    ASSERT_EQ(states.size(), 2u) << run.out;
    EXPECT_EQ(states[0].speed, 2);
    EXPECT_EQ(states[1].picture, 4);
    EXPECT_EQ(run.out.find("Error"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "hoofstorm: the new ZOVI.DAT was not saved: cannot create "
                       "no-such-directory/ZOVI.DAT.XXXXXX: No such file or directory; the high "
                       "scores are kept until the game ends\n");
}

}  // namespace
