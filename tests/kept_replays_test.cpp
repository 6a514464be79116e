// The runs a host keeps by itself: the index's lines, which runs go when there are too many,
// last and best, and a whole kept run on the headless machine: recorded into the replays
// folder, put in the index when it ends, and pruned; or, as the browser page keeps it,
// recorded elsewhere, its file in the folder made at the start as a change to the saves,
// brought up to the recording by the host as it goes, and written whole at the end.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/host/player_notices.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "platform/replay/kept_replays.h"
#include "platform/replay/replay.h"
#include "platform/replay/replay_file.h"
#include "support/machine.h"

namespace {

namespace fs = std::filesystem;

// The plain tests hand made-up runs and index lines straight to the reading, pruning, picking and
// listing functions, while the fixture's tests record real short runs in a scratch directory and
// look at what is left on disk. A real run gets its score and placing from summaryNow, which
// keepRun fills before it starts the recording and ends it again. The tests that record elsewhere
// also share storageSteps and anotherRunArrives, so elsewhere() has to be called before keepRun to
// reset both. In the made-up lists, position is age: the oldest run comes first.
KeptRun keptRun(const std::string& file, uint32_t score, bool placed = false) {
    // Each run made here has the same date, so only its place in the list can tell which is newer.
    return KeptRun{"2026-12-26 00:37:05", score, 5, 4, 192, placed, file};
}

// Comparing names alone checks in one step which runs are there and in what order.
std::vector<std::string> filesOf(const std::vector<KeptRun>& runs) {
    std::vector<std::string> files;
    for (const KeptRun& kept : runs) files.push_back(kept.file);
    return files;
}

TEST(KeptRunIndex, ALineReadsBackAsWritten) {
    // The values sit at the edges: 4294967295 is the largest 32-bit score, 86399 seconds is one
    // short of a day, and the file name has a space, which must survive because tabs separate the
    // fields.
    KeptRun written{"2026-01-02 03:04:05", 4294967295u, 21, 3, 86399, true, "a b.hfr"};
    std::string line = keptRunLine(written);
    EXPECT_EQ(line, "2026-01-02 03:04:05\t4294967295\t21\t3\t86399\t1\ta b.hfr\n");
    // The written line ends in a newline, but the reader takes a line without one.
    line.pop_back();
    KeptRun read;
    ASSERT_TRUE(readKeptRunLine(line, read));
    // Writing the read run again compares all seven fields at once, with no need for an equality
    // operator on KeptRun.
    EXPECT_EQ(keptRunLine(read), keptRunLine(written));
}

TEST(KeptRunIndex, LinesThatAreNoRunArePassedOver) {
    // After the first two entries, each line spoils one thing in an otherwise good line. The last
    // three have seven well-formed fields and must fail on the file name alone.
    const char* bad[] = {
        "",
        "# a comment",
        "2026-01-02 03:04:05\t10\t5\t4\t60\t0",                 // no file
        "2026-01-02 03:04:05\t10\t5\t4\t60\t0\tf.hfr\textra",   // a field too many
        "2026-01-02\t10\t5\t4\t60\t0\tf.hfr",                   // no time
        "2026-01-02 03:04:05\t-10\t5\t4\t60\t0\tf.hfr",         // a sign
        "2026-01-02 03:04:05\t4294967296\t5\t4\t60\t0\tf.hfr",  // beyond 32 bits
        "2026-01-02 03:04:05\t10\t5\t4\t60\t2\tf.hfr",          // placed neither 0 nor 1
        "2026-01-02 03:04:05\t10\t5\t4\t60\t0\t../ZOVI.DAT",    // outside the folder
        "2026-01-02 03:04:05\t10\t5\t4\t60\t0\t/etc/passwd",
        "2026-01-02 03:04:05\t10\t5\t4\t60\t0\t.index.lock",
    };
    for (const char* line : bad) {
        KeptRun read;
        EXPECT_FALSE(readKeptRunLine(line, read)) << line;
    }
    std::string text = keptRunIndexText({keptRun("a.hfr", 1), keptRun("b.hfr", 2)});
    // The bad line lands right after the first newline, between the two runs, so the reader has to
    // go on past it and not stop there.
    text.insert(text.find('\n') + 1, "nonsense\n");
    EXPECT_EQ(filesOf(readKeptRunIndex(text)), (std::vector<std::string>{"a.hfr", "b.hfr"}));
}

TEST(KeptRunIndex, PruningKeepsTheNewestAndEveryPlacedRun) {
    std::vector<KeptRun> runs = {keptRun("1", 10, true), keptRun("2", 20), keptRun("3", 30, true),
                                 keptRun("4", 40), keptRun("5", 50), keptRun("6", 60)};
    std::vector<KeptRun> removed;
    // With a limit of 2 the newest two, 5 and 6, stay. 1 and 3 are older but placed, so they stay
    // as well, and only 2 and 4 are handed back as removed.
    pruneKeptRuns(runs, 2, removed);
    EXPECT_EQ(filesOf(runs), (std::vector<std::string>{"1", "3", "5", "6"}));
    EXPECT_EQ(filesOf(removed), (std::vector<std::string>{"2", "4"}));
    // Emptied so that the last check speaks for the second call alone, where the limit of 50 is
    // far above the four runs left.
    removed.clear();
    pruneKeptRuns(runs, 50, removed);
    EXPECT_EQ(runs.size(), 4u);
    EXPECT_TRUE(removed.empty());
}

TEST(KeptRunIndex, LastIsTheNewestAndBestTheHighestScoreNewestOfEquals) {
    std::vector<KeptRun> runs = {keptRun("old", 500), keptRun("top", 900), keptRun("again", 900),
                                 keptRun("new", 100)};
    EXPECT_EQ(pickKeptRun(runs, "last")->file, "new");
    // "top" and "again" tie at 900, and the later one in the list wins.
    EXPECT_EQ(pickKeptRun(runs, "best")->file, "again");
    // A word it doesn't know and an empty list both give a null pointer, so the result must be
    // checked before it is used.
    EXPECT_EQ(pickKeptRun(runs, "first"), nullptr);
    EXPECT_EQ(pickKeptRun({}, "last"), nullptr);
}

// The path as the player's host writes it ("\\" between folder and file on Windows).
TEST(KeptRunIndex, TheListLineShowsDateScoreLevelSpeedLengthAndFile) {
#ifdef _WIN32
    const std::string separator = "\\";
#else
    const std::string separator = "/";
#endif
    // Level 21 is listed as "won" in place of a number, and 3725 seconds is 1 hour, 2 minutes and
    // 5 seconds, shown as 1:02:05.
    KeptRun won{"2026-12-26 00:37:05", 12345, 21, 4, 3725, false, "x.hfr"};
    EXPECT_EQ(keptRunListLine(won, "/save/replays"),
              "2026-12-26 00:37:05  score    12345  level won  speed 4   1:02:05  "
              "/save/replays" + separator + "x.hfr");
    // Below an hour the hours are left out and the space is padded, so 75 seconds shows as 1:15
    // and the columns still line up.
    KeptRun early{"2026-12-26 00:40:00", 0, 3, 1, 75, false, "y.hfr"};
    EXPECT_EQ(keptRunListLine(early, "replays"),
              "2026-12-26 00:40:00  score        0  level 3    speed 1      1:15  replays" +
                  separator + "y.hfr");
}

// ---- whole runs on the headless machine ----

GameRunSummary summaryNow;
// keepThisRun is given this function and not the values themselves, so a test's chosen result has
// to travel through the global.
GameRunSummary reportSummary() { return summaryNow; }

class KeptRunsOnTheMachine : public ::testing::Test {
protected:
    fs::path folder;
    void SetUp() override {
        resetMachine();
        // The tests reach the same files both through this path and by names relative to the
        // current directory, such as "replays".
        folder = enterScratchDirectory();
    }
    void TearDown() override { replayReset(); }

