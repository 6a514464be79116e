// Recording and playing back with the headless runner, as a user runs it: a recorded run
// played back gives the same console text and the same frames, a playback takes scripts that
// look (state, shots at a tick) but no input, and every refusal and parting of the ways has
// its message and its exit status.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host/command_line.h"
#include "platform/host/file_lock.h"
#include "platform/replay/replay_file.h"
#include "platform/replay/sha256.h"
#include "support/machine.h"
#include "support/runner_process.h"

namespace {

namespace fs = std::filesystem;

// The menu, the options screen (speed 4, written to ZOVI.DAT), a level of the bot, Escape,
// quit and the ending: every kind of input and both writes of ZOVI.DAT, in a few seconds.
// (A function: the pieces it is made of are set up in another file.)
std::string recordedRun() {
    return kToTheMenu + clickAt(240, 120) + "until picture 5\nwait 1500\n" + clickAt(254, 97) +
           "wait 300\n" + clickAt(160, 180) + "until picture 2\nwait 1500\n" + clickAt(80, 70) +
           "bot on\nwait 6000\nbot off\nkey 27\nuntil picture 11\nwait 1000\nclick left\n"
           "until picture 14\nwait 1000\ntype Rec\nkey 8\ntype c\nkey 13\n"
           "until picture 2\nwait 1000\n" + kQuitAndEnd;
}

class ReplayRunner : public ::testing::Test {
protected:
    void SetUp() override { root = enterScratchDirectory(); }

    fs::path newFolder(bool withImages = true) {
        fs::path folder = fs::path(root) / ("play" + std::to_string(++folders));
        fs::create_directory(folder);
        if (withImages) fs::copy_file(HOOFSTORM_IMAGES_DAT, folder / "images.dat");
        return folder;
    }

    std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

    // Records `script` in a fresh folder into `replay`.
    RunnerResult record(const fs::path& replay, const std::string& script,
                        const std::string& options = "--seed 77") {
        return runScript(newFolder(), script, options + " --record " + quoted(replay));
    }

    RunnerResult play(const fs::path& replay, const fs::path& folder,
                      const std::string& script = "", const std::string& options = "") {
        if (script.empty())
            return runRunner("--replay " + quoted(replay) + " --dir " + quoted(folder) + " " +
                                 options,
                             folder);
        return runScript(folder, script, "--replay " + quoted(replay) + " " + options);
    }

