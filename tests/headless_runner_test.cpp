// The headless runner as its users run it: a separate process in a scratch directory, fed a
// script, judged by its standard output, its messages and its exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/screen_layout.h"
#include "platform/headless/headless.h"
#include "platform/machine/platform.h"
#include "support/machine.h"
#include "support/runner_process.h"

namespace {

namespace fs = std::filesystem;

// Each run gets a fresh folder of its own to play in, and a data home of its own for the
// saves that the play folder does not keep.
class Runner : public ::testing::Test {
protected:
    void SetUp() override {
        root = enterScratchDirectory();
        const char* old = std::getenv("XDG_DATA_HOME");
        if (old != nullptr) oldDataHome = old;
        dataHome = fs::path(root) / "data-home";
        setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    }
    void TearDown() override {
        if (oldDataHome.has_value()) setenv("XDG_DATA_HOME", oldDataHome->c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
    }

    fs::path newPlayFolder(bool withImages) {
        fs::path folder = fs::path(root) / ("play" + std::to_string(++folders));
        fs::create_directory(folder);
        if (withImages) fs::copy_file(HOOFSTORM_IMAGES_DAT, folder / "images.dat");
        return folder;
    }

    // Runs the runner with `arguments` (already quoted where needed) from the scratch root.
    RunnerResult run(const std::string& arguments, int realSeconds = 0) {
        return runRunner(arguments, root, realSeconds);
    }

    // A script file in the scratch root, and the arguments that run it in `folder`.
    std::string scripted(const std::string& name, const std::string& script,
                         const fs::path& folder, const std::string& more = "") {
        return scriptArguments(fs::path(root) / name, script, folder) + " " + more;
    }

    std::string root;
    fs::path dataHome;
    std::optional<std::string> oldDataHome;
    int folders = 0;
};

// The start-up transcript of a first run (no ZOVI.DAT yet), up to the key prompt, as a run
// that ends there leaves it: with the prompt's line ended. The banner is the game's own;
// everything after it is fixed. (Made on first use, not as the program starts: every test of
// the test program is a run of its own.)
const std::regex& firstTranscript() {
    static const std::regex pattern(
        "[^\n]*HOOFSTORM[^\n]*\n"
        " Unable to load ZOVI\\.DAT!\n Recreating\\.\\.\\.\n"
        "Initializing Zobal sound system\\.\\.\\.\n"
        "Initializing memory system\\.\\.\\.\n"
        "      Available conventional RAM: [0-9]+\n"
        "\n"
        "press any key to begin HOOFSTORM!\n");
    return pattern;
}

// ---- output and status ----

TEST_F(Runner, StandardOutputIsExactlyTheConsoleText) {
    // The same program in this process, through the same backend: what it writes to the
    // console is what the runner must print, byte for byte.
    fs::path inProcess = newPlayFolder(true);
    fs::current_path(inProcess);
    resetMachine(2);
    headlessSetTimeOfDay(1234);
    testing::internal::CaptureStdout();
    int status = -1;
    try {
        status = gameMain();
    } catch (const ProgramExit& exit) {
        status = exit.status;
    }
    std::string console = testing::internal::GetCapturedStdout();
    fs::current_path(root);
    ASSERT_EQ(status, 124);

    RunnerResult runner = run("--seed 1234 --max-seconds 2 --dir '" + newPlayFolder(true).string() + "'");
    EXPECT_EQ(runner.status, 124);
    EXPECT_EQ(runner.out, console);
    EXPECT_TRUE(std::regex_match(runner.out, firstTranscript())) << runner.out;
    EXPECT_EQ(runner.err, "");
}

TEST_F(Runner, TimeLimitEndsTheRunWith124) {
    fs::path folder = newPlayFolder(true);
    RunnerResult result = run("--max-seconds 1 --dir '" + folder.string() + "'");
    EXPECT_EQ(result.status, 124);
    EXPECT_TRUE(std::regex_match(result.out, firstTranscript())) << result.out;
    EXPECT_TRUE(fs::exists(folder / "ZOVI.DAT"));  // it ran in the folder it was given
}

TEST_F(Runner, StateLineShowsTheGameAtThatMoment) {
    // 500 ms in, the second line of dots is half done: speed 2 (the recreated file), divisor
    // 38492 since time 0, so 15 ticks have passed. The state line starts a line of its own.
    fs::path folder = newPlayFolder(true);
    RunnerResult result = run(scripted("state.txt", "wait 500\nstate\n", folder, "--max-seconds 2"));
    EXPECT_EQ(result.status, 124);
    const std::string stateLine =
        "\nstate level=0 score=0 hits=0 zoviLeft=0 speed=2 picture=-1 tick=15\n";
    size_t at = result.out.find("\nstate ");
    ASSERT_NE(at, std::string::npos) << result.out;
    EXPECT_EQ(result.out.substr(at, stateLine.size()), stateLine);
    ASSERT_GE(at, 28u);
    EXPECT_EQ(result.out.substr(at - 28, 28), "\nInitializing memory system.");

    // Without the state line and the line break before it, the output is the plain run's.
    std::string rest = result.out.substr(0, at) + result.out.substr(at + stateLine.size());
    EXPECT_TRUE(std::regex_match(rest, firstTranscript())) << rest;
}

TEST_F(Runner, ItsMessageStartsALineOfItsOwn) {
    // A shot that cannot be written, at the key prompt: standard output gets its line ended
    // before the message goes to standard error, which a terminal shows among it.
    fs::path folder = newPlayFolder(true);
    RunnerResult result =
        run(scripted("own.txt", "wait 1500\nshot /no/such/folder/a.png\n", folder, "--max-seconds 5"));
    EXPECT_EQ(result.status, 2);
    const std::string prompt = "press any key to begin HOOFSTORM!\n";
    ASSERT_GE(result.out.size(), prompt.size()) << result.out;
    EXPECT_EQ(result.out.substr(result.out.size() - prompt.size()), prompt);
    EXPECT_NE(result.err.find("cannot write '/no/such/folder/a.png'"), std::string::npos)
        << result.err;
}

TEST_F(Runner, StateLineFormatHoldsAtEveryPoint) {
    fs::path folder = newPlayFolder(true);
    RunnerResult result = run(scripted("states.txt", "state\nwait 1000\nstate\nkey 13\nstate\n", folder,
                              "--max-seconds 2"));
    std::regex line("state level=-?[0-9]+ score=[0-9]+ hits=-?[0-9]+ zoviLeft=-?[0-9]+ "
                    "speed=-?[0-9]+ picture=-?[0-9]+ tick=[0-9]+");
    std::istringstream lines(result.out.substr(result.out.find("state")));
    int count = 0;
    for (std::string text; std::getline(lines, text);) {
        size_t at = text.find("state ");
        if (at == std::string::npos) continue;
        EXPECT_TRUE(std::regex_match(text.substr(at), line)) << text;
        ++count;
    }
    EXPECT_EQ(count, 3);
}

// ---- scripts that are refused ----

struct BadScript {
    const char* script;
    const char* message;  // after "NAME:"
};

const BadScript kBadScripts[] = {
    {"state\nwait 10\njump 3\n", "3: unknown command 'jump'"},
    {"# fine so far\n\nwait ten\n", "3: wait: bad argument 'ten' (wait MS, milliseconds)"},
    {"key 256\n", "1: key: bad argument '256' (key CODE, a DOS key code 0 to 255)"},
    {"state\nmouse 640 10\n", "2: mouse: bad argument '640' (mouse X Y, X 0 to 639 and Y 0 to 199)"},
    {"mouse 10\n", "1: mouse: missing argument (mouse X Y, X 0 to 639 and Y 0 to 199)"},
    {"click middle\n", "1: click: bad argument 'middle' (left or right)"},
    {"down\n", "1: down: missing argument (left or right)"},
    {"shot screen.bmp\n", "1: shot: bad argument 'screen.bmp' (shot FILE.png)"},
    {"state now\n", "1: state: unexpected 'now' (state takes no argument)"},
    {"until picture two\n", "1: until: bad argument 'two' (until picture N, until tick N, or until exit)"},
    {"until\n", "1: until: missing argument (until picture N, until tick N, or until exit)"},
    {"bot maybe\n", "1: bot: bad argument 'maybe' (bot on, bot pairs, or bot off)"},
    {"until tick soon\n",
     "1: until: bad argument 'soon' (until picture N, until tick N, or until exit)"},
    {"state\nat 50\n", "2: at: missing argument (at TICK COMMAND)"},
    {"at -3 state\n", "1: at: bad argument '-3' (at TICK COMMAND)"},
    {"at 5 at 6 state\n", "1: at: one tick a line (at TICK COMMAND)"},
    {"at 5 jump\n", "1: unknown command 'jump'"},
    {"at 5 key 300\n", "1: key: bad argument '300' (key CODE, a DOS key code 0 to 255)"},
    {"type   # only a comment\n", "1: type: missing argument (type TEXT)"},
    {"wait -5\n", "1: wait: bad argument '-5' (wait MS, milliseconds)"},
    {"until picture 75\n", "1: until: bad argument '75' (until picture N, N 0 to 74)"},
    // What the line holds is quoted with its control bytes escaped, never sent as they are.
    {"jump\x1b[2J\n", "1: unknown command 'jump\\x1b[2J'"},
    {"wait 5\x07\n", "1: wait: bad argument '5\\x07' (wait MS, milliseconds)"},
    {"shot a\x1b]0;title\x07.png\n",
     "1: shot: bad argument 'a\\x1b]0;title\\x07.png' (a file's name holds no control characters)"},
};

TEST_F(Runner, BadLineIsNamedAndNothingRuns) {
    for (const BadScript& bad : kBadScripts) {
        SCOPED_TRACE(bad.script);
        fs::path folder = newPlayFolder(false);
        std::string name = "bad" + std::to_string(folders) + ".txt";
        RunnerResult result = run(scripted(name, bad.script, folder));
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, (fs::path(root) / name).string() + ":" + bad.message + "\n");
        EXPECT_EQ(result.out, "");                      // not even the banner
        EXPECT_FALSE(fs::exists(folder / "ZOVI.DAT"));  // the program never started
    }
}

// What --script may name that is no script: each refused at once, in one line, status 2.
TEST_F(Runner, AScriptThatIsNoScriptFileIsRefusedInOneLine) {
    fs::path fifo = fs::path(root) / "script.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::path large = fs::path(root) / "large.txt";
    {
        std::ofstream out(large, std::ios::binary);
        for (int i = 0; i < 200000; ++i) out << "wait 1\n";  // 1.4 MB of good lines
    }
    struct Case {
        std::string path;
        const char* says;
    };
    const Case cases[] = {
        {"/", "is a folder, not a script file"},
        {fifo.string(), "is a FIFO, not a script file"},
        {"/dev/zero", "is a device, not a script file"},
        {"/proc/self/mem", "cannot read script '/proc/self/mem': Input/output error"},
        {large.string(), "is larger than 1 MiB, too large to be a script"},
    };
    fs::path folder = newPlayFolder(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        RunnerResult result =
            runRunner("--script '" + c.path + "' --dir '" + folder.string() + "' --max-seconds 5",
                      root, 30);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");  // the program never started
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
    fs::remove(fifo);
    fs::remove(large);
}

TEST_F(Runner, BadCommandLineIsRefused) {
    const char* const lines[] = {"--seed", "--seed x", "--seed -1", "--seed 4294967296",
                                 "--max-seconds 0", "--max-seconds 1.5", "--speed 3",
                                 "--script '/no/such/script.txt'", "--dir '/no/such/folder'",
                                 "--data", "--data '/no/such/folder'", "--data /etc/passwd",
                                 "--save-dir", "--save-dir /etc/passwd", "extra",
                                 "--from 10", "--video-size 640x480", "--video a.webm --from x",
                                 "--video a.webm --video-size 640", "--video a.webm --video-size 641x480",
                                 "--video a.webm --video-size 8x8", "--video a.webm --from 9 --to 8",
                                 "--video a.avi"};
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        RunnerResult result = run(line);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err, "");
    }
}

