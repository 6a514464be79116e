// Colours through every wipe. Some screens load the next picture together with its colours
// and then wipe it in over the one still on screen (game over into the high-score entry, either
// of them into the menu); for the length of the wipe the old picture is seen through the new
// colours. Whole runs of the program are played here, and at every wait the screen is compared
// with the one at the wait before: a pixel whose colour index has not changed must not change
// colour by more than 2 (of 63) on any component. A fade moves each colour at most 2 a step,
// so fades pass; a colour table swapped under a picture that is still shown does not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bot.h"
#include "common/game_state.h"
#include "common/screen_layout.h"
#include "gfx/picture.h"
#include "input/input.h"
#include "platform/headless/headless.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "shell/level_code.h"
#include "shell/zovi_file.h"
#include "support/machine.h"

namespace {

constexpr int kMostChange = 2;  // of 63, on each component

// One moment where colours jumped under a picture still on screen.
struct ColourJump {
    int16_t picture;      // the picture whose colours were loaded
    uint64_t millis;      // virtual time
    int pixels;           // pixels of the old picture that changed colour
    int index, change;    // the colour index that changed most, and by how much
};

// The colour tables of the archive as the game puts them into the DAC.
std::vector<std::vector<uint8_t>> archiveTables() {
    std::vector<std::vector<uint8_t>> tables;
    for (int16_t n = 0; n < kPictureCount; ++n) {
        std::vector<uint8_t> block(kPicturePixelBytes);
        Picture loaded{};
        loaded.pixels = block.data();
        EXPECT_EQ(loadPicture(&loaded, n, 0), 1);
        tables.emplace_back(loaded.palette, loaded.palette + 768);
    }
    return tables;
}

// Looks at the screen at every wait of the game. When the colour table has gone from one of
// the archive's to another since the wait before (a picture was loaded with its colours while
// another was shown), every pixel that has kept its index and is not yet part of the picture
// just loaded belongs to the old picture still on screen: it must keep its colour. (A fade
// passes through tables of its own between the two.)
class ColourWatch {
public:
    explicit ColourWatch(std::vector<std::vector<uint8_t>> tables) : tables(std::move(tables)) {}

    void look() {
        if (platformVideoMode() != kVideoModeGraphics) {
            seen = false;
            return;
        }
        const uint8_t* dac = platformDacTable();
        const int16_t table = archiveTable(dac);
        if (seen && pcDacVersion() != dacVersion && table >= 0 && previousTable >= 0 &&
            std::memcmp(dac, colours, 768) != 0) {
            ++loadsSeen;
            compare(dac, table);
        }
        std::memcpy(screen, platformVideoRam, sizeof screen);
        std::memcpy(colours, dac, sizeof colours);
        dacVersion = pcDacVersion();
        previousTable = table;
        seen = true;
    }

    std::vector<ColourJump> jumps;
    int loadsSeen = 0;  // colour tables loaded while a picture was on screen

private:
    void compare(const uint8_t* dac, int16_t loaded) {
        int change[256];
        for (int i = 0; i < 256; ++i) {
            change[i] = 0;
            for (int c = 0; c < 3; ++c)
                change[i] = std::max(change[i], std::abs(dac[i * 3 + c] - colours[i * 3 + c]));
        }
        ColourJump jump{loaded, headlessNowNanos() / 1000000, 0, 0, 0};
        for (int p = 0; p < kScreenBytes; ++p) {
            const uint8_t index = platformVideoRam[p];
            const bool oldPicture = index == screen[p] && index != picture.pixels[p];
            if (!oldPicture || change[index] <= kMostChange) continue;
            ++jump.pixels;
            if (change[index] > jump.change) jump.change = change[index], jump.index = index;
        }
        if (jump.pixels > 0) jumps.push_back(jump);
    }

    // The archive picture whose colour table the DAC holds, or -1.
    int16_t archiveTable(const uint8_t* dac) const {
        for (int16_t n = 0; n < kPictureCount; ++n)
            if (std::memcmp(dac, tables[n].data(), 768) == 0) return n;
        return -1;
    }

    std::vector<std::vector<uint8_t>> tables;
    int16_t previousTable = -1;
    bool seen = false;
    uint64_t dacVersion = 0;
    uint8_t screen[kScreenBytes];
    uint8_t colours[768];
};

// A player working through a list of steps, one after another; each step says when it is done.
// In the levels the headless runner's bot aims and shoots.
class Player {
public:
    using Step = std::function<bool(uint64_t nowNanos)>;