    std::string root;
    int folders = 0;
};

// The state lines of the output, as text.
std::vector<std::string> stateTexts(const std::string& out) {
    std::vector<std::string> lines;
    for (size_t at = 0; (at = out.find("state level=", at)) != std::string::npos;) {
        size_t end = out.find('\n', at);
        lines.push_back(out.substr(at, end - at));
        at = end;
    }
    return lines;
}

std::string withoutStateLines(const std::string& out) {
    std::string text;
    size_t at = 0;
    for (size_t state; (state = out.find("state level=", at)) != std::string::npos;) {
        text += out.substr(at, state - at);
        at = out.find('\n', state) + 1;
    }
    return text + out.substr(at);
}

TEST_F(ReplayRunner, APlaybackIsTheRecordedRun) {
    fs::path replay = fs::path(root) / "run.hfr";
    RunnerResult recorded = record(replay, recordedRun());
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    ASSERT_TRUE(fs::exists(replay));

    fs::path folder = newFolder();
    RunnerResult played = play(replay, folder);
    EXPECT_EQ(played.status, 0) << played.err;
    EXPECT_EQ(played.err, "");
    EXPECT_EQ(withoutStateLines(played.out), recorded.out);
    std::vector<StateLine> states = stateLines(played.out);
    ASSERT_EQ(states.size(), 1u) << played.out;  // the last line: the state at the end
    EXPECT_EQ(states[0].speed, 4);
    EXPECT_GT(states[0].score, 0);
    // The table written during the playback went to the playback's own folder.
    EXPECT_FALSE(fs::exists(folder / "ZOVI.DAT"));
}

TEST_F(ReplayRunner, AnyFrameOfTheRecordedRunCanBeLookedAt) {
    // A shot and a state line at one tick in the level, taken while recording and from the
    // playback: the same.
    const std::string look = "at 700 shot frame.png\nat 700 state\n";
    std::string script = recordedRun();
    script.insert(script.find("bot on\n") + 7, look);
    fs::path replay = fs::path(root) / "run.hfr";
    fs::path recordFolder = newFolder();
    RunnerResult recorded = runScript(recordFolder, script, "--seed 77 --record " + quoted(replay));
    ASSERT_EQ(recorded.status, 0);

    fs::path folder = newFolder();
    RunnerResult played = play(replay, folder, look);
    EXPECT_EQ(played.status, 0) << played.err;
    std::vector<std::string> then = stateTexts(recorded.out);
    std::vector<std::string> now = stateTexts(played.out);
    ASSERT_EQ(then.size(), 1u) << recorded.out;
    ASSERT_EQ(now.size(), 2u) << played.out;  // and the one at the end
    EXPECT_EQ(now[0], then[0]);
    EXPECT_NE(now[0].find("tick=700"), std::string::npos);
    ASSERT_TRUE(fs::exists(folder / "frame.png"));
    EXPECT_EQ(wholeFile(folder / "frame.png"), wholeFile(recordFolder / "frame.png"));
}

TEST_F(ReplayRunner, APlaybackTakesNoInputOfItsOwn) {
    fs::path replay = fs::path(root) / "run.hfr";
    ASSERT_EQ(record(replay, kToTheMenu + kQuitAndEnd).status, 0);
    for (const char* line : {"key 13", "type abc", "mouse 1 2", "click left", "down right",
                             "up left", "bot on", "at 50 key 27"}) {
        SCOPED_TRACE(line);
        fs::path folder = newFolder();
        RunnerResult result = play(replay, folder, std::string("state\n") + line + "\n");
        EXPECT_EQ(result.status, 2);
        std::string verb = std::string(line).substr(0, std::string(line).find(' '));
        if (verb == "at") verb = "key";
        EXPECT_EQ(result.err, (folder / "script.txt").string() + ":2: " + verb +
                                  " cannot go with --replay: the recording holds all the input\n");
        EXPECT_EQ(result.out, "");
    }
}

TEST_F(ReplayRunner, OptionsThatDoNotGoTogether) {
    const struct {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"--record a.hfr --replay b.hfr", "--record and --replay cannot be used together"},
        {"--force", "--force only goes with --replay"},
        {"--seed 5 --replay b.hfr",
         "--seed cannot go with --replay: the recording holds the time of day"},
        {"--record", "--record needs a value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        RunnerResult result = runRunner(c.arguments, root);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err.substr(0, result.err.find('\n')),
                  std::string("hoofstorm-headless: ") + c.message);
        EXPECT_EQ(result.out, "");
    }
}

TEST_F(ReplayRunner, ForeignAndDamagedFilesAreRefused) {
    fs::path replay = fs::path(root) / "run.hfr";
    ASSERT_EQ(record(replay, kToTheMenu + kQuitAndEnd).status, 0);
    std::string bytes = wholeFile(replay);
    std::ofstream(fs::path(root) / "cut.hfr", std::ios::binary) << bytes.substr(0, 30);
    bytes[bytes.size() / 2] ^= 0x10;
    std::ofstream(fs::path(root) / "changed.hfr", std::ios::binary) << bytes;
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"cut.hfr", "it ends inside its header"},
        {"changed.hfr", nullptr},  // zlib or the checksum finds it
        {"script.txt", "it is not a Hoofstorm replay"},
    };
    std::ofstream(fs::path(root) / "script.txt") << "state\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        fs::path folder = newFolder();
        RunnerResult result = play(fs::path(root) / c.file, folder);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        std::string start = "hoofstorm-headless: cannot play '" +
                            (fs::path(root) / c.file).string() + "': ";
        EXPECT_EQ(result.err.substr(0, start.size()), start) << result.err;
        if (c.reason != nullptr) {
            EXPECT_EQ(result.err, start + c.reason + "\n");
        }
    }
}

TEST_F(ReplayRunner, AnotherImagesDatIsRefusedUnlessForced) {
    fs::path replay = fs::path(root) / "run.hfr";
    ASSERT_EQ(record(replay, kToTheMenu + kQuitAndEnd).status, 0);
    fs::path folder = newFolder();
    // Another colour in the first picture's table: a sound archive, but not the one recorded.
    {
        std::fstream images(folder / "images.dat", std::ios::binary | std::ios::in | std::ios::out);
        images.seekp(300);
        images.put('\x7f');
    }
    RunnerResult refused = play(replay, folder);
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("it was recorded with another images.dat"), std::string::npos)
        << refused.err;
    EXPECT_EQ(refused.out, "");
    RunnerResult forced = play(replay, folder, "", "--force");
    EXPECT_EQ(forced.status, 0) << forced.err;
}