    // A run of a few ticks that reaches `score`, kept by keepThisRun.
    void keepRun(uint32_t score, bool placed, size_t newest,
                 const KeptRunStorage* storage = nullptr) {
        // Set before the recording starts, so the report is right whenever it is asked for. Level
        // 4 and speed 3 are fixed here, and the first fixture test expects them back from the
        // index.
        summaryNow = GameRunSummary{score, 4, 3, placed};
        keepThisRun("kept_replays_test", newest, reportSummary, storage);
        // A failed ASSERT returns from this helper only; the test that called it carries on.
        ASSERT_TRUE(replayRecording());
        // Each pass idles until the tick count has changed, so the recording spans several ticks
        // and isn't empty.
        for (int i = 0; i < 5; ++i) {
            uint32_t tick = platformTickCount();
            while (platformTickCount() == tick) platformIdle();
        }
        // Read before the run ends, because ending it can move the file, and thisRunsReplay() then
        // names the new place.
        recordedAt = thisRunsReplay();
        // The 0 given here is the end status that the tests look for in the parsed replay.
        replayGameReturned(0);
    }
    std::string recordedAt;

    std::string indexText() {
        std::ifstream in(folder / "replays" / "index.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(KeptRunsOnTheMachine, AnEndedRunIsInTheIndexAndItsFilePlays) {
    keepRun(777, false, 50);
    std::vector<KeptRun> runs = keptRuns();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].score, 777u);
    EXPECT_EQ(runs[0].level, 4);
    EXPECT_EQ(runs[0].speed, 3);
    EXPECT_FALSE(runs[0].placedInTable);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the name begins with the prefix.
    EXPECT_EQ(runs[0].file.rfind("hoofstorm-", 0), 0u) << runs[0].file;
    std::string path;
    std::string error;
    ASSERT_TRUE(findKeptReplay("last", path, error)) << error;
    // Compared as paths, so the kind of separator in the string doesn't matter on Windows.
    EXPECT_EQ(fs::path(path), fs::path("replays") / runs[0].file);
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    Replay replay;
    ASSERT_EQ(parseReplay(bytes.data(), bytes.size(), replay, error), ReplayRefusal::none)
        << error;
    EXPECT_EQ(replay.endStatus, 0);
}

TEST_F(KeptRunsOnTheMachine, RunsBeyondTheNewestGoUnlessPlacedInTheTable) {
    keepRun(1, true, 3);   // placed: stays
    keepRun(2, false, 3);  // goes when the fifth run ends
    keepRun(3, false, 3);
    keepRun(4, false, 3);
    std::vector<KeptRun> before = keptRuns();
    ASSERT_EQ(before.size(), 4u);
    std::string second = before[1].file;
    EXPECT_NE(before[0].file, second);  // two runs in one second get names of their own
    // A picture a host keeps beside a run goes with it.
    std::ofstream(folder / "replays" / keptRunPictureName(second)) << "a picture";
    std::ofstream(folder / "replays" / keptRunPictureName(before[2].file)) << "a picture";
    keepRun(5, false, 3);
    std::vector<KeptRun> runs = keptRuns();
    std::vector<uint32_t> scores;
    for (const KeptRun& kept : runs) scores.push_back(kept.score);
    EXPECT_EQ(scores, (std::vector<uint32_t>{1, 3, 4, 5}));
    EXPECT_FALSE(fs::exists(folder / "replays" / second));
    EXPECT_FALSE(fs::exists(folder / "replays" / keptRunPictureName(second)));
    EXPECT_TRUE(fs::exists(folder / "replays" / keptRunPictureName(before[2].file)));
    for (const KeptRun& kept : runs) EXPECT_TRUE(fs::exists(folder / "replays" / kept.file));
    std::string path, error;
    ASSERT_TRUE(findKeptReplay("best", path, error));
    EXPECT_EQ(fs::path(path).filename(), runs.back().file);
}

TEST_F(KeptRunsOnTheMachine, ARunIsListedFromItsStartAndKeptUpBetweenLevels) {
    summaryNow = GameRunSummary{0, 0, 2, false};
    keepThisRun("kept_replays_test", 50, reportSummary);
    ASSERT_TRUE(replayRecording());
    std::vector<KeptRun> runs = keptRuns();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(fs::path(thisRunsReplay()).filename(), runs[0].file);
    EXPECT_EQ(runs[0].score, 0u);
    // In a level the list is not touched; between levels it follows the run.
    auto playFor = [](uint32_t ticks) {
        uint32_t end = platformTickCount() + ticks;
        while (static_cast<int32_t>(platformTickCount() - end) < 0) platformIdle();
    };
    platformSetPlayInProgress(true);
    summaryNow = GameRunSummary{300, 2, 2, false};
    playFor(70);  // past the first flush, two seconds at the BIOS's 18.2 ticks a second
    EXPECT_EQ(keptRuns()[0].score, 0u);
    platformSetPlayInProgress(false);
    playFor(40);
    EXPECT_EQ(keptRuns()[0].score, 300u);
    EXPECT_EQ(keptRuns()[0].level, 2);
    summaryNow.bestScore = 900;
    replayGameReturned(0);
    EXPECT_EQ(keptRuns()[0].score, 900u);
}

TEST_F(KeptRunsOnTheMachine, ARunWhoseFileWasRemovedLeavesTheIndex) {
    // Placed in the table, so pruning can't be what drops it; only the missing file can.
    keepRun(10, true, 50);
    fs::remove(folder / "replays" / keptRuns()[0].file);
    keepRun(20, false, 50);
    ASSERT_EQ(keptRuns().size(), 1u);
    EXPECT_EQ(keptRuns()[0].score, 20u);
}

// ---- recorded elsewhere, as the page does: its save folder is replaced by the browser's copy
// whenever a save is read ----

std::vector<std::string> storageSteps;
// Whether the browser's copy brings in, at `begin`, another tab's runs under the names this run
// would be given (this second's and the next's).
bool anotherRunArrives = false;
const char* kAnotherRun = "another tab's run";
std::vector<fs::path> othersRuns;

void storageBegins() {
    storageSteps.push_back("begin");
    if (!anotherRunArrives || !othersRuns.empty()) return;
    fs::create_directories("replays");
    for (std::time_t when = std::time(nullptr); othersRuns.size() < 2; ++when) {
        char name[64];
        std::strftime(name, sizeof name, "hoofstorm-%Y-%m-%d-%H%M%S.hfr", std::localtime(&when));
        othersRuns.push_back(fs::path("replays") / name);
        std::ofstream(othersRuns.back()) << kAnotherRun;
    }
}
void storageEnds(bool written) { storageSteps.push_back(written ? "end written" : "end"); }

// The host's copies, as the page makes them in the background.
struct CopyAsked {
    std::string recording, kept, line;
};
std::vector<CopyAsked> copiesAsked;
void copyAsked(const std::string& recording, const std::string& kept, const std::string& line) {
    copiesAsked.push_back({recording, kept, line});
}
void closingTold() { storageSteps.push_back("closing"); }

KeptRunStorage elsewhere(bool runArrives) {
    storageSteps.clear();
    copiesAsked.clear();
    othersRuns.clear();
    anotherRunArrives = runArrives;
    KeptRunStorage storage;
    storage.recordingFolder = "recording";
    storage.hooks.begin = storageBegins;
    storage.hooks.end = storageEnds;
    storage.keepCopy = copyAsked;
    storage.closing = closingTold;
    return storage;
}

// Binary mode keeps the bytes as they are on Windows too. A file that can't be opened gives an
// empty string.
std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

ReplayRefusal parsedFile(const fs::path& path, Replay& replay) {
    std::string bytes = fileText(path);
    std::string error;
    return parseReplay(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), replay, error);
}