    void then(Step step) { steps.push_back(std::move(step)); }
    void key(uint8_t code) {
        then([code](uint64_t) {
            pcPushKey(code);
            return true;
        });
    }
    void type(const std::string& text) {
        for (char c : text) key(static_cast<uint8_t>(c));
    }
    void wait(uint64_t millis) {
        then([millis, until = uint64_t{0}](uint64_t now) mutable {
            if (until == 0) until = now + millis * 1000000;
            return now >= until;
        });
    }
    void untilPicture(int16_t n) {
        then([n](uint64_t) { return lastLoadedPicture == n; });
    }
    // A left click with the menu's click point on (px, py): pressed for two ticks, then let go.
    void clickAt(int px, int py) {
        then([px, py, pressedAt = uint32_t{0}, pressed = false](uint64_t) mutable {
            if (!pressed) {
                pcSetMouse(2 * (px - 1), py - 1, 1);
                pressedAt = platformTickCount();
                pressed = true;
                return false;
            }
            if (platformTickCount() < pressedAt + 2) return false;
            pcSetMouse(2 * (px - 1), py - 1, 0);
            return true;
        });
    }
    // The bot plays (and answers the pictures that wait) until picture n is loaded.
    void botUntilPicture(int16_t n) {
        then([n](uint64_t) {
            const bool there = lastLoadedPicture == n;
            if ((botPlaying() == BotPlay::on) == there)
                setBotPlaying(there ? BotPlay::off : BotPlay::on);
            return there;
        });
    }

    uint64_t act(uint64_t now) {
        while (!steps.empty() && steps.front()(now)) steps.pop_front();
        return botStep(now);
    }

private:
    std::deque<Step> steps;
};

// Points inside the menu's areas.
constexpr int kNewGameX = 80, kNewGameY = 70;
constexpr int kLevelCodeX = 240, kLevelCodeY = 70;
constexpr int kHighScoresX = 80, kHighScoresY = 120;
constexpr int kOptionsX = 240, kOptionsY = 120;
constexpr int kInstructionsX = 80, kInstructionsY = 170;

std::string codeFor(int16_t forLevel, uint32_t forScore) {
    const int16_t keptLevel = level;
    const uint32_t keptScore = score;
    level = forLevel;
    score = forScore;
    char code[20];
    encodeLevelCode(code);
    level = keptLevel;
    score = keptScore;
    return code;
}

class WipeColours : public ::testing::Test {
protected:
    void SetUp() override {
        resetMachine(3600);
        enterScratchDirectory();
        installImages();
        watch = std::make_unique<ColourWatch>(archiveTables());
        lastLoadedPicture = -1;
        setBotPlaying(BotPlay::off);
    }
    void TearDown() override {
        setBotPlaying(BotPlay::off);
        headlessSetDriver(nullptr);
    }

    // A table whose every score beats anything these runs make, so no score is placed.
    static void writeFullTable() {
        ZoviFile table{};
        table.speed = 2;
        for (int i = 0; i < kHighScoreRows; ++i) {
            table.scores[i] = 4000000000u - static_cast<uint32_t>(i);
            std::snprintf(table.names[i], sizeof table.names[i], "Legend %d", i + 1);
        }
        FILE* file = std::fopen(kZoviFileName, "wb");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(std::fwrite(&table, sizeof table, 1, file), 1u);
        std::fclose(file);
    }

    // From the start-up prompt through both intro slides to the menu.
    void toTheMenu() {
        player.wait(300);
        player.key(' ');
        player.untilPicture(kPictureIntroTitle);
        player.wait(1000);
        player.clickAt(160, 100);
        player.untilPicture(kPictureIntroStory);
        player.wait(1000);
        player.key(13);
        player.untilPicture(kPictureMenu);
        player.wait(1500);
    }
    // A level code typed on the code screen; the bot plays until picture `until`.
    void playCode(const std::string& code, int16_t until) {
        player.clickAt(kLevelCodeX, kLevelCodeY);
        player.untilPicture(kPictureCodeEntry);
        player.wait(1000);
        player.type(code);
        player.botUntilPicture(until);
        player.wait(1500);
    }
    // After a game's last picture: a name for the table, or nothing when the score has no place.
    void answerTheEnd(const char* name) {
        player.key(' ');
        if (name != nullptr) {
            player.untilPicture(kPictureNameEntry);
            player.wait(1000);
            player.type(std::string(name) + "\r");
        }
        player.untilPicture(kPictureMenu);
        player.wait(1500);
    }
    void quitAndEnd() {
        player.key(27);
        player.untilPicture(kPictureEnding2);
        player.wait(1000);
        player.clickAt(160, 100);
        player.wait(1000);
        player.clickAt(160, 100);
    }