TEST_F(ReplayRunner, TheRecordedZoviDatIsTheOneThatPlays) {
    // Recorded where ZOVI.DAT said speed 3; played where it says speed 1, which stays.
    fs::path recordFolder = newFolder();
    std::string speed3(266, '\0');
    speed3[0] = 3;
    std::ofstream(recordFolder / "ZOVI.DAT", std::ios::binary) << speed3;
    fs::path replay = fs::path(root) / "run.hfr";
    ASSERT_EQ(runScript(recordFolder, kToTheMenu + kQuitAndEnd,
                        "--seed 3 --record " + quoted(replay)).status,
              0);
    fs::path folder = newFolder();
    std::string speed1 = speed3;
    speed1[0] = 1;
    std::ofstream(folder / "ZOVI.DAT", std::ios::binary) << speed1;
    RunnerResult played = play(replay, folder);
    ASSERT_EQ(played.status, 0) << played.err;
    ASSERT_EQ(stateLines(played.out).size(), 1u);
    EXPECT_EQ(stateLines(played.out)[0].speed, 3);
    EXPECT_EQ(wholeFile(folder / "ZOVI.DAT"), speed1);
}

TEST_F(ReplayRunner, TheTimeLimitIsPartOfTheRecordedRun) {
    fs::path replay = fs::path(root) / "run.hfr";
    RunnerResult recorded = record(replay, kToTheMenu, "--max-seconds 20");
    ASSERT_EQ(recorded.status, 124);
    RunnerResult played = play(replay, newFolder());
    EXPECT_EQ(played.status, 124) << played.err;
    EXPECT_EQ(withoutStateLines(played.out), recorded.out);
}

TEST_F(ReplayRunner, AGameThatGoesAnotherWayStopsWithStatus3) {
    // A recording that holds a key where the game, after the time of day, asks for the mouse.
    ReplayHeader header;
    header.gameVersion = kGameVersion;
    header.imagesPresent = sha256OfFile(HOOFSTORM_IMAGES_DAT, header.imagesSha256);
    ReplayEncoder encoder;
    std::vector<uint8_t> tokens;
    encodeAnswer(encoder, 0, MachineQuestion::timeOfDay, 5, tokens);
    encodeAnswer(encoder, 0, MachineQuestion::readKey, 13, tokens);
    encodeEnd(encoder, 0, tokens);
    std::vector<uint8_t> file = replayFileBytes(header, tokens);
    fs::path replay = fs::path(root) / "other.hfr";
    std::ofstream(replay, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<long>(file.size()));

    RunnerResult played = play(replay, newFolder());
    EXPECT_EQ(played.status, 3);
    EXPECT_EQ(played.err,
              "hoofstorm-headless: replay: at tick 0 the game asked for the mouse, but the "
              "recording's next answer is for a key\n");
    EXPECT_EQ(stateLines(played.out).size(), 1u) << played.out;  // where it stopped
}

TEST_F(ReplayRunner, ARecordingThatCannotBeWrittenIsReportedAndTheRunGoesOn) {
    RunnerResult plain = runScript(newFolder(), kToTheMenu + kQuitAndEnd, "--seed 8");
    RunnerResult result = runScript(newFolder(), kToTheMenu + kQuitAndEnd,
                                    "--seed 8 --record /no/such/folder/run.hfr");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, plain.out);
    EXPECT_EQ(result.err,
              "hoofstorm-headless: cannot record to '/no/such/folder/run.hfr': No such file or "
              "directory; the game goes on without a recording\n");
}

TEST_F(ReplayRunner, UntilTickWaitsForTheTickCount) {
    RunnerResult result =
        runScript(newFolder(), "until tick 100\nstate\nat 40 state\nat 131 state\n",
                  "--max-seconds 20");
    EXPECT_EQ(result.status, 124);
    for (const char* tick : {"tick=100\n", "tick=131\n"})
        EXPECT_NE(result.out.find(tick), std::string::npos) << result.out;
    EXPECT_EQ(stateLines(result.out).size(), 3u);
    EXPECT_EQ(result.out.find("tick=40\n"), std::string::npos);  // 40 had passed: at once
}

// ---- a playback that never gets there, and one ended from outside ----

