// ZOVI.DAT: the record on disk as the four operations read and write it, including the files a
// crash or a hand edit can leave behind, on every host. (What needs the Linux host, such as
// links, a disk that fills up and a player whom permissions bind, is in
// zovi_file_posix_test.cpp.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/game_state.h"
#include "gfx/surface.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "shell/zovi_file.h"
#include "support/machine.h"
#include "support/zovi_bytes.h"

namespace {

namespace fs = std::filesystem;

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
#ifndef _WIN32  // links are a POSIX host's every day, a Windows administrator's tool
    {"LinkGoesRoundInACircle",
     [] {
         fs::remove(kZoviFileName);
         fs::create_symlink(kZoviFileName, kZoviFileName);
     },
     [] {
         EXPECT_TRUE(fs::is_symlink(kZoviFileName));
         EXPECT_EQ(fs::read_symlink(kZoviFileName), kZoviFileName);
     }},
#endif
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

TEST_F(ZoviFileTest, TemporariesOfKilledCopiesAreClearedAndNeverFollowed) {
    // What a copy killed part way through a save leaves: its own temporary, or a link planted
    // in its place. Only names of the temporaries' form go; the player's other files stay.
    writeBytes("elsewhere.bin", {1, 2, 3});
    writeBytes("ZOVI.DAT.notes", {4, 5});
    writeBytes(kZoviFileName, patternedRecord(2));
    writeBytes("ZOVI.DAT.k3Xq9Z", std::vector<uint8_t>(50, 0x77));
#ifndef _WIN32
    fs::create_symlink("elsewhere.bin", "ZOVI.DAT.Ab12cd");
#else
    writeBytes("ZOVI.DAT.Ab12cd", {9});
#endif
    const std::vector<uint8_t> bytes = patternedRecord(4);
    ZoviFile record = recordOf(bytes);
    writeZoviFile(&record);
    EXPECT_EQ(readBytes(kZoviFileName), bytes);
    std::vector<std::string> left = leftovers();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"ZOVI.DAT.notes", "elsewhere.bin"}));
    EXPECT_EQ(readBytes("elsewhere.bin"), (std::vector<uint8_t>{1, 2, 3}));
}

#ifdef _WIN32
// On Windows a file the player may not write is one with the read-only attribute (the POSIX
// case, where permission bits bind a player, is in zovi_file_posix_test.cpp).
TEST_F(ZoviFileTest, ReadOnlyFileIsNeverReplaced) {
    const std::vector<uint8_t> old = patternedRecord(2);
    writeBytes(kZoviFileName, old);
    const fs::perms writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    fs::permissions(kZoviFileName, writable, fs::perm_options::remove);
    testing::internal::CaptureStderr();
    ZoviFile record;
    std::memset(&record, 0x33, sizeof record);
    writeZoviFile(&record);
    gameSpeed = 4;
    saveSpeed();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(readBytes(kZoviFileName), old);
    EXPECT_EQ(fs::status(kZoviFileName).permissions() & writable, fs::perms::none);
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
    const std::string path = platformSavePath(kZoviFileName);
    EXPECT_EQ(said, "hoofstorm: the high-score table was not saved: " + path + " is read-only\n"
                    "hoofstorm: the speed setting was not saved: " + path + " is read-only\n");
    fs::permissions(kZoviFileName, writable, fs::perm_options::add);
}

// Where no lock file can be made beside the save (here something else has its name), the lock
// is on ZOVI.DAT itself, which Windows cannot replace while it is open: the record is written
// into it in place, whole, under that lock.
TEST_F(ZoviFileTest, WithoutALockFileTheRecordIsWrittenInPlace) {
    writeBytes(kZoviFileName, std::vector<uint8_t>(400, 0x55));
    fs::create_directory(std::string(kZoviFileName) + ".lock");
    const std::vector<uint8_t> bytes = patternedRecord(3);
    ZoviFile record = recordOf(bytes);
    testing::internal::CaptureStderr();
    writeZoviFile(&record);
    gameSpeed = 1;
    saveSpeed();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    std::vector<uint8_t> expected = bytes;
    expected[0] = 1;
    EXPECT_EQ(readBytes(kZoviFileName), expected);
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
    EXPECT_TRUE(fs::is_directory(std::string(kZoviFileName) + ".lock")) << "left as it was";
}
#endif

}  // namespace
