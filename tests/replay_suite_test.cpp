// The scripted games of the replay suite still play what their notes promise: `make
// refresh-replays` records them from these scripts with these seeds, so should a change of
// the game make them miss their mark (no bonus level, no shot that brings down two deer),
// this says so before the suite silently loses the case.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/machine.h"
#include "support/runner_process.h"

namespace {

namespace fs = std::filesystem;

const fs::path kReplays = fs::path(HOOFSTORM_SOURCE_DIR) / "tests" / "replays";

struct Played {
    RunnerResult result;
    std::vector<StateLine> states;
    std::string zovi;
};

// Plays a suite script as tests/replays/refresh.sh records it.
Played playSuiteScript(const char* script, int seed, int speed = 0) {
    fs::path folder = enterScratchDirectory();
    installImages();
    if (speed != 0) {
        std::string record(266, '\0');
        record[0] = static_cast<char>(speed);
        FILE* file = std::fopen("ZOVI.DAT", "wb");
        std::fwrite(record.data(), 1, record.size(), file);
        std::fclose(file);
    }
    Played played;
    played.result = runRunner("--script '" + (kReplays / script).string() + "' --dir '" +
                                  folder.string() + "' --seed " + std::to_string(seed) +
                                  " --max-seconds 7200",
                              folder);
    played.states = stateLines(played.result.out);
    played.zovi = wholeFile(folder / "ZOVI.DAT");
    return played;
}

TEST(ReplaySuiteScripts, TheBotWinsEveryLevelAndPlaysTheBonusLevelAtEachSpeed) {
    for (int speed = 1; speed <= 4; ++speed) {
        SCOPED_TRACE(speed);
        Played played = playSuiteScript("bot-game.script", 1000 + speed, speed);
        EXPECT_EQ(played.result.status, 0);
        ASSERT_EQ(played.states.size(), 2u) << played.result.out;
        EXPECT_EQ(played.states[0].level, 900);
        EXPECT_EQ(played.states[1].level, 21);
        EXPECT_EQ(played.states[1].speed, speed);
        ASSERT_EQ(played.zovi.size(), 266u);
        EXPECT_EQ(played.zovi.substr(46, 4), std::string("Bot\0", 4));
    }
}

TEST(ReplaySuiteScripts, CodesADoubleHitEscapeAndANameWithBackspace) {
    Played played = playSuiteScript("codes-pairs-escape.script", 1994);
    EXPECT_EQ(played.result.status, 0);
    const std::vector<StateLine>& s = played.states;
    ASSERT_EQ(s.size(), 5u) << played.result.out;
    EXPECT_EQ(s[0].speed, 3);
    EXPECT_EQ(s[1].score, 0);
    EXPECT_EQ(s[1].level, 1);
    EXPECT_EQ(s[2].level, 4);
    EXPECT_EQ(s[2].score, 1230);
    EXPECT_GE(s[3].hits, 2);
    EXPECT_EQ(s[3].hits % 2, 0) << "each click of the pairs bot brings down both deer";
    EXPECT_EQ(s[4].hits, 0);
    EXPECT_EQ(s[4].picture, 11);
    ASSERT_EQ(played.zovi.size(), 266u);
    EXPECT_EQ(played.zovi.substr(46, 6), std::string("ZEBRA\0", 6));
    uint32_t top = 0;
    std::memcpy(&top, played.zovi.data() + 218, 4);
    EXPECT_EQ(top, static_cast<uint32_t>(s[3].score));
}

}  // namespace