// ---- whole runs with the pictures ----

// A path through the game that ends on its own: answer the prompt, let the bot click through
// the intro, quit from the menu, let the bot click through the ending.
constexpr const char* kQuitScript =
    "key 13          # the start-up prompt\n"
    "bot on\n"
    "until picture 2 # the main menu\n"
    "wait 500\n"
    "shot menu.png\n"
    "key 27\n"
    "until exit\n";

TEST_F(Runner, QuittingFromTheMenuEndsWithStatusZero) {
    fs::path folder = newPlayFolder(true);
    RunnerResult result = run(scripted("quit.txt", kQuitScript, folder, "--max-seconds 600"));
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_TRUE(fs::exists(folder / "menu.png"));
    EXPECT_EQ(result.err, "");
}

// Into a new game with the bot, a shot of the field in mid-level, and the state after it.
std::string playScript() {
    const ClickArea& newGame = kMenuAreas[kMenuNewGame];
    return "key 13\nbot on\nuntil picture 2\nwait 300\n" +
           clickAt((newGame.left + newGame.right) / 2, (newGame.top + newGame.bottom) / 2) +
           "until picture 15  # the first level's field\nwait 4000\n"
           "shot field.png\nstate\nuntil picture 12  # the level code screen\nstate\n";
}

TEST_F(Runner, SameSeedAndScriptGiveTheSameRun) {
    fs::path first = newPlayFolder(true);
    fs::path second = newPlayFolder(true);
    RunnerResult a = run(scripted("same1.txt", playScript(), first, "--seed 99 --max-seconds 300"));
    RunnerResult b = run(scripted("same2.txt", playScript(), second, "--seed 99 --max-seconds 300"));
    EXPECT_EQ(a.status, b.status);
    EXPECT_EQ(a.out, b.out);
    ASSERT_TRUE(fs::exists(first / "field.png"));
    EXPECT_EQ(wholeFile(first / "field.png"), wholeFile(second / "field.png"));
    EXPECT_EQ(wholeFile(first / "ZOVI.DAT"), wholeFile(second / "ZOVI.DAT"));
}

