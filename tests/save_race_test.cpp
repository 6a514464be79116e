// Two copies of the game sharing one save folder and entering high scores at the same moment,
// each a headless runner of its own: a game sent straight to its end with a level code, a name
// typed, the table written. Every name typed must be in the table afterwards, every time. And
// the first start on a disk too full for the new ZOVI.DAT: the game's score still goes into
// the table, kept in memory.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "common/screen_layout.h"
#include "shell/zovi_file.h"
#include "support/machine.h"
#include "support/runner_process.h"

namespace {

namespace fs = std::filesystem;

struct Entry {
    std::string name;
    uint32_t score;
};

const std::string kShowTable =
    clickAt((kMenuAreas[kMenuHighScores].left + kMenuAreas[kMenuHighScores].right) / 2,
            (kMenuAreas[kMenuHighScores].top + kMenuAreas[kMenuHighScores].bottom) / 2) +
    "until picture 4\nwait 1500\nshot table.png\nkey 32\nwait 1500\n";

class SaveRace : public ::testing::Test {
protected:
    void SetUp() override {
        root = enterScratchDirectory();
        play = root / "play";
        saves = root / "saves";
        fs::create_directory(play);
        fs::create_directory(saves);
        fs::copy_file(HOOFSTORM_IMAGES_DAT, play / "images.dat");
    }

    // A runner in `folder` entering `entry`, its saves in the shared folder; `more` comes after
    // the name, before the quit.
    std::string arguments(const Entry& entry, const fs::path& folder, const std::string& more = "") {
        fs::path script = root / ("script-" + entry.name + ".txt");
        return "--seed 3 --max-seconds 600 --save-dir '" + saves.string() + "' " +
               scriptArguments(script, scoreEntryScript(entry.name, entry.score) + more +
                                           kQuitAndEnd,
                               folder);
    }

    // The table's rows as "name score", down to the first empty one.
    std::vector<std::string> rows() const {
        ZoviFile record{};
        std::string bytes = wholeFile(saves / kZoviFileName);
        EXPECT_EQ(bytes.size(), sizeof record);
        std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof record));
        std::vector<std::string> shown;
        for (int row = 0; row < kHighScoreRows && record.names[row][0] != '\0'; ++row)
            shown.push_back(std::string(record.names[row], strnlen(record.names[row], 20)) +
                            " " + std::to_string(record.scores[row]));
        return shown;
    }

    std::vector<std::string> leftovers() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(saves))
            if (entry.path().filename() != kZoviFileName)
                names.push_back(entry.path().filename().string());
        return names;
    }

    fs::path root, play, saves;
};

const Entry kAlder{"Alder", 150}, kBirch{"Birch", 60};

TEST_F(SaveRace, TwoCopiesEnteringAtOnceBothKeepTheirNames) {
    constexpr int kPairs = 50;
    for (int pair = 0; pair < kPairs; ++pair) {
        SCOPED_TRACE(pair);
        fs::remove(saves / kZoviFileName);
        std::vector<RunnerResult> results =
            runRunnersTogether({arguments(kAlder, play), arguments(kBirch, play)}, root);
        for (const RunnerResult& result : results) {
            ASSERT_EQ(result.status, 0) << result.out << result.err;
            EXPECT_EQ(result.err, "");
        }
        EXPECT_EQ(rows(), (std::vector<std::string>{"Alder 150", "Birch 60"}));
        EXPECT_EQ(leftovers(), std::vector<std::string>{});
    }
}

