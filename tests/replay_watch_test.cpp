// Watching a replay, with the whole game on the headless machine standing in for the window:
// virtual time is the host's clock and the watcher's hand acts at its moments. The pace of each
// speed, exactly; a pause that stands; every seek (on, back, to a level's start) showing the
// runner's shot of the tick it names; and a run played again many times over that still ends
// as the recorded run did.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/game_state.h"
#include "platform/headless/headless.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "platform/replay/replay.h"
#include "platform/replay/replay_watch.h"
#include "platform/replay/sha256.h"
#include "support/machine.h"
#include "support/nanoseconds.h"
#include "support/png_reading.h"
#include "support/runner_process.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSpeed4Game = fs::path(HOOFSTORM_SOURCE_DIR) / "tests" / "replays" / "bot-speed-4.hfr";

// The hand's way out of a run it has seen enough of.
struct WatcherHasSeenEnough {};

// What the hand saw at one of its moments.
struct WatcherSaw {
    uint64_t wall;
    uint32_t tick;
    uint64_t gameNanos;
    bool paused;
};

WatcherSaw watcherSeesNow() {
    WatchView view = watchView();
    return WatcherSaw{headlessNowNanos(), view.tick, view.nanos, view.paused};
}

class WatchingAReplay : public ::testing::Test {
protected:
    fs::path folder;
    void SetUp() override {
        resetMachine(600);
        folder = enterScratchDirectory();
        installImages();
    }
    void TearDown() override { replayReset(); }

    // Plays `replay` watched from the host's clock at 0: the window's main, with the game run
    // again from its start whenever the watcher goes back. `hand` acts at the moments of the
    // host's clock it asks for (as a headless driver does). The program's status, or -1 when
    // the hand had enough.
    int watch(const fs::path& replay, std::function<uint64_t(uint64_t)> hand) {
        EXPECT_TRUE(replayLoad(replay.string(), "test"));
        EXPECT_TRUE(replayStartPlayback(false));
        watchBegin(0);
        headlessSetDriver(std::move(hand));
        try {
            return runGameWatched();
        } catch (const ProgramExit& exit) {
            return exit.status;
        } catch (const WatcherHasSeenEnough&) {
            return -1;
        }
    }

    // The runner's shots of `ticks` (in rising order), played from the same replay.
    std::vector<PngImage> runnerShots(const fs::path& replay, const std::vector<uint32_t>& ticks) {
        fs::path shots = folder / "runner";
        fs::create_directories(shots);
        fs::copy_file("images.dat", shots / "images.dat");
        std::string script;
        for (size_t i = 0; i < ticks.size(); ++i)
            script += "at " + std::to_string(ticks[i]) + " shot shot-" + std::to_string(i) + ".png\n";
        std::FILE* file = std::fopen((shots / "shots.txt").string().c_str(), "w");
        std::fputs(script.c_str(), file);
        std::fclose(file);
        RunnerResult result = runRunner("--replay '" + replay.string() + "' --dir '" +
                                            shots.string() + "' --script '" +
                                            (shots / "shots.txt").string() + "'",
                                        folder);
        EXPECT_EQ(result.status, 0) << result.err;
        std::vector<PngImage> pictures;
        for (size_t i = 0; i < ticks.size(); ++i)
            pictures.push_back(readPng((shots / ("shot-" + std::to_string(i) + ".png")).string()));
        return pictures;
    }
};

// A schedule of the hand's acts, each at a moment of the host's clock.
struct WatcherAct {
    uint64_t wall;
    std::function<void()> act;
};

std::function<uint64_t(uint64_t)> actingAt(std::vector<WatcherAct> acts) {
    auto next = std::make_shared<size_t>(0);
    return [acts = std::move(acts), next](uint64_t now) -> uint64_t {
        while (*next < acts.size() && acts[*next].wall <= now) acts[(*next)++].act();
        return *next < acts.size() ? acts[*next].wall : UINT64_MAX;
    };
}

