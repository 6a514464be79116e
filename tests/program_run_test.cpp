// The whole program as a player meets it, run by the headless program from a script: the
// menu's screens, a game with a name in the table, and level codes typed on the code screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/game_state.h"
#include "common/random.h"
#include "common/screen_layout.h"
#include "shell/level_code.h"
#include "shell/zovi_file.h"
#include "support/machine.h"
#include "support/runner_process.h"

namespace {

namespace fs = std::filesystem;

// Points inside the menu's areas and the options screen's boxes.
const std::string kNewGame = clickAt(80, 70);
const std::string kLevelCode = clickAt(240, 70);
const std::string kHighScores = clickAt(80, 120);
const std::string kOptions = clickAt(240, 120);
const std::string kInstructions = clickAt(80, 170);
std::string speedBox(int speed) {
    const SpeedBox& box = kSpeedBoxes[speed - 1];
    return clickAt(box.x + kSpeedBoxWidth / 2, box.y + kSpeedBoxHeight / 2);
}
const std::string kOptionsExit = clickAt(160, 180);

class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override {
        folder = enterScratchDirectory();
        installImages();
    }

    RunnerResult run(const std::string& script, int maxSeconds = 900) {
        return runScript(folder, script, "--seed 11 --max-seconds " + std::to_string(maxSeconds));
    }

    ZoviFile table() const {
        ZoviFile record{};
        std::string bytes = wholeFile(folder / kZoviFileName);
        EXPECT_EQ(bytes.size(), sizeof record);
        std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof record));
        return record;
    }

    fs::path folder;
};

TEST_F(ProgramRun, EveryScreenOfTheMenuThenAGameWithANameInTheTable) {
    const std::string script =
        kToTheMenu +
        // Both pages of instructions, one answered with a key, one with a click.
        kInstructions + "until picture 3\nwait 500\nkey 32\nuntil picture 20\nwait 500\n"
        "click left\nwait 1500\n" +
        // Speed 3, then out through the exit area.
        kOptions + "until picture 5\nwait 1500\n" + speedBox(3) + "wait 300\nstate\n" +
        kOptionsExit + "until picture 2\nwait 1500\n" +
        // The table, still empty.
        kHighScores + "until picture 4\nwait 1500\nkey 32\nwait 1500\n" +
        // A new game: the bot plays level 1; the code screen for level 2 is answered by hand,
        // level 2 is left with Escape, and the score goes into the table under a name.
        kNewGame + "bot on\nuntil picture 12\nbot off\nstate\nwait 2000\nkey 32\n"
        "until picture 10\nwait 1000\nkey 32\nwait 1500\nkey 27\n"
        "until picture 11\nstate\nwait 1500\nkey 32\n"
        "until picture 14\nwait 1500\ntype Tester\nkey 13\nuntil picture 2\nwait 1500\n" +
        kQuitAndEnd;

    RunnerResult result = run(script);
    ASSERT_EQ(result.status, 0) << result.out;
    std::vector<StateLine> states = stateLines(result.out);
    ASSERT_EQ(states.size(), 3u) << result.out;
    EXPECT_EQ(states[0].speed, 3) << "the speed clicked is in force at once";
    EXPECT_EQ(states[1].level, 2) << "level 1 was won";
    EXPECT_GT(states[1].score, 0);
    EXPECT_EQ(states[2].level, 2) << "level 2 was lost";
    EXPECT_EQ(states[2].score, states[1].score) << "nothing was shot in level 2";

    ZoviFile record = table();
    EXPECT_EQ(record.speed, 3);
    EXPECT_STREQ(record.names[0], "Tester");
    EXPECT_EQ(uint32_t{record.scores[0]}, static_cast<uint32_t>(states[1].score));
    for (int row = 1; row < kHighScoreRows; ++row) {
        EXPECT_EQ(record.names[row][0], '\0') << row;
        EXPECT_EQ(uint32_t{record.scores[row]}, 0u) << row;
    }
    EXPECT_EQ(result.out.find("Error"), std::string::npos);
}

struct CodeCase {
    const char* name;
    int16_t codeLevel;
    uint32_t codeScore;
    int pictureAfter;  // the picture the code leads to
    int levelThen, scoreThen;
    const char* typed = nullptr;  // what is typed instead of the code for level and score
};

void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.name; }

class TypedCode : public ProgramRun, public ::testing::WithParamInterface<CodeCase> {};

// After the code, the state is taken where it leads: the level's title card, the game-over
// picture, or the message on the code screen; the run is then left to its time limit.
TEST_P(TypedCode, LeadsWhereItsLevelSays) {
    const CodeCase& c = GetParam();
    std::string code = c.typed != nullptr ? c.typed : levelCodeFor(c.codeLevel, c.codeScore);
    const std::string script =
        kToTheMenu + kLevelCode + "until picture 6\nwait 1500\ntype " + code + "\n" +
        "until picture " + std::to_string(c.pictureAfter) + "\nwait 1000\nstate\nuntil exit\n";
    RunnerResult result = run(script, 60);
    EXPECT_EQ(result.status, 124);
    std::vector<StateLine> states = stateLines(result.out);
    ASSERT_EQ(states.size(), 1u) << result.out;
    EXPECT_EQ(states[0].picture, c.pictureAfter);
    EXPECT_EQ(states[0].level, c.levelThen);
    EXPECT_EQ(states[0].score, c.scoreThen);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, TypedCode,
    ::testing::Values(CodeCase{"StartsAtItsLevelWithItsScore", 5, 43210, kPictureTitleCard, 5, 43210},
                      CodeCase{"LastLevel", 20, 99999, kPictureTitleCard, 20, 99999},
                      // Refused: the decoded level and score do not survive it.
                      CodeCase{"AboveTwentyIsRefused", 21, 500, kPictureCodeEntry, 1, 0},
                      CodeCase{"LevelZeroEndsTheGameAtOnce", 0, 777, kPictureGameOver, 0, 777},
                      // Level 2 with 150 points typed with Caps Lock on: every character is
                      // shifted alike, which the checks alone would let through.
                      CodeCase{"CapsLockIsRefused", 2, 150, kPictureCodeEntry, 1, 0,
                               "aichefjhkkkorno"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
