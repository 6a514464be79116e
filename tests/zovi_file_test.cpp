// ZOVI.DAT: the record on disk as the four operations read and write it, including the files a
// crash, a full disk or a hand edit can leave behind.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/game_state.h"
#include "gfx/surface.h"
#include "platform/platform.h"
#include "shell/zovi_file.h"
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
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1)
        << "only ZOVI.DAT may remain";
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
    {"TemporaryCannotBeOpened",
     [] { fs::create_directory(kZoviTempName); },
     [] { EXPECT_TRUE(fs::is_empty(kZoviTempName)); fs::remove(kZoviTempName); }},
    {"TargetCannotBeReplaced",
     [] {
         fs::remove(kZoviFileName);
         fs::create_directory(kZoviFileName);
         std::ofstream(std::string(kZoviFileName) + "/inside") << "kept";
     },
     [] { EXPECT_TRUE(fs::exists(std::string(kZoviFileName) + "/inside")); }},
};

void PrintTo(const WriteFault& f, std::ostream* os) { *os << f.name; }

class FailedWrite : public ZoviFileTest, public ::testing::WithParamInterface<WriteFault> {};

TEST_P(FailedWrite, KeepsTheOldTable) {
    const std::vector<uint8_t> old = patternedRecord(2);
    writeBytes(kZoviFileName, old);
    GetParam().arrange();
    bool targetIsFile = fs::is_regular_file(kZoviFileName);

    ZoviFile record;
    std::memset(&record, 0x33, sizeof record);
    writeZoviFile(&record);

    if (targetIsFile) {
        EXPECT_EQ(readBytes(kZoviFileName), old);
    }
    GetParam().check();
    EXPECT_FALSE(fs::exists(kZoviTempName));
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedWrite, ::testing::ValuesIn(kWriteFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// The disk filling up part way through the record: no file of this process may grow past
// 100 bytes while the table is written.
TEST_F(ZoviFileTest, DiskFullMidWriteKeepsTheOldTable) {
    const std::vector<uint8_t> old = patternedRecord(2);
    writeBytes(kZoviFileName, old);
    ZoviFile record;
    std::memset(&record, 0x33, sizeof record);

    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    writeZoviFile(&record);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(readBytes(kZoviFileName), old);
    EXPECT_FALSE(fs::exists(kZoviTempName));
}

}  // namespace