TEST_F(WatchingAReplay, EachSpeedKeepsItsPaceAndAPauseStands) {
    std::vector<WatcherSaw> seen;
    auto see = [&] { seen.push_back(watcherSeesNow()); };
    int status = watch(kSpeed4Game,
                       actingAt({{3 * kSecond, see},
                                  {3 * kSecond, [] { watchChangeSpeed(1, 3 * kSecond); }},
                                  {5 * kSecond, see},
                                  {5 * kSecond, [] { watchChangeSpeed(-2, 5 * kSecond); }},
                                  {7 * kSecond, see},
                                  {7 * kSecond, [] { watchChangeSpeed(4, 7 * kSecond); }},
                                  {8 * kSecond, see},
                                  {8 * kSecond, [] { watchTogglePause(8 * kSecond); }},
                                  {9 * kSecond, see},
                                  {11 * kSecond, see},
                                  {11 * kSecond, [] { throw WatcherHasSeenEnough{}; }}}));
    ASSERT_EQ(status, -1);
    ASSERT_EQ(seen.size(), 6u);
    // The game's clock moves from one moment it waits for to the next: as far as the pace
    // allows, to within one such step (a tick at most, 8.3 ms).
    auto gameSeconds = [&](size_t from, size_t to) {
        return static_cast<double>(seen[to].gameNanos - seen[from].gameNanos) / kSecond;
    };
    EXPECT_NEAR(static_cast<double>(seen[0].gameNanos) / kSecond, 3.0, 0.01);  // 1 time at first
    EXPECT_NEAR(gameSeconds(0, 1), 4.0, 0.01);   // 2 times, for 2 s
    EXPECT_NEAR(gameSeconds(1, 2), 1.0, 0.01);   // half, for 2 s
    EXPECT_NEAR(gameSeconds(2, 3), 16.0, 0.01);  // 16 times, for 1 s
    // Paused: at the end of the tick it was in, and there it stays.
    EXPECT_LE(seen[4].tick - seen[3].tick, 1u);
    EXPECT_TRUE(seen[4].paused);
    EXPECT_EQ(seen[5].tick, seen[4].tick);
    EXPECT_EQ(seen[5].gameNanos, seen[4].gameNanos);
}

