// Recording and playback at the machine's boundary, on a small stand-in for the game that
// asks every kind of question the game asks: the answers of a recorded run come back in the
// same order at the recorded pace, and every way a playback can part from its recording
// stops it with a word.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/host/player_notices.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "platform/replay/replay.h"
#include "support/machine.h"
#include "support/nanoseconds.h"
#include "support/runner_process.h"

namespace {

namespace fs = std::filesystem;


// What a frame loop of the game asks, a few dozen frames long, and a key to end with. A game
// changed at frame `changedAt` asks for the mouse first there.
std::vector<uint32_t> standInGame(int frames, int changedAt = -1) {
    std::vector<uint32_t> seen;
    seen.push_back(platformTimeOfDaySeconds());
    for (int frame = 0; frame < frames; ++frame) {
        if (frame == changedAt) {
            int16_t x, y, buttons;
            platformMouseRead(&x, &y, &buttons);
        }
        bool key = platformKeyWaiting();
        seen.push_back(key);
        if (key) seen.push_back(platformReadKey());
        int16_t x, y, buttons;
        platformMouseRead(&x, &y, &buttons);
        seen.push_back(packMouse(x, y, buttons));
        if (frame % 10 == 0) {  // a fade step
            while (platformInRetrace()) platformIdle();
            while (!platformInRetrace()) platformIdle();
            seen.push_back(0xFADE);
        }
        if (frame == 20) platformDelay(200);
        uint32_t start = platformTickCount();
        seen.push_back(start);
        while (platformTickCount() == start) platformIdle();
    }
    seen.push_back(platformReadKey());
    return seen;
}

// The player: the mouse moves every tick, keys now and then, one at the end.
uint64_t player(uint64_t now) {
    uint32_t tick = pcTickCount();
    pcSetMouse(static_cast<int>(tick * 37 % 640), static_cast<int>(tick * 11 % 200),
               static_cast<int>(tick / 3 % 4));
    if (tick % 7 == 3 && !pcKeyWaiting()) pcPushKey(static_cast<uint8_t>('a' + tick % 26));
    if (tick >= 60 && !pcKeyWaiting()) pcPushKey(13);
    return pcNextTickNanos(now);
}

class Replays : public ::testing::Test {
protected:
    void SetUp() override {
        folder = enterScratchDirectory();
        writeFile("images.dat", "the pictures");
        reset();
    }
    void TearDown() override { headlessReset(); }

    static void reset() {
        resetMachine();
        platformSetTimerDivisor(19886);  // speed 3
        headlessSetTimeOfDay(1234567);
    }
    static void writeFile(const fs::path& path, const std::string& bytes) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }

    // Records the stand-in game with the player into recorded.hfr; its answers.
    std::vector<uint32_t> record(int frames = 50) {
        replayStartRecording("recorded.hfr", "test");
        EXPECT_TRUE(replayRecording());
        headlessSetDriver(player);
        std::vector<uint32_t> seen = standInGame(frames);
        recordedEnd = headlessNowNanos();
        EXPECT_EQ(replayGameReturned(0), 0);
        reset();
        return seen;
    }

    bool startPlayback(bool force = false) {
        return replayLoad("recorded.hfr", "test") && replayStartPlayback(force);
    }

    // Runs `body` until it ends the program; its status (or -1 when it returns).
    template <typename Body>
    static int exitStatusOf(Body body) {
        try {
            body();
        } catch (const ProgramExit& exit) {
            return exit.status;
        }
        return -1;
    }

    std::string folder;
    uint64_t recordedEnd = 0;
};

TEST_F(Replays, PlaybackGivesTheRecordedAnswersAtTheRecordedPace) {
    std::vector<uint32_t> recorded = record();
    ASSERT_TRUE(startPlayback());
    // Nobody plays now, and other input is not the game's: the answers are the recording's.
    pcSetMouse(5, 5, 3);
    pcPushKey('z');
    std::vector<uint32_t> played = standInGame(50);
    EXPECT_EQ(played, recorded);
    EXPECT_EQ(pcTickCount(), played[played.size() - 2] + 1);  // the clock kept step
    EXPECT_NEAR(static_cast<double>(headlessNowNanos()), static_cast<double>(recordedEnd),
                20.0 * kMilli);
    EXPECT_EQ(replayGameReturned(0), 0);
}