// `replay` made again with every answer from the `from`-th on `step` ticks later: a recording
// with one huge step, still sound to its checksum.
std::vector<uint8_t> withAStepAt(const std::string& replayBytes, uint64_t from, uint32_t step,
                                 uint32_t* stepTick) {
    Replay parsed;
    std::string error;
    const auto* bytes = reinterpret_cast<const uint8_t*>(replayBytes.data());
    EXPECT_EQ(parseReplay(bytes, replayBytes.size(), parsed, error), ReplayRefusal::none) << error;
    ReplayCursor cursor = replayCursor(parsed.answers);
    ReplayEncoder encoder;
    std::vector<uint8_t> tokens;
    uint64_t answers = 0;
    for (ReplayItem item; nextReplayItem(cursor, item, error);) {
        if (item.kind == ReplayItemKind::end) {
            encodeEnd(encoder, static_cast<int>(item.value), tokens);
            break;
        }
        if (item.kind != ReplayItemKind::answer) continue;
        uint32_t shift = answers++ >= from ? step : 0;
        if (answers == from + 1) *stepTick = cursor.mark + shift;
        uint32_t value = item.question == MachineQuestion::tickCount ? item.value + shift : item.value;
        encodeAnswer(encoder, cursor.mark + shift, item.question, value, tokens);
    }
    return replayFileBytes(parsed.header, tokens);
}

TEST_F(ReplayRunner, ATimeLimitWhileWaitingForAFarTickSaysWhichTick) {
    fs::path recorded = fs::path(root) / "run.hfr";
    ASSERT_EQ(record(recorded, kToTheMenu + kQuitAndEnd).status, 0);
    uint32_t stepTick = 0;
    std::vector<uint8_t> far = withAStepAt(wholeFile(recorded), 100, 70000000, &stepTick);
    fs::path replay = fs::path(root) / "far.hfr";
    std::ofstream(replay, std::ios::binary)
        .write(reinterpret_cast<const char*>(far.data()), static_cast<long>(far.size()));
    RunnerResult played = play(replay, newFolder(), "", "--max-seconds 60");
    EXPECT_EQ(played.status, 124);
    ASSERT_GT(stepTick, 70000000u);
    const std::string start = "hoofstorm-headless: replay: the time limit came at tick ";
    const std::string end = ", with the playback waiting for tick " + std::to_string(stepTick) +
                            ", where the recording's next answer is due\n";
    EXPECT_EQ(played.err.rfind(start, 0), 0u) << played.err;
    ASSERT_GT(played.err.size(), end.size());
    EXPECT_EQ(played.err.substr(played.err.size() - end.size()), end) << played.err;
    // A playback that simply runs out of time says nothing of the kind.
    fs::path toTheMenu = fs::path(root) / "menu.hfr";
    ASSERT_EQ(record(toTheMenu, kToTheMenu, "--max-seconds 20").status, 124);
    EXPECT_EQ(play(toTheMenu, newFolder()).err, "");
}

// The folders in `tmp` a playback made for its ZOVI.DAT.
std::vector<std::string> playbackFolders(const fs::path& tmp) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(tmp))
        if (entry.path().filename().string().rfind("hoofstorm-replay-", 0) == 0)
            found.push_back(entry.path().string());
    return found;
}

// A playback ended by a signal removes its folder as a normal end does. The runner's standard
// output is a pipe: one nobody reads any more (SIGPIPE at its first line), or a full one (it
// waits there until the signal comes).
TEST_F(ReplayRunner, AVideoIsNeverWrittenOverWhatThePlaybackReads) {
    // A replay may bear any name, a video's too.
    fs::path replay = fs::path(root) / "run.webm";
    ASSERT_EQ(record(replay, kToTheMenu + kQuitAndEnd).status, 0);
    std::string bytes = wholeFile(replay);
    fs::create_symlink(replay, fs::path(root) / "link.webm");
    fs::create_hard_link(replay, fs::path(root) / "hard.webm");
    fs::path folder = newFolder();
    std::ofstream(folder / "look.gif") << "at 10 state\n";  // a script may bear any name too
    std::string script = folder.filename().string() + "/look.gif";
    const struct {
        std::string video;
        std::string extra;
        const char* what;
    } cases[] = {
        {"run.webm", "", "the replay it plays"},
        {"./run.webm", "", "the replay it plays"},
        {"link.webm", "", "the replay it plays"},
        {"hard.webm", "", "the replay it plays"},
        {script, " --script " + script, "the script it runs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.video);
        fs::current_path(root);
        RunnerResult result = runRunner("--replay run.webm --dir " + quoted(folder) + c.extra +
                                            " --video " + c.video,
                                        folder);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find(std::string("--video '") + (fs::path(root) / c.video).string() +
                                  "' is " + c.what + ": it would be written over"),
                  std::string::npos)
            << result.err;
        EXPECT_EQ(wholeFile(replay), bytes);
    }
    EXPECT_EQ(wholeFile(folder / "look.gif"), "at 10 state\n");
}

