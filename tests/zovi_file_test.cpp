// ZOVI.DAT: the record on disk as the four operations read and write it, including the files a
// crash, a full disk or a hand edit can leave behind.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "common/game_state.h"
#include "gfx/surface.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "shell/zovi_file.h"
#include "support/as_player.h"
#include "support/machine.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> readBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const char* path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// 266 bytes that are all different from their neighbours, so any byte moved or lost shows.
std::vector<uint8_t> patternedRecord(uint8_t speed) {
    std::vector<uint8_t> bytes(sizeof(ZoviFile));
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    bytes[0] = speed;
    return bytes;
}

std::string consoleText() {
    return std::string(platformConsoleCells(), kConsoleRows * kConsoleColumns);
}

// The whole table replaced by `record`, as a change the game makes under the lock.
void writeZoviFile(const ZoviFile* record) {
    ZoviFile table;
    changeZoviFile(
        &table,
        [](ZoviFile* now, void* given) {
            *now = *static_cast<const ZoviFile*>(given);
            return true;
        },
        const_cast<ZoviFile*>(record));
}

// What is in the folder besides `keep`: temporaries left behind, for one.
std::vector<std::string> othersIn(const fs::path& folder, const std::string& keep) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().filename() != keep) names.push_back(entry.path().filename().string());
    return names;
}

std::vector<std::string> leftovers() { return othersIn(".", kZoviFileName); }

class ZoviFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetMachine();
        enterScratchDirectory();
    }
};

TEST_F(ZoviFileTest, MissingFileIsRecreatedWithTheDefaultRecord) {
    loadSettings();
    EXPECT_EQ(gameSpeed, 2);
    std::vector<uint8_t> bytes = readBytes(kZoviFileName);
    ASSERT_EQ(bytes.size(), 266u);
    EXPECT_EQ(bytes[0], 2);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(bytes[46 + 20 * i], 0) << "name " << i;
    for (int i = 218; i < 250; ++i) EXPECT_EQ(bytes[i], 0) << "score byte " << i;
    EXPECT_NE(consoleText().find(" Unable to load ZOVI.DAT!"), std::string::npos);
    EXPECT_NE(consoleText().find(" Recreating..."), std::string::npos);
}

TEST_F(ZoviFileTest, SettingsCarryTheStoredSpeedByteAsItIs) {
    for (int8_t stored : {1, 2, 3, 4, 0, 5, -1}) {
        writeBytes(kZoviFileName, patternedRecord(static_cast<uint8_t>(stored)));
        gameSpeed = 99;
        loadSettings();
        EXPECT_EQ(gameSpeed, stored);
        EXPECT_EQ(readBytes(kZoviFileName), patternedRecord(static_cast<uint8_t>(stored)))
            << "loading must not touch the file";
    }
    EXPECT_EQ(consoleText().find("Unable"), std::string::npos);
}

TEST_F(ZoviFileTest, UncreatableFileLeavesSpeedTwoInMemory) {
    // A link into a directory that does not exist: it can be neither read nor created, even
    // by root.
    fs::create_symlink("no-such-directory/ZOVI.DAT", kZoviFileName);
    gameSpeed = 0;
    loadSettings();
    EXPECT_EQ(gameSpeed, 2);
    EXPECT_FALSE(fs::exists(kZoviFileName));
}

TEST_F(ZoviFileTest, ShortFileReadsAsItsBytesThenZeros) {
    std::vector<uint8_t> full = patternedRecord(3);
    for (size_t length : {size_t{0}, size_t{1}, size_t{100}, size_t{265}}) {
        std::vector<uint8_t> shortFile(full.begin(), full.begin() + static_cast<long>(length));
        writeBytes(kZoviFileName, shortFile);

        ZoviFile record;
        std::memset(&record, 0xEE, sizeof record);
        readZoviFile(&record);
        std::vector<uint8_t> expected(sizeof record, 0);
        std::copy(shortFile.begin(), shortFile.end(), expected.begin());
        const auto* got = reinterpret_cast<const uint8_t*>(&record);
        EXPECT_EQ(std::vector<uint8_t>(got, got + sizeof record), expected) << length;

        loadSettings();
        EXPECT_EQ(gameSpeed, length == 0 ? 0 : 3) << length;
    }
}

TEST_F(ZoviFileTest, MissingFileWhenTheTableIsNeededIsFatal) {
    setVideoMode(kVideoModeGraphics);
    ZoviFile record;
    try {
        readZoviFile(&record);
        FAIL() << "readZoviFile returned without a file";
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.status, 1);
    }
    EXPECT_EQ(platformVideoMode(), kVideoModeText);
    EXPECT_EQ(consoleText().substr(0, 23), "Error Loading ZOVI.DAT!");
    EXPECT_EQ(platformConsoleCursorRow(), 1);
    EXPECT_EQ(platformConsoleCursorColumn(), 0);
}

TEST_F(ZoviFileTest, SaveSpeedRewritesByteZeroOnly) {
    writeBytes(kZoviFileName, patternedRecord(2));
    gameSpeed = 4;
    saveSpeed();
    EXPECT_EQ(readBytes(kZoviFileName), patternedRecord(4));
}

TEST_F(ZoviFileTest, SaveSpeedCreatesNoFile) {
    gameSpeed = 3;
    saveSpeed();
    EXPECT_FALSE(fs::exists(kZoviFileName));
}