TEST_F(Runner, SeedIsTheTimeOfDayTheGameDrawsFrom) {
    // The deer enter at random: four seconds into the level, two seeds see different fields.
    fs::path first = newPlayFolder(true);
    fs::path second = newPlayFolder(true);
    run(scripted("seed1.txt", playScript(), first, "--seed 1 --max-seconds 300"));
    run(scripted("seed2.txt", playScript(), second, "--seed 2 --max-seconds 300"));
    ASSERT_TRUE(fs::exists(first / "field.png"));
    ASSERT_TRUE(fs::exists(second / "field.png"));
    EXPECT_NE(wholeFile(first / "field.png"), wholeFile(second / "field.png"));
}

TEST_F(Runner, FatalExitStatusPassesThrough) {
    // ZOVI.DAT is a FIFO: the game will not read it, nor put a file in its place, so the
    // high-score table ends the program with the fatal message and status 1.
    fs::path folder = newPlayFolder(true);
    ASSERT_EQ(mkfifo((folder / "ZOVI.DAT").c_str(), 0600), 0);
    const ClickArea& scores = kMenuAreas[kMenuHighScores];
    std::string script = "key 13\nbot on\nuntil picture 2\nbot off\nwait 300\n" +
                         clickAt((scores.left + scores.right) / 2, (scores.top + scores.bottom) / 2) +
                         "until exit\n";
    RunnerResult result = run(scripted("fatal.txt", script, folder, "--max-seconds 600"));
    EXPECT_EQ(result.status, 1) << result.out;
    // The switch to text mode clears the screen: the message starts a line of its own.
    const std::string fatal = "press any key to begin HOOFSTORM!\nError Loading ZOVI.DAT!\n";
    ASSERT_GE(result.out.size(), fatal.size());
    EXPECT_EQ(result.out.substr(result.out.size() - fatal.size()), fatal);
}

