// Two copies of the game at one save file at the same moment, played by threads of one
// program (the lock is taken on open files, so two opens in one program wait for each other
// as two programs do): a change waits while another is being made, then builds on the file
// as that one left it, and a reader waits too and never sees half of a change. On every host;
// on Windows this is also where a copy replaces ZOVI.DAT while others wait for it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/machine/platform.h"
#include "shell/zovi_file.h"
#include "support/machine.h"
#include "support/zovi_bytes.h"

namespace {

constexpr size_t kRecordSize = 266;
// Long enough for a copy that did not wait to have read, changed and written the file many
// times over.
constexpr auto kHeld = std::chrono::milliseconds(200);

// The first change: marks its byte, then stays inside the lock until let go.
struct HeldChange {
    std::mutex mutex;
    std::condition_variable changed;
    bool inside = false;
    bool letGo = false;
};

bool markAndHold(void* bytes, bool, void* context) {
    auto* held = static_cast<HeldChange*>(context);
    static_cast<uint8_t*>(bytes)[100] = 0xA1;
    std::unique_lock<std::mutex> lock(held->mutex);
    held->inside = true;
    held->changed.notify_all();
    held->changed.wait(lock, [&] { return held->letGo; });
    return true;
}

bool markSecond(void* bytes, bool fileWasThere, void*) {
    EXPECT_TRUE(fileWasThere);
    static_cast<uint8_t*>(bytes)[200] = 0xB2;
    return true;
}

class SaveLock : public ::testing::Test {
protected:
    void SetUp() override {
        resetMachine();
        enterScratchDirectory();
        writeBytes(kZoviFileName, std::vector<uint8_t>(kRecordSize, 0));
    }
};

TEST_F(SaveLock, AChangeWaitsForTheOneBeingMadeAndBuildsOnIt) {
    HeldChange held;
    std::string firstFailure, secondFailure, readProblem;
    std::vector<uint8_t> first(kRecordSize), second(kRecordSize), read(kRecordSize, 0xEE);
    std::thread holder([&] {
        platformChangeSaveFile(kZoviFileName, first.data(), kRecordSize, markAndHold, &held,
                               firstFailure);
    });
    {
        std::unique_lock<std::mutex> lock(held.mutex);
        held.changed.wait(lock, [&] { return held.inside; });
    }
    std::atomic<bool> secondDone{false}, readDone{false};
    std::thread changer([&] {
        platformChangeSaveFile(kZoviFileName, second.data(), kRecordSize, markSecond, nullptr,
                               secondFailure);
        secondDone = true;
    });
    SaveReadResult readResult = SaveReadResult::kRefused;
    std::thread reader([&] {
        readResult = platformReadSaveFile(kZoviFileName, read.data(), kRecordSize, readProblem);
        readDone = true;
    });
    std::this_thread::sleep_for(kHeld);
    EXPECT_FALSE(secondDone) << "the second change did not wait for the lock";
    EXPECT_FALSE(readDone) << "the reader did not wait for the lock";
    {
        std::lock_guard<std::mutex> lock(held.mutex);
        held.letGo = true;
    }
    held.changed.notify_all();
    holder.join();
    changer.join();
    reader.join();

    EXPECT_EQ(firstFailure, "");
    EXPECT_EQ(secondFailure, "");
    std::vector<uint8_t> expected(kRecordSize, 0);
    expected[100] = 0xA1;
    expected[200] = 0xB2;
    EXPECT_EQ(readBytes(kZoviFileName), expected) << "both changes are in the file";
    EXPECT_EQ(second, expected) << "the second change was made to the file as the first left it";
    ASSERT_EQ(readResult, SaveReadResult::kRead) << readProblem;
    EXPECT_EQ(read[100], 0xA1) << "the reader saw the file before the change it waited for";
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

}  // namespace