TEST_F(KeptRunsOnTheMachine, ARunRecordedElsewhereIsKeptFromItsStartAndWholeAtItsEnd) {
    KeptRunStorage storage = elsewhere(true);
    summaryNow = GameRunSummary{400, 2, 3, false};
    keepThisRun("kept_replays_test", 50, reportSummary, &storage);
    ASSERT_TRUE(replayRecording());
    EXPECT_EQ(storageSteps, (std::vector<std::string>{"begin", "end written"}));
    fs::path recording = thisRunsReplay();
    EXPECT_EQ(recording.parent_path(), fs::path("recording"));

    // Listed from its start, under a name of its own, its file a run cut off before its first
    // answer; the other tab's runs left as they are.
    fs::path kept = thisRunsKeptFile();
    std::vector<KeptRun> runs = keptRuns();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(fs::path("replays") / runs[0].file, kept);
    for (const fs::path& other : othersRuns) {
        EXPECT_NE(other, kept);
        EXPECT_EQ(fileText(other), kAnotherRun);
    }
    Replay replay;
    EXPECT_EQ(parsedFile(kept, replay), ReplayRefusal::none);
    EXPECT_TRUE(replay.cut);

    // After each flush the host is asked to bring the kept file up to the recording, with the
    // run's line as it stands; nothing else is changed meanwhile.
    uint32_t end = platformTickCount() + 60;  // past the first flush, at 18.2 ticks a second
    while (static_cast<int32_t>(platformTickCount() - end) < 0) platformIdle();
    ASSERT_FALSE(copiesAsked.empty());
    EXPECT_EQ(fs::path(copiesAsked.back().recording), recording);
    EXPECT_EQ(fs::path(copiesAsked.back().kept), kept);
    KeptRun line;
    std::string text = copiesAsked.back().line;
    ASSERT_FALSE(text.empty());
    text.pop_back();
    ASSERT_TRUE(readKeptRunLine(text, line)) << text;
    EXPECT_EQ(line.file, runs[0].file);
    EXPECT_EQ(line.score, 400u);
    EXPECT_EQ(storageSteps.size(), 2u);

    // At its end: no copy of an earlier moment from then on, and the file written whole.
    size_t asked = copiesAsked.size();
    replayGameReturned(0);
    EXPECT_EQ(storageSteps,
              (std::vector<std::string>{"begin", "end written", "closing", "begin", "end written"}));
    EXPECT_EQ(copiesAsked.size(), asked);
    EXPECT_EQ(fs::path(thisRunsReplay()), kept);
    EXPECT_TRUE(fs::is_empty("recording"));
    ASSERT_EQ(parsedFile(kept, replay), ReplayRefusal::none);
    EXPECT_FALSE(replay.cut);
    EXPECT_EQ(replay.endStatus, 0);
    ASSERT_EQ(keptRuns().size(), 1u);
    EXPECT_EQ(keptRuns()[0].score, 400u);
}