TEST_F(Replays, TheTimeOfDayComesFromTheRecording) {
    record(2);
    headlessSetTimeOfDay(99);
    ASSERT_TRUE(startPlayback());
    EXPECT_EQ(platformTimeOfDaySeconds(), 1234567u);
}

TEST_F(Replays, AnotherQuestionStopsThePlaybackNamingTheTick) {
    record(30);
    ASSERT_TRUE(startPlayback());
    testing::internal::CaptureStderr();
    int status = exitStatusOf([] { standInGame(30, 12); });
    std::string message = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 3);
    EXPECT_EQ(message, "test: replay: at tick " + std::to_string(pcTickCount()) +
                           " the game asked for the mouse, but the recording's next answer "
                           "is for the key status\n");
    EXPECT_GE(pcTickCount(), 12u);
}

TEST_F(Replays, TheRecordedEndEndsThePlaybackWithItsStatus) {
    // The run was ended from outside in the middle of a wait (the window closed, the time
    // limit): the playback ends there too, with the same status.
    replayStartRecording("recorded.hfr", "test");
    platformTimeOfDaySeconds();
    platformKeyWaiting();
    headlessSetExitHandler(nullptr);
    replayProgramExits(124);
    reset();
    ASSERT_TRUE(startPlayback());
    int status = exitStatusOf([] {
        platformTimeOfDaySeconds();
        platformKeyWaiting();
        platformTickCount();
    });
    EXPECT_EQ(status, 124);
}

TEST_F(Replays, AGameThatEndsTooSoonOrOtherwiseIsReported) {
    record(10);
    ASSERT_TRUE(startPlayback());
    platformTimeOfDaySeconds();
    testing::internal::CaptureStderr();
    EXPECT_EQ(replayGameReturned(0), 3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "test: replay: at tick 0 the game ended (status 0), but the recording's next "
              "answer is for the key status\n");

    record(3);
    ASSERT_TRUE(startPlayback());
    standInGame(3);
    testing::internal::CaptureStderr();
    EXPECT_EQ(replayGameReturned(1), 3);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "the game ended with status 1, the recorded run with status 0"),
              std::string::npos);
}

TEST_F(Replays, EscapeStopsThePlaybackOtherKeysDoNothing) {
    record(40);
    ASSERT_TRUE(startPlayback());
    int status = exitStatusOf([] {
        platformTimeOfDaySeconds();
        pcPushKey('q');
        platformKeyWaiting();
        pcPushKey(27);
    });
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(replayPlayingBack());
}

TEST_F(Replays, AnotherImagesDatIsRefusedUnlessForced) {
    record(3);
    writeFile("images.dat", "repainted pictures");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(startPlayback());
    EXPECT_EQ(replayProblem(), ReplayProblem::otherImages);
    std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("test: cannot play 'recorded.hfr': it was recorded with another "
                           "images.dat (one with SHA-256 "),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("--force plays it all the same"), std::string::npos);

    reset();
    ASSERT_TRUE(startPlayback(true));
    EXPECT_EQ(exitStatusOf([] { standInGame(3); }), -1);

    fs::remove("images.dat");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(startPlayback());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("here there is none"),
              std::string::npos);
}

TEST_F(Replays, ThePlaybackKeepsItsZoviDatInAFolderOfItsOwn) {
    writeFile("ZOVI.DAT", "the recorded table");
    record(2);
    writeFile("ZOVI.DAT", "the player's own table");
    ASSERT_TRUE(startPlayback());
    fs::path saves = fs::path(platformSavePath("ZOVI.DAT")).parent_path();
    EXPECT_NE(fs::absolute(saves), fs::absolute(fs::path(folder)));
    EXPECT_EQ(wholeFile(saves / "ZOVI.DAT"), "the recorded table");
    writeFile(platformSavePath("ZOVI.DAT"), "written by the playback");
    EXPECT_EQ(wholeFile("ZOVI.DAT"), "the player's own table");
    headlessReset();  // the machine put back: the playback's folder is gone
    EXPECT_FALSE(fs::exists(saves));

    // Recorded without a ZOVI.DAT: the playback starts without one too.
    reset();
    fs::remove("ZOVI.DAT");
    record(2);
    writeFile("ZOVI.DAT", "the player's own table");
    ASSERT_TRUE(startPlayback());
    EXPECT_FALSE(fs::exists(platformSavePath("ZOVI.DAT")));
}