TEST_F(Runner, ScreenShotsAreTakenWhereTheProgramRuns) {
    fs::path folder = newPlayFolder(true);
    RunnerResult result = run(scripted("shots.txt", "wait 100\nshot text.png\n", folder, "--max-seconds 1"));
    EXPECT_EQ(result.status, 124);
    EXPECT_TRUE(fs::exists(folder / "text.png"));
    EXPECT_FALSE(fs::exists(fs::path(root) / "text.png"));
}

TEST_F(Runner, BotPlaysTheFirstLevelToItsCode) {
    fs::path folder = newPlayFolder(true);
    RunnerResult result = run(scripted("play.txt", playScript(), folder, "--seed 5 --max-seconds 300"));
    std::vector<StateLine> states = stateLines(result.out);
    ASSERT_EQ(states.size(), 2u) << result.out;
    EXPECT_EQ(states[0].level, 1);
    EXPECT_GT(states[0].hits, 0) << "four seconds into the level, the bot has hit a deer";
    EXPECT_EQ(states[1].level, 2) << "the bot won level 1";
    EXPECT_GT(states[1].score, 0);
}

// ---- where images.dat and ZOVI.DAT are ----

const std::regex& bannerLine() {
    static const std::regex pattern("[^\n]*HOOFSTORM[^\n]*\n");
    return pattern;
}