// The page's storage keeps its tabs apart by itself: the index's lock file would only be stored
// in the browser with the saves, and one an older page left there goes.
TEST_F(KeptRunsOnTheMachine, NoLockFileIsLeftWhereTheStorageKeepsCopiesApart) {
    keepRun(300, false, 50);
    EXPECT_TRUE(fs::exists(folder / "replays" / ".index.lock"));  // on the desktop's disk
    KeptRunStorage storage = elsewhere(false);
    keepRun(400, false, 50, &storage);
    EXPECT_FALSE(fs::exists(folder / "replays" / ".index.lock"));
    keepRun(500, false, 50, &storage);
    EXPECT_FALSE(fs::exists(folder / "replays" / ".index.lock"));
    EXPECT_EQ(keptRuns().size(), 3u);
}

// A replays folder that cannot take the run: it is recorded all the same, said not kept at its
// end, and left where it was recorded (the page offers it for download from there).
TEST_F(KeptRunsOnTheMachine, ARunTheFolderCannotTakeStaysWhereItWasRecorded) {
    std::ofstream("replays") << "a file where the folder would be";
    KeptRunStorage storage = elsewhere(false);
    testing::internal::CaptureStderr();
    keepRun(500, false, 50, &storage);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("this run is not kept"), std::string::npos) << said;
    EXPECT_EQ(storageSteps, (std::vector<std::string>{"begin", "end", "closing", "begin", "end"}));
    EXPECT_TRUE(copiesAsked.empty());
    EXPECT_EQ(thisRunsKeptFile(), "");
    EXPECT_EQ(thisRunsReplay(), recordedAt);
    EXPECT_TRUE(fs::is_regular_file(thisRunsReplay()));
}