TEST_F(Replays, WhatIsOnDiskWhileRecordingPlaysBackToWhereItStops) {
    // A copy of the file taken while the run goes on is what a kill leaves: at every moment it
    // is a run cut off at its last flush point (every two seconds of play), never a file that a
    // playback refuses. 300 frames at speed 3 are five seconds.
    std::vector<std::string> copies;
    replayStartRecording("recorded.hfr", "test");
    headlessSetDriver([&](uint64_t now) {
        uint32_t tick = pcTickCount();
        if (tick % 70 == 1 && copies.size() <= tick / 70) {
            copies.push_back("copy-" + std::to_string(copies.size()) + ".hfr");
            fs::copy_file("recorded.hfr", copies.back(), fs::copy_options::overwrite_existing);
        }
        return player(now);
    });
    std::vector<uint32_t> recorded = standInGame(300);
    EXPECT_EQ(replayGameReturned(0), 0);
    ASSERT_GE(copies.size(), 4u);
    uint32_t lastCut = 0;
    for (const std::string& copy : copies) {
        SCOPED_TRACE(copy);
        reset();
        ASSERT_GT(fs::file_size(copy), 0u);
        testing::internal::CaptureStderr();
        ASSERT_TRUE(replayLoad(copy, "test") && replayStartPlayback(false));
        uint32_t cut = replayLastTick();
        EXPECT_TRUE(replayCutOff());
        EXPECT_GE(cut, lastCut);
        lastCut = cut;
        std::vector<uint32_t> played;
        int status = exitStatusOf([&] { played = standInGame(300); });
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 0);
        // Said at the tick where the playback stopped, at the recording's last mark or past it.
        EXPECT_GE(pcTickCount(), cut);
        EXPECT_NE(said.find("test: replay: the run was cut off here, at tick " +
                            std::to_string(pcTickCount()) + ":"),
                  std::string::npos) << said;
    }
    // The last copies reach beyond the first seconds.
    EXPECT_GT(lastCut, 120u);
}

// A run cut off where the game went on without asking anything (a delay, as the start-up
// text's dots make) plays past the recording's last mark to the first question it cannot
// answer, and says that tick, where a watcher's window holds it.
TEST_F(Replays, ARunCutOffInADelayIsSaidAtTheTickItsPlaybackStops) {
    auto game = [](bool keepCopy) {
        for (int frame = 0; frame < 10; ++frame) {
            platformKeyWaiting();
            uint32_t start = platformTickCount();
            while (platformTickCount() == start) platformIdle();
        }
        // Answers unlike the ones before them, so that the flush takes them all (a run of
        // equal answers shares one token, written once the run ends).
        int16_t x, y, buttons;
        platformMouseRead(&x, &y, &buttons);
        platformKeyWaiting();
        platformMouseRead(&x, &y, &buttons);
        if (keepCopy) {
            replayFlushNow();
            fs::copy_file("recorded.hfr", "cut.hfr");
        }
        platformDelay(500);
        platformKeyWaiting();
    };
    replayStartRecording("recorded.hfr", "test");
    headlessSetDriver(player);
    game(true);
    EXPECT_EQ(replayGameReturned(0), 0);
    reset();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(replayLoad("cut.hfr", "test") && replayStartPlayback(false));
    uint32_t lastMark = replayLastTick();
    int status = exitStatusOf([&] { game(false); });
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0);
    EXPECT_GT(pcTickCount(), lastMark + 5) << said;  // the half second's ticks at speed 3
    EXPECT_NE(said.find("test: replay: the run was cut off here, at tick " +
                        std::to_string(pcTickCount()) + ":"),
              std::string::npos) << said;
}