    // Plays the steps from start-up to the end of the program, watching every wait.
    void run() {
        std::vector<int16_t> loaded;
        headlessSetTimeOfDay(20240613);
        headlessSetDriver([&](uint64_t now) {
            watch->look();
            if (loaded.empty() || loaded.back() != lastLoadedPicture) loaded.push_back(lastLoadedPicture);
            return player.act(now);
        });
        int status = -1;
        try {
            status = gameMain();
        } catch (const ProgramExit& exit) {
            status = exit.status;
        }
        EXPECT_EQ(status, 0) << "the program did not end as played";
        pictures = loaded;
    }

    // The pictures loaded contain `sequence` in this order, one right after another.
    bool visited(const std::vector<int16_t>& sequence) const {
        return std::search(pictures.begin(), pictures.end(), sequence.begin(), sequence.end()) !=
               pictures.end();
    }

    void expectSteadyColours() {
        EXPECT_GT(watch->loadsSeen, 0) << "no colours were loaded under a picture";
        for (const ColourJump& j : watch->jumps)
            ADD_FAILURE() << "at " << j.millis << " ms, picture " << j.picture
                          << " was loaded with its colours: " << j.pixels
                          << " pixels of the picture still on screen changed colour (index "
                          << j.index << " by " << j.change << " of 63)";
    }

    std::unique_ptr<ColourWatch> watch;
    Player player;
    std::vector<int16_t> pictures;
};

// Every screen of the menu, a code that is refused, and three games that end with a name in the
// table: lost at level 2, lost at level 4 after the bonus level, and won at level 20.
TEST_F(WipeColours, EveryScreenAndEveryEndWithANameInTheTable) {
    toTheMenu();
    player.clickAt(kInstructionsX, kInstructionsY);
    player.untilPicture(kPictureInstructions1);
    player.wait(500);
    player.key(' ');
    player.untilPicture(kPictureInstructions2);
    player.wait(500);
    player.key(' ');
    player.wait(1500);
    player.clickAt(kOptionsX, kOptionsY);
    player.untilPicture(kPictureOptions);
    player.wait(1500);
    player.key(' ');
    player.untilPicture(kPictureMenu);
    player.wait(1500);
    player.clickAt(kHighScoresX, kHighScoresY);
    player.untilPicture(kPictureHighScores);
    player.wait(1500);
    player.key(' ');
    player.wait(1500);
    player.clickAt(kLevelCodeX, kLevelCodeY);
    player.untilPicture(kPictureCodeEntry);
    player.wait(1000);
    player.type("not a code\r");
    player.wait(500);
    player.key(' ');
    player.wait(1500);

    // Level 1 won, level 2 given up with Escape.
    player.clickAt(kNewGameX, kNewGameY);
    player.botUntilPicture(kPictureLevelCode);
    player.wait(1000);
    player.key(' ');
    player.untilPicture(kPictureTitleCard);
    player.wait(500);
    player.key(' ');
    player.untilPicture(kPictureField2);
    player.wait(1500);
    player.key(27);
    player.untilPicture(kPictureGameOver);
    player.wait(1500);
    answerTheEnd("Tester");

    // Level 3 and the bonus level won, level 4 given up.
    playCode(codeFor(3, 500), kPictureLevelCode);
    player.key(' ');
    player.untilPicture(kPictureTitleCard);
    player.wait(500);
    player.key(' ');
    player.untilPicture(kPictureField4);
    player.wait(1500);
    player.key(27);
    player.untilPicture(kPictureGameOver);
    player.wait(1500);
    answerTheEnd("Third");

    // The last level won.
    playCode(codeFor(20, 1000), kPictureFinished);
    answerTheEnd("Champion");
    quitAndEnd();
    run();

    EXPECT_TRUE(visited({kPictureGameOver, kPictureNameEntry, kPictureMenu}));
    EXPECT_TRUE(visited({kPictureFinished, kPictureNameEntry, kPictureMenu}));
    EXPECT_TRUE(visited({kPictureFieldBonus})) << "the bonus level was played";
    expectSteadyColours();
}

// With a table no score can enter, game over and the last level won go straight to the menu.
TEST_F(WipeColours, EveryEndWithoutAPlaceInTheTable) {
    writeFullTable();
    toTheMenu();
    player.clickAt(kNewGameX, kNewGameY);
    player.untilPicture(kPictureTitleCard);
    player.wait(500);
    player.key(' ');
    player.untilPicture(kPictureFieldMeadow);
    player.wait(1500);
    player.key(27);
    player.untilPicture(kPictureGameOver);
    player.wait(1500);
    answerTheEnd(nullptr);
    playCode(codeFor(20, 1000), kPictureFinished);
    answerTheEnd(nullptr);
    quitAndEnd();
    run();

    EXPECT_TRUE(visited({kPictureGameOver, kPictureMenu}));
    EXPECT_TRUE(visited({kPictureFinished, kPictureMenu}));
    expectSteadyColours();
}

}  // namespace