#ifndef _WIN32
// Things that only bear the names of the replays folder, its index or its lock: the run ends
// at once (nothing waits on a FIFO), the player is told what is there, and it is left as it is.
TEST_F(KeptRunsOnTheMachine, NamesThatAreNoFileAreToldAndNeverWaitedOn) {
    struct Case {
        const char* what;
        void (*make)();
        const char* says;  // "" when the run is kept and listed as usual
    };
    const Case cases[] = {
        {"the index a FIFO",
         [] {
             fs::create_directory("replays");
             mkfifo("replays/index.txt", 0600);
         },
         "but not listed: the list of kept replays 'replays/index.txt' is a FIFO, not a file"},
        {"the index a folder", [] { fs::create_directories("replays/index.txt"); },
         "but not listed: the list of kept replays 'replays/index.txt' is a folder, not a file"},
        {"the index past any list of runs",
         [] {
             fs::create_directory("replays");
             std::ofstream("replays/index.txt") << std::string((4u << 20) + 1, 'x');
         },
         "but not listed: the list of kept replays 'replays/index.txt' is larger than 4 MiB, "
         "more than it can be"},
        {"the lock a FIFO",
         [] {
             fs::create_directory("replays");
             mkfifo("replays/.index.lock", 0600);
         },
         ""},
        {"the folder a FIFO", [] { mkfifo("replays", 0600); },
         "cannot make the replays folder 'replays': 'replays' is a FIFO, not a folder; this "
         "run is not kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all("replays");
        c.make();
        auto before = fs::status("replays/index.txt").type();
        auto sizeBefore =
            fs::is_regular_file("replays/index.txt") ? fs::file_size("replays/index.txt") : 0;
        testing::internal::CaptureStderr();
        summaryNow = GameRunSummary{30, 4, 3, false};
        keepThisRun("kept_replays_test", 50, reportSummary);
        for (int i = 0; i < 5; ++i) {
            uint32_t tick = platformTickCount();
            while (platformTickCount() == tick) platformIdle();
        }
        replayGameReturned(0);
        std::string said = testing::internal::GetCapturedStderr();
        std::vector<KeptRun> runs;
        std::string problem;
        bool listed = keptRuns(runs, problem);
        if (*c.says == '\0') {
            EXPECT_EQ(said, "");
            EXPECT_FALSE(hostPlayerNoticeWaiting());
            EXPECT_TRUE(listed) << problem;
            EXPECT_EQ(runs.size(), 1u);
            continue;
        }
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        // The player is shown it too, in a few words.
        PlayerNotice notice;
        ASSERT_TRUE(hostTakePlayerNotice(notice));
        EXPECT_EQ(notice.words, c.says[0] == 'b' ? "This run is kept but not listed"
                                                 : "This run is not kept");
        EXPECT_EQ(notice.line + "\n", said);
        EXPECT_FALSE(listed);
        EXPECT_EQ(fs::status("replays/index.txt").type(), before) << "left as it was";
        if (sizeBefore != 0) {
            EXPECT_EQ(fs::file_size("replays/index.txt"), sizeBefore);
        }
        // --replay last and --list-replays say the same, and wait on nothing either.
        std::string path, error;
        EXPECT_FALSE(findKeptReplay("last", path, error));
        if (c.says[0] == 'b') {
            EXPECT_NE(said.find(error), std::string::npos) << error;
        }
    }
}
#endif

TEST_F(KeptRunsOnTheMachine, NoKeptRunIsSaidPlainly) {
    std::string path, error;
    // The scratch directory has no kept runs yet. The search returns false and puts the reason in
    // error.
    EXPECT_FALSE(findKeptReplay("last", path, error));
    EXPECT_NE(error.find("no kept replay"), std::string::npos) << error;
}

}  // namespace