TEST_F(SaveRace, ACopyHeldBetweenItsFlushAndItsRenameLosesNothingToAnother) {
    // Alder's copy is held for a second (strace's fault injection) after its new table has
    // reached the disk and before it takes ZOVI.DAT's name. Birch's copy is started once that
    // temporary exists and writes its own entry meanwhile: it must wait for Alder's, then add
    // to it, and show the table with both names.
    ASSERT_EQ(std::system("command -v strace >/dev/null"), 0) << "strace is installed by make test";
    fs::path second = root / "play2";
    fs::create_directory(second);
    fs::copy_file(play / "images.dat", second / "images.dat");
    const std::string command =
        "cd '" + root.string() + "' && "
        "ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o /dev/null -e trace=rename,renameat,renameat2 "
        "-e inject=rename,renameat,renameat2:delay_enter=1000000 '" HOOFSTORM_HEADLESS_EXE "' " +
        arguments(kAlder, play, kShowTable) + " >alder.out 2>alder.err & alder=$!; "
        "n=0; until ls saves | grep -q '^ZOVI\\.DAT\\.' || [ $n -ge 4000 ]; do "
        "sleep 0.005; n=$((n + 1)); done; "
        "'" HOOFSTORM_HEADLESS_EXE "' " + arguments(kBirch, second, kShowTable) +
        " >birch.out 2>birch.err; echo $? >birch.status; "
        "wait $alder; echo $? >alder.status";
    // The start-up's own new file would be made first: it is there already.
    ZoviFile empty{};
    empty.speed = 2;
    std::string bytes(reinterpret_cast<const char*>(&empty), sizeof empty);
    FILE* made = std::fopen((saves / kZoviFileName).c_str(), "wb");
    ASSERT_NE(made, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), made);
    std::fclose(made);

    std::system(command.c_str());
    EXPECT_EQ(wholeFile(root / "alder.status"), "0\n") << wholeFile(root / "alder.err");
    EXPECT_EQ(wholeFile(root / "birch.status"), "0\n") << wholeFile(root / "birch.err");
    EXPECT_EQ(wholeFile(root / "birch.err"), "");
    EXPECT_EQ(rows(), (std::vector<std::string>{"Alder 150", "Birch 60"}));
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
    // The table screen of the copy that wrote last shows both names, as a third copy started
    // afterwards shows them.
    fs::path third = root / "play3";
    fs::create_directory(third);
    fs::copy_file(play / "images.dat", third / "images.dat");
    RunnerResult later = runRunner("--seed 3 --max-seconds 600 --save-dir '" + saves.string() +
                                       "' " +
                                       scriptArguments(root / "later.txt",
                                                       kToTheMenu + kShowTable + kQuitAndEnd,
                                                       third),
                                   root);
    ASSERT_EQ(later.status, 0) << later.err;
    ASSERT_TRUE(fs::exists(second / "table.png"));
    EXPECT_EQ(wholeFile(second / "table.png"), wholeFile(third / "table.png"));
}

TEST_F(SaveRace, FirstStartOnAFullDiskKeepsTheTableInMemoryForTheRun) {
    // The save folder is a private tmpfs of one page, full before the game starts: the new
    // ZOVI.DAT cannot be written. The game says so once, and its score still goes into the
    // table shown after it, just as on a disk with room.
    fs::path disk = root / "disk";
    fs::create_directory(disk);
    const std::string fill = "mount -t tmpfs -o size=4k tmpfs '" + disk.string() +
                             "' && head -c 4096 /dev/zero >'" + disk.string() + "/filler'";
    if (std::system(("unshare -m sh -c \"" + fill + "\" 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "no private mount of a small tmpfs here (needs root)";

    fs::path full = root / "full";
    fs::create_directory(full);
    fs::copy_file(play / "images.dat", full / "images.dat");
    const Entry fern{"Fern", 4321};
    std::string script = scriptArguments(root / "fern.txt",
                                         scoreEntryScript(fern.name, fern.score) + kShowTable +
                                             kQuitAndEnd,
                                         full);
    const std::string command =
        "unshare -m sh -c \"" + fill + " && exec '" HOOFSTORM_HEADLESS_EXE "' --seed 3 "
        "--max-seconds 600 --save-dir '" + disk.string() + "' " + script + "\" >'" +
        (root / "full.out").string() + "' 2>'" + (root / "full.err").string() + "'";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << wholeFile(root / "full.out");
    std::string said = wholeFile(root / "full.err");
    EXPECT_TRUE(std::regex_match(
        said, std::regex("hoofstorm: the new ZOVI\\.DAT was not saved: cannot write " +
                         disk.string() + "/ZOVI\\.DAT\\.[A-Za-z0-9]{6}: No space left on device; "
                         "the high scores are kept until the game ends\n")))
        << said;
    EXPECT_EQ(wholeFile(root / "full.out").find("Error"), std::string::npos);

    // The same game where the file can be made.
    RunnerResult withRoom =
        runRunner("--seed 3 --max-seconds 600 --save-dir '" + saves.string() + "' " +
                      scriptArguments(root / "fern.txt",
                                      scoreEntryScript(fern.name, fern.score) + kShowTable +
                                          kQuitAndEnd,
                                      play),
                  root);
    ASSERT_EQ(withRoom.status, 0) << withRoom.err;
    EXPECT_EQ(rows(), std::vector<std::string>{"Fern 4321"});
    ASSERT_TRUE(fs::exists(full / "table.png"));
    EXPECT_EQ(wholeFile(full / "table.png"), wholeFile(play / "table.png"))
        << "the table in memory shows as the one on disk";
}

}  // namespace