TEST_F(Replays, ARecordingThatCannotBeWrittenLetsTheGameGoOn) {
    headlessSetDriver(player);
    std::vector<uint32_t> unrecorded = standInGame(5);
    reset();
    testing::internal::CaptureStderr();
    replayStartRecording("no-such-folder/r.hfr", "test");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "test: cannot record to 'no-such-folder/r.hfr': No such file or directory; the "
              "game goes on without a recording\n");
    PlayerNotice notice;
    ASSERT_TRUE(hostTakePlayerNotice(notice));
    EXPECT_EQ(notice.words, "This run is not recorded");
    EXPECT_FALSE(replayRecording());
    headlessSetDriver(player);
    EXPECT_EQ(standInGame(5), unrecorded);

    // A device, never written into; a FIFO, never waited on.
    mkfifo("fifo.hfr", 0600);
    for (const char* notAFile : {"/dev/full", "fifo.hfr", "."}) {
        reset();
        testing::internal::CaptureStderr();
        replayStartRecording(notAFile, "test");
        std::string kind = notAFile[0] == '/'   ? "a device"
                           : notAFile[0] == 'f' ? "a FIFO"
                                                : "a folder";
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "test: cannot record to '" + std::string(notAFile) + "': it is " + kind +
                      ", not a file; the game goes on without a recording\n");
        EXPECT_FALSE(replayRecording());
    }

    // A file that stops taking bytes part way (a full disk; here a limit on a file's size).
    reset();
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit small = before;
    small.rlim_cur = 100;
    auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    testing::internal::CaptureStderr();
    replayStartRecording("full.hfr", "test");
    headlessSetDriver(player);
    standInGame(200);
    replayGameReturned(0);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "test: cannot write the recording 'full.hfr': File too large; the game goes on "
              "without it\n");
    EXPECT_FALSE(replayRecording());
}

TEST_F(Replays, DamagedFilesAreRefusedWithAWord) {
    record(5);
    std::string bytes = wholeFile("recorded.hfr");
    writeFile("cut.hfr", bytes.substr(0, bytes.size() - 6));
    writeFile("text.hfr", "just some text\n");
    writeFile("empty.hfr", "");
    writeFile("newer.hfr", bytes.substr(0, 8) + std::string("\x02\x00", 2) + bytes.substr(10));
    // Beyond the size limit (sparse: nothing is written): no replay at all, and a replay's start
    // that goes on and on.
    writeFile("zeros.hfr", "");
    fs::resize_file("zeros.hfr", kReplayFileBytesMax + 1);
    writeFile("huge.hfr", bytes.substr(0, 16));
    fs::resize_file("huge.hfr", kReplayFileBytesMax + 1);
    const struct {
        const char* file;
        const char* message;
        ReplayProblem problem;
    } cases[] = {
        {"cut.hfr", "test: cannot play 'cut.hfr': it ends in the middle of its answers\n",
         ReplayProblem::truncated},
        {"text.hfr", "test: cannot play 'text.hfr': it is not a Hoofstorm replay\n",
         ReplayProblem::foreign},
        {"empty.hfr", "test: cannot play 'empty.hfr': it is not a Hoofstorm replay\n",
         ReplayProblem::foreign},
        {"newer.hfr",
         "test: cannot play 'newer.hfr': it is a replay of format 2; this game reads format 1\n",
         ReplayProblem::newerFormat},
        {"zeros.hfr", "test: cannot play 'zeros.hfr': it is not a Hoofstorm replay\n",
         ReplayProblem::foreign},
        {"huge.hfr", "test: cannot play 'huge.hfr': it is far too large to be a replay\n",
         ReplayProblem::tooLarge},
        {"missing.hfr", "test: cannot read the replay 'missing.hfr': No such file or directory\n",
         ReplayProblem::unreadable},
        {".", "test: cannot read the replay '.': it is a folder, not a file\n",
         ReplayProblem::unreadable},
        {"fifo.hfr", "test: cannot read the replay 'fifo.hfr': it is a FIFO, not a file\n",
         ReplayProblem::unreadable},
    };
    ASSERT_EQ(mkfifo("fifo.hfr", 0600), 0);  // never waited on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(replayLoad(c.file, "test"));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
        EXPECT_EQ(replayProblem(), c.problem);
        EXPECT_FALSE(replayStartPlayback(false));
    }
}

}  // namespace