TEST_F(ReplayRunner, AVideoFromPastTheEndIsRefusedAndNothingWritten) {
    fs::path replay = fs::path(root) / "run.hfr";
    ASSERT_EQ(record(replay, kToTheMenu + kQuitAndEnd).status, 0);
    fs::path folder = newFolder();
    RunnerResult whole = play(replay, folder);
    std::vector<std::string> states = stateTexts(whole.out);
    ASSERT_EQ(states.size(), 1u);
    std::string last = states[0].substr(states[0].find("tick=") + 5);
    for (const char* format : {"webm", "mp4", "gif", "y4m"}) {
        SCOPED_TRACE(format);
        fs::path video = folder / (std::string("late.") + format);
        RunnerResult result = play(replay, folder, "", "--from 999999 --video " + quoted(video));
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find("--from 999999 is past the end of the replay, which ends at tick " +
                                  last + ": no video is written"),
                  std::string::npos)
            << result.err;
        EXPECT_FALSE(fs::exists(video));
    }
    // A scripted run has no end known beforehand: a video with no tick in it is not kept.
    fs::path video = folder / "none.y4m";
    RunnerResult scripted = runScript(newFolder(), "wait 500\n",
                                      "--max-seconds 1 --from 999999 --video " + quoted(video));
    EXPECT_EQ(scripted.status, 1);
    EXPECT_NE(scripted.err.find("no tick of the run came within --from and --to"), std::string::npos)
        << scripted.err;
    EXPECT_FALSE(fs::exists(video));
}

// Fills a pipe through its writing end `end` (made small first), so that the next write into
// it blocks until the other end reads.
void fillPipe(int end) {
    fcntl(end, F_SETPIPE_SZ, 4096);
    fcntl(end, F_SETFL, O_NONBLOCK);
    char fill[512] = {};
    while (write(end, fill, sizeof fill) > 0) {
    }
    fcntl(end, F_SETFL, 0);
}