TEST_F(WatchingAReplay, EverySeekShowsTheRunnersShotOfItsTick) {
    std::vector<uint32_t> ticks;
    int looks = 0;
    auto look = [&] {
        ticks.push_back(watchView().tick);
        EXPECT_TRUE(watchView().paused);
        ASSERT_TRUE(headlessWriteScreenPng(("look-" + std::to_string(looks++) + ".png").c_str()));
    };
    int status = watch(kSpeed4Game, actingAt({
        {2 * kSecond, [] { watchTogglePause(2 * kSecond); }},
        {2 * kSecond + 1, look},                        // paused
        {2 * kSecond + 2, [] { watchStep(1); }},
        {2 * kSecond + 3, look},                        // a tick on
        {2 * kSecond + 4, [] { watchSeekTick(100); }},  // back: played again from the start
        {2 * kSecond + 5, look},
        {2 * kSecond + 6, [] { watchSeekLevel(1); }},   // the first level's start
        {2 * kSecond + 7, look},
        {2 * kSecond + 8, [] { watchSeekLevel(1); }},   // the next one's
        {2 * kSecond + 9, look},
        {2 * kSecond + 10, [] { watchSeekLevel(-1); }},  // just begun: the one before
        {2 * kSecond + 11, look},
        {2 * kSecond + 12, [] { watchSeekFraction(0.5); }},
        {2 * kSecond + 13, look},
        {2 * kSecond + 14, [] { watchStep(-1); }},      // a tick back
        {2 * kSecond + 15, look},
        // Into a transition whose steps wait longer than a tick: a step is still one tick.
        {2 * kSecond + 16, [] { watchSeekTick(217); }},  // back, still paused
        {2 * kSecond + 18, look},
        {2 * kSecond + 19, [] { watchStep(1); }},
        {2 * kSecond + 20, look},
        {2 * kSecond + 21, [] { watchStep(1); }},
        {2 * kSecond + 22, look},
        {2 * kSecond + 23, [] { throw WatcherHasSeenEnough{}; }},
    }));
    ASSERT_EQ(status, -1);
    ASSERT_EQ(ticks.size(), 11u);
    EXPECT_EQ(ticks[1], ticks[0] + 1);
    EXPECT_EQ(ticks[2], 100u);
    EXPECT_GT(ticks[3], 100u);
    EXPECT_GT(ticks[4], ticks[3]);
    EXPECT_EQ(ticks[5], ticks[3]);
    EXPECT_NEAR(ticks[6], watchView().lastTick / 2.0, 1.0);
    EXPECT_EQ(ticks[7], ticks[6] - 1);
    EXPECT_EQ(ticks[8], 217u);
    EXPECT_EQ(ticks[9], 218u);
    EXPECT_EQ(ticks[10], 219u);
    // Where the levels begin, as the watcher learnt them before showing anything.
    WatchView view = watchView();
    ASSERT_GE(view.marks->size(), 21u);  // twenty levels and the bonus level
    EXPECT_EQ((*view.marks)[0].tick, ticks[3]);
    EXPECT_EQ((*view.marks)[0].level, 1);
    EXPECT_EQ((*view.marks)[1].tick, ticks[4]);

    std::vector<uint32_t> sorted = ticks;
    std::vector<size_t> order(ticks.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return ticks[a] < ticks[b]; });
    std::sort(sorted.begin(), sorted.end());
    std::vector<PngImage> shots = runnerShots(kSpeed4Game, sorted);
    for (size_t k = 0; k < order.size(); ++k) {
        size_t i = order[k];
        PngImage mine = readPng("look-" + std::to_string(i) + ".png");
        SCOPED_TRACE("look " + std::to_string(i) + ", tick " + std::to_string(ticks[i]));
        ASSERT_FALSE(mine.pixels.empty());
        EXPECT_EQ(mine.width, shots[k].width);
        EXPECT_TRUE(mine.pixels == shots[k].pixels) << "not the runner's picture of that tick";
    }
}

