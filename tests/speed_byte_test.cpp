// A ZOVI.DAT whose speed byte was edited by hand or damaged, played from outside through the
// headless runner: a new game left alone runs its first level to the end at speed 2's pace
// and lands on the game-over picture, and the program then quits as usual.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/screen_layout.h"
#include "support/machine.h"
#include "support/runner_process.h"
#include "support/param_name.h"

namespace {

namespace fs = std::filesystem;

class SpeedByte : public testing::TestWithParam<int> {};

TEST_P(SpeedByte, ANewGameWithoutInputEndsOnTheGameOverPicture) {
    fs::path folder = enterScratchDirectory();
    installImages();
    std::vector<char> record(266, 0);
    record[0] = static_cast<char>(GetParam());
    std::ofstream("ZOVI.DAT", std::ios::binary).write(record.data(), 266);

    const ClickArea& newGame = kMenuAreas[kMenuNewGame];
    std::string script = kToTheMenu +
                         clickAt((newGame.left + newGame.right) / 2,
                                 (newGame.top + newGame.bottom) / 2) +
                         "until picture 10\nwait 500\nkey 32\n"  // the title card
                         "until picture 11\nstate\n"              // game over
                         "wait 1000\nkey 32\nuntil picture 2\nwait 1500\n" + kQuitAndEnd;
    RunnerResult result = runScript(folder, script, "--seed 3 --max-seconds 900");

    EXPECT_EQ(result.status, 0) << result.out << result.err;
    std::vector<StateLine> states = stateLines(result.out);
    ASSERT_EQ(states.size(), 1u) << result.out;
    EXPECT_EQ(states[0].picture, kPictureGameOver);
    EXPECT_EQ(states[0].level, 1);
    EXPECT_EQ(states[0].hits, 0);
    EXPECT_EQ(states[0].zoviLeft, 0);  // all 15 deer came and went
    EXPECT_EQ(states[0].speed, static_cast<int8_t>(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(OutsideOneToFour, SpeedByte, testing::Values(0, 5, 6, 7, 127, 255),
                         ReadableParamName());

}  // namespace