TEST_F(ZoviFileTest, WriteReplacesTheWholeFileAndLeavesNoTemporary) {
    writeBytes(kZoviFileName, std::vector<uint8_t>(400, 0x55));  // longer than a record
    std::vector<uint8_t> bytes = patternedRecord(1);
    ZoviFile record;
    std::memcpy(&record, bytes.data(), sizeof record);
    writeZoviFile(&record);
    EXPECT_EQ(readBytes(kZoviFileName), bytes);
    EXPECT_EQ(leftovers(), std::vector<std::string>{}) << "only ZOVI.DAT may remain";
}

TEST_F(ZoviFileTest, WriteCreatesAMissingFile) {
    std::vector<uint8_t> bytes = patternedRecord(3);
    ZoviFile record;
    std::memcpy(&record, bytes.data(), sizeof record);
    writeZoviFile(&record);
    EXPECT_EQ(readBytes(kZoviFileName), bytes);
}

// Ways a rewrite can fail that hold even for root (who writes through read-only modes). In
// each the old table must survive and no temporary may be left behind.
struct WriteFault {
    const char* name;
    void (*arrange)();  // sets the fault up, with the old table already in place
    void (*check)();    // further checks of what the fault left
};

const WriteFault kWriteFaults[] = {
    {"TargetCannotBeReplaced",
     [] {
         fs::remove(kZoviFileName);
         fs::create_directory(kZoviFileName);
         std::ofstream(std::string(kZoviFileName) + "/inside") << "kept";
     },
     [] { EXPECT_TRUE(fs::exists(std::string(kZoviFileName) + "/inside")); }},
    {"LinkGoesRoundInACircle",
     [] {
         fs::remove(kZoviFileName);
         fs::create_symlink(kZoviFileName, kZoviFileName);
     },
     [] {
         EXPECT_TRUE(fs::is_symlink(kZoviFileName));
         EXPECT_EQ(fs::read_symlink(kZoviFileName), kZoviFileName);
     }},
};

void PrintTo(const WriteFault& f, std::ostream* os) { *os << f.name; }

class FailedWrite : public ZoviFileTest, public ::testing::WithParamInterface<WriteFault> {};

TEST_P(FailedWrite, KeepsTheOldTable) {
    const std::vector<uint8_t> old = patternedRecord(2);
    writeBytes(kZoviFileName, old);
    GetParam().arrange();
    std::error_code unreadable;
    bool targetIsFile = fs::is_regular_file(kZoviFileName, unreadable);

    ZoviFile record;
    std::memset(&record, 0x33, sizeof record);
    testing::internal::CaptureStderr();
    writeZoviFile(&record);
    std::string said = testing::internal::GetCapturedStderr();

    if (targetIsFile) {
        EXPECT_EQ(readBytes(kZoviFileName), old);
    }
    GetParam().check();
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
    EXPECT_EQ(said.rfind("hoofstorm: the high-score table was not saved: ", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedWrite, ::testing::ValuesIn(kWriteFaults),
                         [](const auto& info) { return std::string(info.param.name); });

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

ZoviFile recordOf(const std::vector<uint8_t>& bytes) {
    ZoviFile record;
    std::memcpy(&record, bytes.data(), sizeof record);
    return record;
}

TEST_F(ZoviFileTest, DiskFullMidWriteKeepsTheOldTable) {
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
TEST_F(ZoviFileTest, FirstStartCutShortLeavesNoFileBehind) {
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

TEST_F(ZoviFileTest, TemporariesOfKilledCopiesAreClearedAndNeverFollowed) {
    // What a copy killed part way through a save leaves: its own temporary, or a link planted
    // in its place. Only names of the temporaries' form go; the player's other files stay.
    writeBytes("elsewhere.bin", {1, 2, 3});
    writeBytes("ZOVI.DAT.notes", {4, 5});
    writeBytes(kZoviFileName, patternedRecord(2));
    writeBytes("ZOVI.DAT.k3Xq9Z", std::vector<uint8_t>(50, 0x77));
    fs::create_symlink("elsewhere.bin", "ZOVI.DAT.Ab12cd");
    const std::vector<uint8_t> bytes = patternedRecord(4);
    ZoviFile record = recordOf(bytes);
    writeZoviFile(&record);
    EXPECT_EQ(readBytes(kZoviFileName), bytes);
    std::vector<std::string> left = leftovers();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"ZOVI.DAT.notes", "elsewhere.bin"}));
    EXPECT_EQ(readBytes("elsewhere.bin"), (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(ZoviFileTest, LinkedFileIsWrittenWhereItLivesAndTheLinkStays) {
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

TEST_F(ZoviFileTest, FirstStartThroughALinkMakesTheFileItNames) {
    fs::create_directory("saves");
    fs::create_symlink("saves/table.bin", kZoviFileName);
    loadSettings();
    EXPECT_EQ(gameSpeed, 2);
    EXPECT_TRUE(fs::is_symlink(kZoviFileName));
    EXPECT_EQ(readBytes("saves/table.bin").size(), 266u);
}

TEST_F(ZoviFileTest, ReplacedFileKeepsItsPermissions) {
    writeBytes(kZoviFileName, patternedRecord(2));
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(kZoviFileName, mode);
    ZoviFile record = recordOf(patternedRecord(3));
    writeZoviFile(&record);
    EXPECT_EQ(fs::status(kZoviFileName).permissions(), mode);
}

// ---- as a player, whom permissions bind ----

class PlayerFiles : public ZoviFileTest {
protected:
    void SetUp() override {
        ZoviFileTest::SetUp();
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

}  // namespace