// A playback whose standard output is a full pipe, started with its temporary folder in `tmp`:
// it makes its folder, takes the folder's lock and waits in its first write. Its process id,
// once its folder is there and its lock held; the pipe's end to read from in `reader`.
pid_t stuckPlayback(const fs::path& replay, const fs::path& folder, const fs::path& tmp,
                    int& reader) {
    std::vector<std::string> before = playbackFolders(tmp);
    int ends[2];
    if (pipe(ends) != 0) return -1;
    fillPipe(ends[1]);
    pid_t child = fork();
    if (child == 0) {
        dup2(ends[1], 1);
        setenv("TMPDIR", tmp.c_str(), 1);
        execl(HOOFSTORM_HEADLESS_EXE, HOOFSTORM_HEADLESS_EXE, "--replay", replay.c_str(), "--dir",
              folder.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ends[1]);
    reader = ends[0];
    for (int i = 0; i < 1000; ++i) {
        for (const std::string& made : playbackFolders(tmp)) {
            if (std::find(before.begin(), before.end(), made) != before.end()) continue;
            intptr_t lock = hostTryLockFile((fs::path(made) / ".playing").string());
            if (lock == -1 && fs::exists(fs::path(made) / ".playing")) return child;
            hostUnlockFile(lock);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return child;
}

std::vector<std::string> foldersIn(const fs::path& tmp) {
    std::vector<std::string> found = playbackFolders(tmp);
    std::sort(found.begin(), found.end());
    return found;
}

// SIGKILL leaves a playback no moment to remove its folder: the next playback removes it, for
// its lock is let go with its process. A folder whose playback still runs stays, and so does
// one without a lock (an older version's), which nothing can tell dead.
TEST_F(ReplayRunner, APlaybackKilledOutrightLeavesAFolderTheNextOneClears) {
    fs::path replay = fs::path(root) / "run.hfr";
    ASSERT_EQ(record(replay, kToTheMenu + kQuitAndEnd).status, 0);
    fs::path folder = newFolder();
    fs::path tmp = fs::path(root) / "tmp-kill";
    fs::create_directory(tmp);
    fs::create_directory(tmp / "hoofstorm-replay-older");
    std::ofstream(tmp / "hoofstorm-replay-older" / "ZOVI.DAT") << "kept";

    int runningReader = -1, killedReader = -1;
    pid_t running = stuckPlayback(replay, folder, tmp, runningReader);
    ASSERT_GT(running, 0);
    std::vector<std::string> withRunning = foldersIn(tmp);
    pid_t killed = stuckPlayback(replay, folder, tmp, killedReader);
    ASSERT_GT(killed, 0);
    std::vector<std::string> withBoth = foldersIn(tmp);
    ASSERT_EQ(withBoth.size(), 3u);
    kill(killed, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(killed, &status, 0), killed);
    close(killedReader);
    EXPECT_EQ(foldersIn(tmp), withBoth) << "SIGKILL removed the folder after all";

    pid_t next = fork();
    if (next == 0) {
        setenv("TMPDIR", tmp.c_str(), 1);
        int nowhere = open("/dev/null", O_WRONLY);
        dup2(nowhere, 1);
        execl(HOOFSTORM_HEADLESS_EXE, HOOFSTORM_HEADLESS_EXE, "--replay", replay.c_str(), "--dir",
              folder.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_EQ(waitpid(next, &status, 0), next);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(foldersIn(tmp), withRunning) << "the killed playback's folder is still there";

    kill(running, SIGTERM);
    waitpid(running, &status, 0);
    close(runningReader);
    EXPECT_EQ(foldersIn(tmp), std::vector<std::string>{(tmp / "hoofstorm-replay-older").string()});
    fs::remove_all(tmp);
}

TEST_F(ReplayRunner, APlaybackEndedByASignalLeavesNoFolderBehind) {
    fs::path replay = fs::path(root) / "run.hfr";
    ASSERT_EQ(record(replay, kToTheMenu + kQuitAndEnd).status, 0);
    fs::path folder = newFolder();
    for (int sig : {SIGPIPE, SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        fs::path tmp = fs::path(root) / ("tmp-" + std::to_string(sig));
        fs::create_directory(tmp);
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        if (sig == SIGPIPE) {
            close(ends[0]);
        } else {
            fillPipe(ends[1]);
        }
        pid_t child = fork();
        if (child == 0) {
            dup2(ends[1], 1);
            setenv("TMPDIR", tmp.c_str(), 1);
            signal(SIGPIPE, SIG_DFL);
            execl(HOOFSTORM_HEADLESS_EXE, HOOFSTORM_HEADLESS_EXE, "--replay", replay.c_str(),
                  "--dir", folder.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ends[1]);
        if (sig != SIGPIPE) {
            // Until the playback has made its folder and sits in its first write.
            for (int i = 0; i < 500 && playbackFolders(tmp).empty(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            EXPECT_EQ(playbackFolders(tmp).size(), 1u);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            kill(child, sig);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (sig != SIGPIPE) close(ends[0]);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        EXPECT_EQ(playbackFolders(tmp), std::vector<std::string>{});
        fs::remove_all(tmp);
    }
}

// A playback uses no save folder of the player's: none is made for it.
TEST_F(ReplayRunner, APlaybackMakesNoSaveFolder) {
    fs::path replay = fs::path(root) / "run.hfr";
    ASSERT_EQ(record(replay, kToTheMenu + kQuitAndEnd).status, 0);
    fs::path pictures = newFolder();
    fs::path empty = newFolder(false);
    fs::path dataHome = fs::path(root) / "data-home";
    const char* old = std::getenv("XDG_DATA_HOME");
    std::string kept = old != nullptr ? old : "";
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    RunnerResult played = runRunner("--replay " + quoted(replay) + " --data " + quoted(pictures) +
                                        " --dir " + quoted(empty),
                                    empty);
    EXPECT_EQ(played.status, 0) << played.err;
    EXPECT_FALSE(fs::exists(dataHome)) << "a save folder was made for the playback";
    // A game of its own there does make it (the check can see one being made).
    RunnerResult own = runRunner("--max-seconds 2 --data " + quoted(pictures) + " --dir " +
                                     quoted(empty),
                                 empty);
    EXPECT_EQ(own.status, 124);
    EXPECT_TRUE(fs::exists(dataHome / "hoofstorm"));
    if (old != nullptr) setenv("XDG_DATA_HOME", kept.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
}

}  // namespace
