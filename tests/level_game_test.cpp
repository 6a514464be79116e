// A whole game under the headless runner with its bot at speed 2: from a new game through
// every level in order, the code screen between them and the bonus level after level 3, to
// the closing picture and the name entry.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "common/screen_layout.h"
#include "support/machine.h"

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

// The "level=" field of every state line, in order.
std::vector<int> levelsInStateLines(const std::string& output) {
    std::vector<int> levels;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        // A state line may follow console text that ended without a newline.
        size_t at = line.find("state level=");
        if (at == std::string::npos) continue;
        int n = 0;
        if (std::sscanf(line.c_str() + at, "state level=%d", &n) == 1) levels.push_back(n);
    }
    return levels;
}

TEST(LevelGame, TheBotPlaysEveryLevelInOrderToTheClosingPicture) {
    std::string dir = enterScratchDirectory();
    installImages();
    {
        std::ofstream script("game.script");
        script << gameScript();
    }
    std::string command = std::string(HOOFSTORM_HEADLESS_EXE) + " --seed 4242 --script " +
                          dir + "/game.script --dir " + dir + " --max-seconds 7200";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;

    // At each card the level about to be played; at each code screen the one that follows.
    std::vector<int> expected;
    for (const Step& step : gameOrder()) {
        expected.push_back(step.level);
        if (step.codeScreen) expected.push_back(step.level == 900 ? 4 : step.level + 1);
    }
    expected.push_back(21);  // the closing picture after level 20 has been won
    EXPECT_EQ(levelsInStateLines(output), expected) << output;

    std::ifstream file("ZOVI.DAT", std::ios::binary);
    std::string record((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(record.size(), 266u);
    EXPECT_NE(record.find("LEVELBOT"), std::string::npos);
}

}  // namespace