// An installed copy of the game on this machine would be found by the runs that expect to find
// no pictures anywhere.
bool installedPicturesHere() {
    return fs::exists(fs::path(HOOFSTORM_INSTALL_DATA_DIR) / "images.dat");
}

TEST_F(Runner, WithoutPicturesTheBannerAndOneLineNamingWhereItLooked) {
    if (installedPicturesHere()) GTEST_SKIP() << "an installed game holds images.dat";
    fs::path folder = newPlayFolder(false);
    RunnerResult result = run("--dir '" + folder.string() + "'");
    const std::string line = "Cannot find images.dat; looked in " + folder.string() + ", " +
                             fs::path(HOOFSTORM_HEADLESS_EXE).parent_path().string() + ", " +
                             HOOFSTORM_INSTALL_DATA_DIR + "\n";
    EXPECT_EQ(result.status, 1);
    std::smatch banner;
    ASSERT_TRUE(std::regex_search(result.out, banner, bannerLine())) << result.out;
    EXPECT_EQ(banner.position(), 0);
    EXPECT_EQ(result.out.substr(banner.length()), line);
    EXPECT_EQ(result.err, line);
    EXPECT_FALSE(fs::exists(folder / "ZOVI.DAT"));
    EXPECT_FALSE(fs::exists(dataHome)) << "no save folder for a game that cannot start";
}

TEST_F(Runner, ArchiveShorterThanItsIndexIsNoArchive) {
    struct Case {
        size_t bytes;
        int status;
    };
    for (Case c : {Case{0, 1}, Case{299, 1}}) {
        SCOPED_TRACE(c.bytes);
        fs::path folder = newPlayFolder(false);
        std::ofstream(folder / "images.dat") << std::string(c.bytes, '\0');
        RunnerResult result = run("--max-seconds 2 --dir '" + folder.string() + "'");
        EXPECT_EQ(result.status, c.status);
        const std::string line =
            "images.dat is not a picture archive (shorter than its 300-byte index); looked in " +
            folder.string() + "\n";
        EXPECT_EQ(result.err, c.status == 1 ? line : "");
        EXPECT_EQ(fs::exists(folder / "ZOVI.DAT"), c.status != 1);
    }
}

// images.dat and ZOVI.DAT as things that only bear the name: a FIFO (which a plain open would
// wait on for ever), a device, a folder. The game never waits on them, and names what is there.
struct NotAFile {
    const char* kind;
    void (*make)(const fs::path& path);
};

