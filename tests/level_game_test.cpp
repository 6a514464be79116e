// A whole game under the headless runner with its bot at speed 2: from a new game through
// every level in order, the code screen between them and the bonus level after level 3, to
// the closing picture and the name entry.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/screen_layout.h"
#include "support/machine.h"
#include "support/runner_process.h"

namespace {

// The levels in the order a game plays them, with what `level` is once each is passed.
struct Step {
    int level;
    bool codeScreen;  // a pass at level 20 or below shows the code
};
std::vector<Step> gameOrder() {
    std::vector<Step> steps = {{1, true}, {2, true}, {3, false}, {900, true}};
    for (int n = 4; n <= 20; ++n) steps.push_back({n, n < 20});
    return steps;
}

std::string gameScript() {
    std::ostringstream s;
    s << "key 32\n"  // the start-up prompt
      << "bot on\n"
      << "until picture " << kPictureMenu << "\n"
      << "wait 1500\n"
      << "mouse 160 70\n"  // New Game, top left
      << "click left\n";
    for (const Step& step : gameOrder()) {
        s << "until picture " << kPictureTitleCard << "\nstate\n";
        if (step.codeScreen) s << "until picture " << kPictureLevelCode << "\nstate\n";
        // Level 3 goes straight on to the bonus card: wait for its own field first.
        if (step.level == 3) s << "until picture " << kPictureField3 << "\n";
    }
    s << "until picture " << kPictureFinished << "\nstate\n"
      << "until picture " << kPictureNameEntry << "\n"
      << "type LEVELBOT\n"
      << "key 13\n"
      << "until picture " << kPictureMenu << "\n"
      << "wait 1500\n"
      << "key 27\n"
      << "until exit\n";
    return s.str();
}

TEST(LevelGame, TheBotPlaysEveryLevelInOrderToTheClosingPicture) {
    std::string dir = enterScratchDirectory();
    installImages();
    RunnerResult run = runScript(dir, gameScript(), "--seed 4242 --max-seconds 7200");
    const std::string& output = run.out;
    ASSERT_GE(run.status, 0) << "the runner ended on its own\n" << output;
    EXPECT_EQ(run.status, 0) << output;

    // At each card the level about to be played; at each code screen the one that follows.
    std::vector<int> expected;
    for (const Step& step : gameOrder()) {
        expected.push_back(step.level);
        if (step.codeScreen) expected.push_back(step.level == 900 ? 4 : step.level + 1);
    }
    expected.push_back(21);  // the closing picture after level 20 has been won
    std::vector<int> levels;
    for (const StateLine& state : stateLines(output)) levels.push_back(state.level);
    EXPECT_EQ(levels, expected) << output;

    std::string record = wholeFile("ZOVI.DAT");
    EXPECT_EQ(record.size(), 266u);
    EXPECT_NE(record.find("LEVELBOT"), std::string::npos);
}

}  // namespace