TEST_F(WatchingAReplay, ARunPlayedAgainAndAgainEndsAsItsRecordingDid) {
    // The runner's end of the same replay.
    fs::path plain = folder / "plain";
    fs::create_directories(plain);
    fs::copy_file("images.dat", plain / "images.dat");
    RunnerResult runner = runRunner("--replay '" + kSpeed4Game.string() + "' --dir '" +
                                        plain.string() + "'",
                                    folder);
    ASSERT_EQ(runner.status, 0) << runner.err;
    std::vector<StateLine> expected = stateLines(runner.out);
    ASSERT_EQ(expected.size(), 1u);

    // A walk over the whole run, back and forth: every step back starts the game afresh from
    // wherever it stood (a menu, a level, a fade, a click held), and each picture reached must
    // still be the runner's of its tick.
    std::vector<uint32_t> ticks;
    std::vector<WatcherAct> acts;
    uint64_t at = 1 * kSecond;
    constexpr int kSteps = 24;
    for (int step = 0; step < kSteps; ++step) {
        uint32_t target = static_cast<uint32_t>((step * 7919u + 1303u) % 15900u);
        acts.push_back({at++, [target] { watchSeekTick(target); }});
        acts.push_back({at++, [&ticks] {
            ticks.push_back(watchView().tick);
            headlessWriteScreenPng(("walk-" + std::to_string(ticks.size() - 1) + ".png").c_str());
        }});
    }
    acts.push_back({at++, [] { watchSeekTick(0); }});
    acts.push_back({at, [at] { watchChangeSpeed(3, at); }});  // 16 times, to the end
    auto hand = actingAt(acts);
    bool held = false;
    StateLine end{};
    std::string zoviAtEnd;
    int status = watch(kSpeed4Game, [&](uint64_t now) {
        uint64_t due = hand(now);
        int recorded = -1;
        if (!held && watchHeldAtEnd(&recorded)) {
            held = true;
            end = StateLine{level, static_cast<int>(score), hits, zoviLeft, gameSpeed, 0};
            uint8_t digest[kSha256Bytes];
            if (sha256OfFile(platformSavePath("ZOVI.DAT"), digest)) zoviAtEnd = hexOf(digest, 8);
            pcPushKey(27);  // Escape, as at the window's end
        }
        return due;
    });
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(held) << "the run, taken in hand, was not held at its end";
    EXPECT_EQ(end.level, expected[0].level);
    EXPECT_EQ(end.score, expected[0].score);
    EXPECT_EQ(end.hits, expected[0].hits);
    EXPECT_EQ(end.speed, expected[0].speed);
    // The high-score table as the recorded run left it: the one it found, rebuilt at every
    // new start, and its one new entry.
    std::string digests = wholeFile(kSpeed4Game.parent_path() / "bot-speed-4.digests");
    size_t last = digests.rfind("\nend ");
    ASSERT_NE(last, std::string::npos);
    EXPECT_NE(digests.find(" zovi=" + zoviAtEnd + " ", last), std::string::npos)
        << "ZOVI.DAT at the end: " << zoviAtEnd;

    ASSERT_EQ(ticks.size(), static_cast<size_t>(kSteps));
    std::vector<size_t> order(ticks.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return ticks[a] < ticks[b]; });
    std::vector<uint32_t> sorted;
    for (size_t i : order) sorted.push_back(ticks[i]);
    std::vector<PngImage> shots = runnerShots(kSpeed4Game, sorted);
    for (size_t k = 0; k < order.size(); ++k) {
        PngImage mine = readPng("walk-" + std::to_string(order[k]) + ".png");
        EXPECT_TRUE(!mine.pixels.empty() && mine.pixels == shots[k].pixels)
            << "step " << order[k] << ": the picture of tick " << sorted[k]
            << " is not the runner's";
    }
}

}  // namespace

// The timeline's line, which the window draws and the page shows: playing or paused, at the
// end or at a cut, the speed, the level, the tick and the time.
TEST(WatchTimelineWords, SayWhereTheRunStands) {
    struct Case {
        const char* what;
        WatchView view;
        const char* says;
    };
    auto view = [](bool paused, bool atEnd, bool cut, int times, int part, int level,
                   uint32_t tick, uint64_t seconds, uint64_t lastSeconds) {
        WatchView v;
        v.paused = paused;
        v.atEnd = atEnd;
        v.cut = cut;
        v.speedTimes = times;
        v.speedPart = part;
        v.level = level;
        v.tick = tick;
        v.nanos = seconds * 1000000000u;
        v.lastNanos = lastSeconds * 1000000000u;
        return v;
    };
    const Case cases[] = {
        {"before the first level", view(false, false, false, 1, 1, 0, 12, 0, 300),
         "Playing 1x  tick 12  0:00/5:00"},
        {"paused at half speed", view(true, false, false, 1, 2, 5, 9876, 83, 300),
         "Paused 1/2x  level 5  tick 9876  1:23/5:00"},
        {"the bonus level at 16 times", view(false, false, false, 16, 1, 900, 4000, 61, 300),
         "Playing 16x  bonus level  tick 4000  1:01/5:00"},
        {"the end of a long run", view(true, true, false, 1, 1, 20, 500000, 3725, 3725),
         "The end 1x  level 20  tick 500000  1:02:05/1:02:05"},
        {"a run cut off", view(true, true, true, 2, 1, 3, 2000, 40, 40),
         "Cut off here 2x  level 3  tick 2000  0:40/0:40"},
        {"its length not known yet", view(false, false, false, 1, 1, 1, 100, 5, 0),
         "Playing 1x  level 1  tick 100  0:05"},
    };
    for (const Case& c : cases) EXPECT_EQ(watchViewText(c.view), c.says) << c.what;
}
