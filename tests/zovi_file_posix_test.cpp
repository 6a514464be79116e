// ZOVI.DAT on Linux and other POSIX hosts: links to the file and to nowhere, a disk that fills
// up part way through a write, and a player whom permissions bind. (What holds on every host
// is in zovi_file_test.cpp.)
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "common/game_state.h"
#include "platform/host/player_notices.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "platform/host/former_save.h"
#include "shell/zovi_file.h"
#include "support/as_player.h"
#include "support/machine.h"
#include "support/zovi_bytes.h"

namespace {

namespace fs = std::filesystem;

class PosixZoviFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetMachine();
        enterScratchDirectory();
    }
};

TEST_F(PosixZoviFileTest, UncreatableFileLeavesSpeedTwoInMemory) {
    // A link into a directory that does not exist: it can be neither read nor created, even
    // by root.
    fs::create_symlink("no-such-directory/ZOVI.DAT", kZoviFileName);
    gameSpeed = 0;
    loadSettings();
    EXPECT_EQ(gameSpeed, 2);
    EXPECT_FALSE(fs::exists(kZoviFileName));
}


// Every failure the player must know of is also handed to the backend's notices, in a few
// words, as well as said on standard error.
TEST_F(PosixZoviFileTest, FailuresAreToldWhereThePlayerLooks) {
    auto notices = [] {
        std::vector<std::string> words;
        PlayerNotice notice;
        while (hostTakePlayerNotice(notice)) {
            EXPECT_EQ(notice.line.rfind("hoofstorm: ", 0), 0u) << notice.line;
            words.push_back(notice.words);
        }
        return words;
    };
    auto placeFirst = [](ZoviFile* table, void*) {
        table->scores[0] = 100;
        return true;
    };
    testing::internal::CaptureStderr();
    fs::create_directory(kZoviFileName);
    loadSettings();
    EXPECT_EQ(notices(), std::vector<std::string>{"ZOVI.DAT is a folder, not a file"});
    gameSpeed = 3;
    saveSpeed();
    EXPECT_EQ(notices(), std::vector<std::string>{"Speed not saved"});
    ZoviFile table{};
    changeZoviFile(&table, placeFirst, nullptr);
    EXPECT_EQ(notices(), std::vector<std::string>{"High score not saved"});
    fs::remove(kZoviFileName);

    fs::create_symlink("no-such-directory/ZOVI.DAT", kZoviFileName);
    loadSettings();
    EXPECT_EQ(notices(), std::vector<std::string>{"ZOVI.DAT cannot be made"});
    testing::internal::GetCapturedStderr();
}

// Runs `body` while no file of this process may grow past `bytes`: the disk filling up part
// way through a write.
void withFileSizeLimit(rlim_t bytes, const std::function<void()>& body) {
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = bytes;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    body();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
}


