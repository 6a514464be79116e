// Kept runs against what only a POSIX host lets a test do: copies of the game started at one
// moment (processes forked), a name already held by a link, a disk that fills up (a limit on
// the size of the process's files).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/host/local_time.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "platform/replay/kept_replays.h"
#include "platform/replay/replay.h"
#include "platform/replay/replay_file.h"
#include "support/machine.h"

namespace {

namespace fs = std::filesystem;

GameRunSummary heldSummary;
GameRunSummary heldSummaryNow() { return heldSummary; }

class KeptRunsOnAPosixHost : public ::testing::Test {
protected:
    fs::path folder;
    void SetUp() override {
        resetMachine();
        folder = enterScratchDirectory();
    }
    void TearDown() override { replayReset(); }

    // A run of a few ticks that reaches `score`, kept by keepThisRun.
    void keepRun(uint32_t score, bool placed, size_t newest) {
        heldSummary = GameRunSummary{score, 4, 3, placed};
        keepThisRun("kept_replays_test", newest, heldSummaryNow);
        ASSERT_TRUE(replayRecording());
        for (int i = 0; i < 5; ++i) {
            uint32_t tick = platformTickCount();
            while (platformTickCount() == tick) platformIdle();
        }
        replayGameReturned(0);
    }

    std::string indexText() {
        std::ifstream in(folder / "replays" / "index.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(KeptRunsOnAPosixHost, CopiesStartedInOneSecondEachKeepAFileOfTheirOwn) {
    // Four copies of the game at once: each its own file, all whole, all in the index.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> copies;
    for (int copy = 0; copy < 4; ++copy) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            char start;
            close(go[1]);
            if (read(go[0], &start, 1) != 0) _exit(3);  // all go when the pipe closes
            keepRun(100 + static_cast<uint32_t>(copy), false, 50);
            _exit(::testing::Test::HasFailure() ? 1 : 0);
        }
        copies.push_back(pid);
    }
    close(go[0]);
    close(go[1]);
    for (pid_t pid : copies) {
        int status = -1;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::vector<KeptRun> runs = keptRuns();
    ASSERT_EQ(runs.size(), 4u) << indexText();
    std::vector<std::string> files;
    for (const KeptRun& run : runs) {
        files.push_back(run.file);
        std::ifstream in(folder / "replays" / run.file, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        Replay replay;
        std::string error;
        EXPECT_EQ(parseReplay(bytes.data(), bytes.size(), replay, error), ReplayRefusal::none)
            << run.file << ": " << error;
        EXPECT_FALSE(replay.cut) << run.file;
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(std::unique(files.begin(), files.end()), files.end());
}

TEST_F(KeptRunsOnAPosixHost, ANameAnotherCopyHoldsIsNeverOpened) {
    // Whatever bears the run's name already (here a link to a file not yet made, as another
    // copy's half-made run might be) is left as it is: the run takes the next name.
    fs::create_directories("replays");
    std::tm now = hostLocalTimeNow();
    for (int second = 0; second < 3; ++second) {
        std::tm local = now;
        local.tm_sec += second;
        std::mktime(&local);
        char stamp[64];
        std::strftime(stamp, sizeof stamp, "replays/hoofstorm-%Y-%m-%d-%H%M%S.hfr", &local);
        fs::create_symlink(folder / ("elsewhere-" + std::to_string(second)), stamp);
    }
    keepRun(5, false, 50);
    EXPECT_NE(fs::path(thisRunsReplay()).filename().string().find("-2.hfr"), std::string::npos)
        << thisRunsReplay();
    for (int second = 0; second < 3; ++second)
        EXPECT_FALSE(fs::exists(folder / ("elsewhere-" + std::to_string(second))));
}

// The game's files limited to `bytes`, as on a disk that fills up; a write beyond fails.
struct FullDisk {
    rlimit before{};
    explicit FullDisk(rlim_t bytes) {
        signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &before);
        rlimit limit = before;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &before);
        signal(SIGXFSZ, SIG_DFL);
    }
};

TEST_F(KeptRunsOnAPosixHost, AFullDiskLeavesNothingBroken) {
    // A save file makes the header longer than the room left, but the message has room.
    std::ofstream("ZOVI.DAT", std::ios::binary) << std::string(266, '\x02');
    {
        // Not even the header fits: no file, no line.
        FullDisk full(250);
        testing::internal::CaptureStderr();
        keepThisRun("kept_replays_test", 50, heldSummaryNow);
        EXPECT_FALSE(replayRecording());
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("cannot write the recording"), std::string::npos) << said;
    }
    EXPECT_TRUE(keptRuns().empty()) << indexText();
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(folder / "replays"))
        if (entry.path().extension() == ".hfr") ++files;
    EXPECT_EQ(files, 0u);

    // The disk fills during the run: what was written whole stays, a run cut off there, listed.
    heldSummary = GameRunSummary{70, 1, 2, false};
    keepThisRun("kept_replays_test", 50, heldSummaryNow);
    ASSERT_TRUE(replayRecording());
    std::string path = thisRunsReplay();
    uint64_t headerAndStart = fs::file_size(path);
    {
        FullDisk full(headerAndStart + 40);
        testing::internal::CaptureStderr();
        headlessSetDriver([](uint64_t now) {
            pcSetMouse(static_cast<int>(pcTickCount() * 37 % 640), 100, 0);
            return pcNextTickNanos(now);
        });
        for (int i = 0; i < 400 && replayRecording(); ++i) {
            int16_t x, y, b;
            platformMouseRead(&x, &y, &b);
            uint32_t tick = platformTickCount();
            while (platformTickCount() == tick) platformIdle();
        }
        EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot write the recording"),
                  std::string::npos);
    }
    EXPECT_FALSE(replayRecording());
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    Replay replay;
    std::string error;
    ASSERT_EQ(parseReplay(bytes.data(), bytes.size(), replay, error), ReplayRefusal::none) << error;
    EXPECT_TRUE(replay.cut);
    std::vector<KeptRun> runs = keptRuns();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].file, fs::path(path).filename());
}

}  // namespace