const NotAFile kNotFiles[] = {
    {"FIFO", [](const fs::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
    {"device", [](const fs::path& path) { fs::create_symlink("/dev/zero", path); }},
    {"folder", [](const fs::path& path) { fs::create_directory(path); }},
};

TEST_F(Runner, PicturesThatAreNotAFileAreNamedAndNeverWaitedOn) {
    for (const NotAFile& thing : kNotFiles) {
        SCOPED_TRACE(thing.kind);
        fs::path folder = newPlayFolder(false);
        thing.make(folder / "images.dat");
        RunnerResult result = run("--max-seconds 2 --dir '" + folder.string() + "'", 20);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, std::string("images.dat is a ") + thing.kind +
                                  ", not a file; looked in " + folder.string() + "\n");
        EXPECT_FALSE(fs::exists(folder / "ZOVI.DAT.XXXXXX"));
    }
}

TEST_F(Runner, SavesThatAreNotAFileAreNamedLeftAloneAndNeverWaitedOn) {
    for (const NotAFile& thing : kNotFiles) {
        SCOPED_TRACE(thing.kind);
        fs::path folder = newPlayFolder(true);
        thing.make(folder / "ZOVI.DAT");
        RunnerResult result = run("--max-seconds 2 --dir '" + folder.string() + "'", 20);
        EXPECT_EQ(result.status, 124) << "the game plays on at speed 2";
        EXPECT_EQ(result.out.find("Unable to load"), std::string::npos) << result.out;
        EXPECT_EQ(result.err, std::string("hoofstorm: ZOVI.DAT is a ") + thing.kind +
                                  ", not a file\n");
        EXPECT_FALSE(fs::is_regular_file(folder / "ZOVI.DAT")) << "left as it was";
    }
}

// Every file the runner is named on the command line or in a script that is no file (here a
// FIFO, which a plain open would wait on for good): refused in one line, never waited on. A
// recording that cannot be made lets the game go on, as any recording that cannot be written.
TEST_F(Runner, FilesNamedThatAreFifosAreRefusedAndNeverWaitedOn) {
    const fs::path fifo = fs::path(root) / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string quotedFifo = "'" + fifo.string() + "'";
    struct Case {
        const char* what;
        std::string arguments;  // after --dir
        int status;
        std::string says;
    };
    const Case cases[] = {
        {"--replay", "--replay " + quotedFifo, 2,
         "hoofstorm-headless: cannot read the replay '" + fifo.string() +
             "': it is a FIFO, not a file\n"},
        {"--record", "--max-seconds 1 --record " + quotedFifo, 124,
         "hoofstorm-headless: cannot record to '" + fifo.string() +
             "': it is a FIFO, not a file; the game goes on without a recording\n"},
        {"--video", "--max-seconds 1 --video '" + fifo.string() + ".webm'", 2,
         "hoofstorm-headless: cannot write the video '" + fifo.string() +
             ".webm': it is a FIFO, not a file\n"},
    };
    ASSERT_EQ(mkfifo((fifo.string() + ".webm").c_str(), 0600), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path folder = newPlayFolder(true);
        RunnerResult result = run("--dir '" + folder.string() + "' " + c.arguments, 20);
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_EQ(result.err, c.says);
    }

    // A shot whose file is a FIFO: the script's line names it, and the program ends.
    fs::path folder = newPlayFolder(true);
    ASSERT_EQ(mkfifo((folder / "shot.png").c_str(), 0600), 0);
    RunnerResult shot = run(scripted("shot.txt", "wait 100\nshot shot.png\n", folder), 20);
    EXPECT_EQ(shot.status, 2);
    EXPECT_EQ(shot.err, (fs::path(root) / "shot.txt").string() +
                            ":2: cannot write 'shot.png': it is a FIFO, not a file\n");
    EXPECT_FALSE(fs::exists(folder / "shot.png.part"));
}

// The time limit coming while the script waits for a picture or a tick names what never came.
TEST_F(Runner, AnUntilThatNeverCameIsNamedAtTheTimeLimit) {
    struct Case {
        const char* script;
        const char* says;  // after "NAME:"
    };
    const Case cases[] = {
        {"key 13\nuntil picture 74\n", "2: picture 74 never came; the last one loaded was 0"},
        {"until picture 0\n", "1: picture 0 never came; no picture was loaded"},
        {"wait 10\nuntil tick 999999\nstate\n", "2: tick 999999 never came; the tick count stood at "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        fs::path folder = newPlayFolder(true);
        std::string name = "until" + std::to_string(folders) + ".txt";
        RunnerResult result = run(scripted(name, c.script, folder, "--max-seconds 30"));
        EXPECT_EQ(result.status, 124);
        const std::string start = (fs::path(root) / name).string() + ":" + c.says;
        EXPECT_EQ(result.err.rfind(start, 0), 0u) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
    // A script that has run its course says nothing.
    fs::path folder = newPlayFolder(true);
    RunnerResult done = run(scripted("done.txt", "wait 10\n", folder, "--max-seconds 2"));
    EXPECT_EQ(done.status, 124);
    EXPECT_EQ(done.err, "");
}

// Every picture of the archive checked whole at start-up: a damaged one stops the game at once
// with one line naming the picture and what is wrong, and where the file was found, as a
// missing one does.
TEST_F(Runner, DamagedArchiveIsNamedAtStartUp) {
    const std::string whole = wholeFile(HOOFSTORM_IMAGES_DAT);
    ASSERT_GT(whole.size(), 300u);
    auto position = [&](const std::string& bytes, int n) {
        uint32_t value = 0;
        for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[4 * n + i]);
        return value;
    };
    auto withPosition = [&](const std::string& from, int n, uint32_t value) {
        std::string bytes = from;
        for (int i = 0; i < 4; ++i) bytes[4 * n + i] = static_cast<char>(value >> (8 * i));
        return bytes;
    };
    // The builder writes the pictures one after another in the index's order.
    for (int n = 1; n < kPictureCount; ++n) ASSERT_GT(position(whole, n), position(whole, n - 1));
    const uint32_t lastStart = position(whole, kPictureCount - 1);
    const uint32_t twelfth = position(whole, 12);
    std::string swapped = withPosition(whole, 5, position(whole, 6));
    swapped = withPosition(swapped, 6, position(whole, 5));
    std::string flipped = whole;
    flipped[4 * 7] = static_cast<char>(flipped[4 * 7] ^ 1);  // the lowest bit of picture 7's
    std::string overwritten = whole;
    overwritten.replace(twelfth + 896 + 10000, 2000, std::string(2000, '\xff'));
    const bool flippedUp = (position(whole, 7) & 1) == 0;
    struct Case {
        const char* what;
        std::string bytes;
        std::string says;  // "" for an archive that is sound
    };
    const Case cases[] = {
        {"the archive whole", whole, ""},
        {"unused slots may hold anything", withPosition(whole, 40, 0x7fffffff), ""},
        {"its first 5,000 bytes", whole.substr(0, 5000),
         "picture 1 starts past the end of the file"},
        {"an index of zeros", std::string(300, '\0'), "picture 0 starts inside the index"},
        {"752 bytes cut off", whole.substr(0, whole.size() - 752),
         "picture 20's pixels are cut short by the end of the file: "},
        {"the last colour table cut short", whole.substr(0, lastStart + 500),
         "picture 20's colour table is cut short by the end of the file"},
        {"a position far past the end", withPosition(whole, 5, 0x7fffffff),
         "picture 5 starts past the end of the file"},
        {"a negative position", withPosition(whole, 9, 0xfffffff0u),
         "picture 9 starts inside the index"},
        {"two entries 100 bytes apart", withPosition(whole, 3, position(whole, 2) + 100),
         "picture 2's colour table is cut short by the start of picture 3"},
        {"a bit flipped in the index", flipped,
         flippedUp ? "picture 6's pixels end 1 byte before the start of picture 7"
                   : "picture 6's pixels are cut short by the start of picture 7"},
        {"two positions swapped", swapped,
         "picture 6 starts before picture 5, out of the index's order"},
        {"2,000 bytes of 0xFF in a picture's pixels", overwritten, "picture 12's pixels "},
        {"a byte after the last picture", whole + "x",
         "picture 20's pixels end 1 byte before the end of the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path folder = newPlayFolder(false);
        std::ofstream(folder / "images.dat", std::ios::binary) << c.bytes;
        RunnerResult result = run("--max-seconds 2 --dir '" + folder.string() + "'");
        if (c.says.empty()) {
            EXPECT_EQ(result.status, 124);
            EXPECT_EQ(result.err, "");
            continue;
        }
        EXPECT_EQ(result.status, 1);
        const std::string start = "images.dat is damaged (";
        const std::string end = "); found in " + folder.string() + "\n";
        EXPECT_EQ(result.err.rfind(start + c.says, 0), 0u) << result.err;
        ASSERT_GE(result.err.size(), end.size());
        EXPECT_EQ(result.err.substr(result.err.size() - end.size()), end) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        // the same line on the text screen's copy, after the banner
        EXPECT_NE(result.out.find(result.err), std::string::npos) << result.out;
        EXPECT_FALSE(fs::exists(folder / "ZOVI.DAT"));
    }
}

TEST_F(Runner, DataOptionFindsThePicturesAndSavesGoToTheDataHome) {
    fs::path folder = newPlayFolder(false);
    fs::path pictures = newPlayFolder(true);
    // Relative to where the runner is started, not to --dir.
    RunnerResult result = run("--max-seconds 2 --data '" + pictures.filename().string() +
                              "' --dir '" + folder.string() + "'");
    EXPECT_EQ(result.status, 124) << result.err;
    EXPECT_TRUE(std::regex_match(result.out, firstTranscript())) << result.out;
    EXPECT_TRUE(fs::exists(dataHome / "hoofstorm" / "ZOVI.DAT"));
    EXPECT_FALSE(fs::exists(folder / "ZOVI.DAT"));
    EXPECT_FALSE(fs::exists(pictures / "ZOVI.DAT"));
}

TEST_F(Runner, SaveOptionKeepsZoviWhereItSays) {
    fs::path folder = newPlayFolder(true);
    RunnerResult result =
        run("--max-seconds 2 --save-dir saves/deep --dir '" + folder.string() + "'");
    EXPECT_EQ(result.status, 124) << result.err;
    EXPECT_EQ(wholeFile(fs::path(root) / "saves" / "deep" / "ZOVI.DAT").size(), 266u);
    EXPECT_FALSE(fs::exists(folder / "ZOVI.DAT"));
}

// The first start's new ZOVI.DAT, watched at the system calls: the copy's own temporary is
// flushed to disk before it takes the name (by a link, which never takes a name another copy
// has just given its file), and the folder after, so a power cut leaves no file or the whole
// new one, never a file of nothing.
TEST_F(Runner, NewFileReachesTheDiskBeforeItsNameAndTheFolderAfter) {
    fs::path folder = newPlayFolder(true);
    fs::path trace = fs::path(root) / "trace.txt";
    // LeakSanitizer cannot work under a tracer; the trace is what this test is after.
    std::string command = "cd '" + folder.string() +
                          "' && ASAN_OPTIONS=detect_leaks=0 strace -f -qq -e signal=none "
                          "-e trace=openat,fsync,link,linkat,rename,renameat,renameat2 -o '" +
                          trace.string() + "' '" + HOOFSTORM_HEADLESS_EXE +
                          "' --max-seconds 1 >/dev/null 2>&1";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 124)
        << "strace (installed by make test) could not run the runner: " << status;

    std::vector<std::string> calls;
    std::istringstream lines(wholeFile(trace));
    for (std::string line; std::getline(lines, line);) calls.push_back(line);
    auto find = [&](size_t from, const std::regex& pattern, std::smatch* match = nullptr) {
        for (size_t i = from; i < calls.size(); ++i) {
            std::smatch found;
            if (std::regex_search(calls[i], found, pattern)) {
                if (match != nullptr) *match = found;
                return i;
            }
        }
        return calls.size();
    };
    std::smatch opened;
    size_t made =
        find(0, std::regex(R"re(openat\(AT_FDCWD, "(ZOVI\.DAT\.[A-Za-z0-9]{6})", [^)]*O_EXCL[^)]*\) = ([0-9]+))re"),
             &opened);
    ASSERT_LT(made, calls.size()) << wholeFile(trace);
    size_t flushed = find(made, std::regex(R"(fsync\()" + opened[2].str() + R"(\) += 0)"));
    size_t named = find(made, std::regex("link(at)?\\((AT_FDCWD, )?\"" + opened[1].str() +
                                           "\", (AT_FDCWD, )?\"ZOVI\\.DAT\"(, 0)?\\) += 0"));
    std::smatch folderOpened;
    size_t folderOpen =
        find(named, std::regex(R"(openat\(AT_FDCWD, "\.", [^)]*O_DIRECTORY[^)]*\) = ([0-9]+))"),
             &folderOpened);
    ASSERT_LT(folderOpen, calls.size()) << wholeFile(trace);
    size_t folderFlushed =
        find(folderOpen, std::regex(R"(fsync\()" + folderOpened[1].str() + R"(\) += 0)"));
    EXPECT_LT(flushed, named) << wholeFile(trace);
    EXPECT_LT(named, calls.size()) << wholeFile(trace);
    EXPECT_LT(folderFlushed, calls.size()) << wholeFile(trace);
    EXPECT_EQ(find(0, std::regex(R"("ZOVI\.DAT", [^)]*O_CREAT)")), calls.size())
        << "ZOVI.DAT itself is never created empty";
}

}  // namespace