TEST_F(PosixZoviFileTest, DiskFullMidWriteKeepsTheOldTable) {
    const std::vector<uint8_t> old = patternedRecord(2);
    writeBytes(kZoviFileName, old);
    ZoviFile record;
    std::memset(&record, 0x33, sizeof record);
    withFileSizeLimit(100, [&] { writeZoviFile(&record); });

    EXPECT_EQ(readBytes(kZoviFileName), old);
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

// The first start's new file goes the same safe way: a start cut short leaves no file at all,
// never a short one that the next start would read as speed 0 with no box marked.
TEST_F(PosixZoviFileTest, FirstStartCutShortLeavesNoFileBehind) {
    testing::internal::CaptureStderr();
    gameSpeed = 0;
    withFileSizeLimit(100, [] { loadSettings(); });
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(gameSpeed, 2);
    EXPECT_FALSE(fs::exists(kZoviFileName));
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
    // Standard error is a file here, and it too stops growing at the limit.
    EXPECT_TRUE(std::regex_search(
        said, std::regex("the new ZOVI.DAT was not saved: cannot write ZOVI\\.DAT\\.[A-Za-z0-9]{6}: "
                         "File too large")))
        << said;

    loadSettings();  // room again: the next start makes the whole file
    EXPECT_EQ(readBytes(kZoviFileName).size(), 266u);
}


TEST_F(PosixZoviFileTest, LinkedFileIsWrittenWhereItLivesAndTheLinkStays) {
    fs::create_directory("saves");
    writeBytes("saves/table.bin", patternedRecord(2));
    fs::create_symlink("saves/table.bin", kZoviFileName);

    gameSpeed = 4;
    saveSpeed();
    EXPECT_EQ(readBytes("saves/table.bin"), patternedRecord(4));

    const std::vector<uint8_t> bytes = patternedRecord(1);
    ZoviFile record = recordOf(bytes);
    writeZoviFile(&record);
    EXPECT_EQ(readBytes("saves/table.bin"), bytes);
    ASSERT_TRUE(fs::is_symlink(kZoviFileName));
    EXPECT_EQ(fs::read_symlink(kZoviFileName), "saves/table.bin");
    EXPECT_EQ(leftovers(), std::vector<std::string>{"saves"});
    EXPECT_EQ(othersIn("saves", "table.bin"), std::vector<std::string>{});
}

TEST_F(PosixZoviFileTest, FirstStartThroughALinkMakesTheFileItNames) {
    fs::create_directory("saves");
    fs::create_symlink("saves/table.bin", kZoviFileName);
    loadSettings();
    EXPECT_EQ(gameSpeed, 2);
    EXPECT_TRUE(fs::is_symlink(kZoviFileName));
    EXPECT_EQ(readBytes("saves/table.bin").size(), 266u);
}

TEST_F(PosixZoviFileTest, ReplacedFileKeepsItsPermissions) {
    writeBytes(kZoviFileName, patternedRecord(2));
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(kZoviFileName, mode);
    ZoviFile record = recordOf(patternedRecord(3));
    writeZoviFile(&record);
    EXPECT_EQ(fs::status(kZoviFileName).permissions(), mode);
}

// ---- as a player, whom permissions bind ----

class PlayerFiles : public PosixZoviFileTest {
protected:
    void SetUp() override {
        PosixZoviFileTest::SetUp();
        folder = fs::current_path() / "player";
        fs::create_directory(folder);
        openWayForPlayer(folder);
        giveToPlayer(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
        pcSetSaveFolder(folder.string());
    }
    void TearDown() override { fs::permissions(folder, fs::perms::owner_all); }

    void playersFile(const std::vector<uint8_t>& bytes, fs::perms mode) {
        writeBytes((folder / kZoviFileName).c_str(), bytes);
        giveToPlayer(folder / kZoviFileName, mode);
    }
    void folderTakesNoNewFile() {
        giveToPlayer(folder, fs::perms::owner_read | fs::perms::owner_exec);
    }
    std::vector<uint8_t> fileNow() { return readBytes((folder / kZoviFileName).c_str()); }

    fs::path folder;
};

TEST_F(PlayerFiles, ReadOnlyFileIsNeverReplaced) {
    const std::vector<uint8_t> old = patternedRecord(2);
    const fs::perms readOnly =
        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    playersFile(old, readOnly);
    std::string said = runAsPlayer([] {
        ZoviFile record;
        std::memset(&record, 0x33, sizeof record);
        writeZoviFile(&record);
        gameSpeed = 4;
        saveSpeed();
    });
    EXPECT_EQ(fileNow(), old);
    EXPECT_EQ(fs::status(folder / kZoviFileName).permissions(), readOnly);
    EXPECT_EQ(othersIn(folder, kZoviFileName), std::vector<std::string>{});
    const std::string path = (folder / kZoviFileName).string();
    EXPECT_EQ(said,
              "hoofstorm: the high-score table was not saved: cannot write " + path +
                  ": Permission denied\n"
                  "hoofstorm: the speed setting was not saved: cannot write " + path +
                  ": Permission denied\n");
}

TEST_F(PlayerFiles, FolderThatTakesNoNewFileGetsAWholeWriteInPlace) {
    playersFile(std::vector<uint8_t>(400, 0x55), fs::perms::owner_read | fs::perms::owner_write);
    folderTakesNoNewFile();
    const std::vector<uint8_t> bytes = patternedRecord(3);
    std::string said = runAsPlayer([&] {
        ZoviFile record = recordOf(bytes);
        writeZoviFile(&record);
    });
    EXPECT_EQ(fileNow(), bytes);
    EXPECT_EQ(said, "");
}

TEST_F(PlayerFiles, FolderThatTakesNoNewFileAndHoldsNoneSaysSo) {
    folderTakesNoNewFile();
    std::string said = runAsPlayer([] { loadSettings(); });
    EXPECT_FALSE(fs::exists(folder / kZoviFileName));
    EXPECT_EQ(said, "hoofstorm: the new ZOVI.DAT was not saved: cannot create " +
                        (folder / kZoviFileName).string() +
                        ".XXXXXX: Permission denied; the high scores are kept until the game "
                        "ends\n");
}


// A table the earlier rule left in a folder the player may read but not change (Program Files
// on Windows, after the installer's last page ran the game with its rights): merged once all
// the same, with a copy of it in the save folder to say so, and the file itself left alone.
TEST_F(PlayerFiles, FormerTableInAFolderThePlayerMayNotChangeIsMergedOnce) {
    const fs::path install = fs::current_path() / "install";
    fs::create_directory(install);
    std::vector<uint8_t> former = patternedRecord(4);
    ZoviFile formerTable = recordOf(former);
    std::memset(formerTable.scores, 0, sizeof formerTable.scores);
    std::strcpy(formerTable.names[0], "Ilya");
    formerTable.scores[0] = 700;
    const auto* formerBytes = reinterpret_cast<const uint8_t*>(&formerTable);
    former.assign(formerBytes, formerBytes + sizeof formerTable);
    writeBytes(install / kZoviFileName, former);
    fs::permissions(install, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    ZoviFile table = recordOf(patternedRecord(2));
    std::memset(table.scores, 0, sizeof table.scores);
    std::strcpy(table.names[0], "Mira");
    table.scores[0] = 900;
    const auto* tableBytes = reinterpret_cast<const uint8_t*>(&table);
    playersFile(std::vector<uint8_t>(tableBytes, tableBytes + sizeof table),
                fs::perms::owner_read | fs::perms::owner_write);

    auto merge = [&] {
        return runAsPlayer([&] { mergeFormerSaveFile(install.string(), kZoviFileName, gameSaveMerge()); });
    };
    std::string said = merge();
    ZoviFile merged = recordOf(fileNow());
    EXPECT_EQ(std::string(merged.names[0]), "Mira");
    EXPECT_EQ(std::string(merged.names[1]), "Ilya");
    EXPECT_EQ(uint32_t{merged.scores[1]}, 700u);
    EXPECT_EQ(readBytes(install / kZoviFileName), former) << "the former file is left as it was";
    EXPECT_EQ(readBytes(folder / "ZOVI-merged.DAT"), former);
    EXPECT_NE(said.find("kept as " + (folder / "ZOVI-merged.DAT").string()), std::string::npos) << said;

    EXPECT_EQ(merge(), "") << "merged once";
    EXPECT_EQ(fileNow(), std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(&merged),
                                              reinterpret_cast<const uint8_t*>(&merged) + sizeof merged));
}

}  // namespace
