// The headless runner as its users run it: a separate process in a scratch directory, fed a
// script, judged by its standard output, its messages and its exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/screen_layout.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "support/machine.h"
#include "support/runner_process.h"

namespace {

namespace fs = std::filesystem;

// Each run gets a fresh folder of its own to play in.
class Runner : public ::testing::Test {
protected:
    void SetUp() override { root = enterScratchDirectory(); }

    fs::path newPlayFolder(bool withImages) {
        fs::path folder = fs::path(root) / ("play" + std::to_string(++folders));
        fs::create_directory(folder);
        if (withImages) fs::copy_file(HOOFSTORM_IMAGES_DAT, folder / "images.dat");
        return folder;
    }

    // Runs the runner with `arguments` (already quoted where needed) from the scratch root.
    RunnerResult run(const std::string& arguments) { return runRunner(arguments, root); }

    // A script file in the scratch root, and the arguments that run it in `folder`.
    std::string scripted(const std::string& name, const std::string& script,
                         const fs::path& folder, const std::string& more = "") {
        return scriptArguments(fs::path(root) / name, script, folder) + " " + more;
    }

    std::string root;
    int folders = 0;
};

// The start-up transcript of a first run (no ZOVI.DAT yet), up to the key prompt. The banner
// is the game's own; everything after it is fixed.
const std::regex kFirstTranscript(
    "[^\n]*HOOFSTORM[^\n]*\n"
    " Unable to load ZOVI\\.DAT!\n Recreating\\.\\.\\.\n"
    "Initializing Zobal sound system\\.\\.\\.\n"
    "Initializing memory system\\.\\.\\.\n"
    "      Available conventional RAM: [0-9]+\n"
    "\n"
    "press any key to begin HOOFSTORM!");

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
    EXPECT_TRUE(std::regex_match(runner.out, kFirstTranscript)) << runner.out;
    EXPECT_EQ(runner.err, "");
}

TEST_F(Runner, TimeLimitEndsTheRunWith124) {
    fs::path folder = newPlayFolder(true);
    RunnerResult result = run("--max-seconds 1 --dir '" + folder.string() + "'");
    EXPECT_EQ(result.status, 124);
    EXPECT_TRUE(std::regex_match(result.out, kFirstTranscript)) << result.out;
    EXPECT_TRUE(fs::exists(folder / "ZOVI.DAT"));  // it ran in the folder it was given
}

TEST_F(Runner, StateLineShowsTheGameAtThatMoment) {
    // 500 ms in, the second line of dots is half done: speed 2 (the recreated file), divisor
    // 38492 since time 0, so 15 ticks have passed.
    fs::path folder = newPlayFolder(true);
    RunnerResult result = run(scripted("state.txt", "wait 500\nstate\n", folder, "--max-seconds 2"));
    EXPECT_EQ(result.status, 124);
    const std::string stateLine =
        "state level=0 score=0 hits=0 zoviLeft=0 speed=2 picture=-1 tick=15\n";
    size_t at = result.out.find("state ");
    ASSERT_NE(at, std::string::npos) << result.out;
    EXPECT_EQ(result.out.substr(at, stateLine.size()), stateLine);
    ASSERT_GE(at, 28u);
    EXPECT_EQ(result.out.substr(at - 28, 28), "\nInitializing memory system.");

    // Without the state line, the output is the plain run's.
    std::string rest = result.out.substr(0, at) + result.out.substr(at + stateLine.size());
    EXPECT_TRUE(std::regex_match(rest, kFirstTranscript)) << rest;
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
    {"until picture two\n", "1: until: bad argument 'two' (until picture N, or until exit)"},
    {"until\n", "1: until: missing argument (until picture N, or until exit)"},
    {"bot maybe\n", "1: bot: bad argument 'maybe' (bot on, or bot off)"},
    {"type   # only a comment\n", "1: type: missing argument (type TEXT)"},
    {"wait -5\n", "1: wait: bad argument '-5' (wait MS, milliseconds)"},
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

TEST_F(Runner, BadCommandLineIsRefused) {
    const char* const lines[] = {"--seed", "--seed x", "--seed -1", "--seed 4294967296",
                                 "--max-seconds 0", "--max-seconds 1.5", "--speed 3",
                                 "--script '/no/such/script.txt'", "--dir '/no/such/folder'",
                                 "extra"};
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
    // ZOVI.DAT points nowhere: it cannot be read or recreated, so the high-score table ends
    // the program with the fatal message and status 1.
    fs::path folder = newPlayFolder(true);
    fs::create_symlink("/no/such/folder/ZOVI.DAT", folder / "ZOVI.DAT");
    const ClickArea& scores = kMenuAreas[kMenuHighScores];
    std::string script = "key 13\nbot on\nuntil picture 2\nbot off\nwait 300\n" +
                         clickAt((scores.left + scores.right) / 2, (scores.top + scores.bottom) / 2) +
                         "until exit\n";
    RunnerResult result = run(scripted("fatal.txt", script, folder, "--max-seconds 600"));
    EXPECT_EQ(result.status, 1) << result.out;
    const std::string fatal = "Error Loading ZOVI.DAT!\n";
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

}  // namespace
