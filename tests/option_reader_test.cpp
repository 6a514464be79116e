// The command-line reader every program shares: a small table of options read the way each
// program reads its own, its help laid out from the table, and every installed program
// answering --help and --version.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/host/command_line.h"
#include "platform/host/options.h"
#include "support/machine.h"
#include "support/param_name.h"
#include "support/runner_process.h"

namespace {

// The record kTable's setters fill. The default level of 0 lies outside the 1 to 9 that readLevel
// accepts, so a level still at 0 shows that --level was never applied.
struct Settings {
    std::string folder;
    bool quick = false;
    int level = 0;
};

// A refusal is reported only by filling error, and the level keeps its old value. The length is
// tested first, so value[0] is read only when there is exactly one character: "7" gives '7' - '0'
// = 7, "10" fails on its length and "0" on its range.
void readLevel(Settings& settings, const std::string& value, std::string& error) {
    if (value.size() == 1 && value[0] >= '1' && value[0] <= '9') settings.level = value[0] - '0';
    else error = "--level expects 1 to 9, not '" + value + "'";
}

// The order matters, because the help test expects these rows in the same sequence. The newline in
// --quick's text forces a second help line, and the last row is there for its width: with the
// indent its name and value take 30 columns, past column 22 where help normally begins, so only
// one space separates them.
const Option<Settings> kTable[] = {
    {"--folder", "DIR", "where things are", textInto(&Settings::folder)},
    {"--quick", nullptr, "go quickly\nwithout waiting", setTo(&Settings::quick, true)},
    {"--level", "N", "start at level N", readLevel},
    {"--a-rather-long-option", "VALUE", "help after a single space", textInto(&Settings::folder)},
};

// Everything one reading produces, kept together by value so that a test can look at it after the
// argument strings are gone.
struct Read {
    OptionsRead result;
    Settings settings;
    std::vector<std::string> operands;
    std::string error;
};

// Overload that lets a test write only the words after the program's name. It builds an argv,
// hands it to the real reader with kTable, and gathers the outcome.
Read readOptions(std::vector<std::string> arguments, bool takesOperands) {
    // The reader's first argument is the program's name, which it does not treat as an option.
    // Insert it before taking any pointers, since the insertion moves the strings.
    arguments.insert(arguments.begin(), "program");
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    Read r;
    // The argument types select the shared reader here, not this helper again. A null operand list
    // means the program takes no operands, so a plain word is then a mistake.
    r.result = readOptions(static_cast<int>(argv.size()), argv.data(), kTable, r.settings,
                           takesOperands ? &r.operands : nullptr, r.error);
    return r;
}

TEST(OptionReader, ValuesComeNextOrAfterAnEqualsSign) {
    Read r = readOptions({"--folder", "a b", "--quick", "--level=7"}, false);
    ASSERT_EQ(r.result, OptionsRead::run) << r.error;
    EXPECT_EQ(r.settings.folder, "a b");
    EXPECT_TRUE(r.settings.quick);
    EXPECT_EQ(r.settings.level, 7);
    // A value that looks like an option is still the value it was given as.
    Read dashed = readOptions({"--folder", "--quick"}, false);
    ASSERT_EQ(dashed.result, OptionsRead::run) << dashed.error;
    EXPECT_EQ(dashed.settings.folder, "--quick");
    EXPECT_FALSE(dashed.settings.quick);
    // Only the first equals sign separates name from value; later ones belong to the value.
    Read equals = readOptions({"--folder=x=y"}, false);
    EXPECT_EQ(equals.settings.folder, "x=y");
}

TEST(OptionReader, OperandsGoWhereTheProgramWantsThemAndDoubleDashEndsTheOptions) {
    // Options and operands may be mixed: --quick still counts after "one", and a lone "-" is an
    // operand. The "--" itself is dropped, and --level after it is an ordinary word, which is why
    // the level stays 0.
    Read r = readOptions({"one", "--quick", "-", "--", "--level", "two"}, true);
    ASSERT_EQ(r.result, OptionsRead::run) << r.error;
    EXPECT_TRUE(r.settings.quick);
    EXPECT_EQ(r.settings.level, 0);
    EXPECT_EQ(r.operands, (std::vector<std::string>{"one", "-", "--level", "two"}));
}

TEST(OptionReader, HelpAndVersionWinOverRunningButNotOverAMistake) {
    EXPECT_EQ(readOptions({"--help"}, false).result, OptionsRead::help);
    EXPECT_EQ(readOptions({"-h", "--quick"}, false).result, OptionsRead::help);
    EXPECT_EQ(readOptions({"--version", "--help"}, true).result, OptionsRead::help);
    EXPECT_EQ(readOptions({"--quick", "--version"}, false).result, OptionsRead::version);
    // The level 0 is refused although --version came first, so the reader has to go through the
    // whole line before it settles on an answer.
    EXPECT_EQ(readOptions({"--version", "--level", "0"}, false).result, OptionsRead::bad);
}

struct Mistake {
    std::vector<std::string> arguments;
    bool takesOperands;
    const char* error;
};

// GoogleTest finds this by its name and parameter types and uses it to print a case. The brackets
// keep an empty argument visible: "--folder" followed by "" prints as [--folder][].
void PrintTo(const Mistake& m, std::ostream* out) {
    for (const std::string& argument : m.arguments) *out << "[" << argument << "]";
    if (m.takesOperands) *out << " with operands";
}

class OptionMistake : public ::testing::TestWithParam<Mistake> {};

TEST_P(OptionMistake, IsRefusedWithItsMessage) {
    Read r = readOptions(GetParam().arguments, GetParam().takesOperands);
    EXPECT_EQ(r.result, OptionsRead::bad);
    EXPECT_EQ(r.error, GetParam().error);
}

// An unknown option is quoted as typed, with any "=1", while a known one is named without its
// value. Cases that allow operands show that a word starting with a dash is still not taken for
// one.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionMistake,
    ::testing::Values(
        Mistake{{"--bogus"}, true, "unknown option '--bogus'"},
        Mistake{{"--bogus=1"}, false, "unknown option '--bogus=1'"},
        Mistake{{"--fold"}, false, "unknown option '--fold'"},  // no abbreviations
        Mistake{{"--QUICK"}, false, "unknown option '--QUICK'"},
        Mistake{{"-q"}, true, "unknown option '-q'"},
        Mistake{{"play"}, false, "unknown option 'play'"},
        Mistake{{"--"}, false, "unknown option '--'"},
        Mistake{{"--folder"}, false, "--folder needs a value"},
        Mistake{{"--folder="}, false, "--folder needs a value"},
        Mistake{{"--folder", ""}, false, "--folder needs a value"},
        Mistake{{"--quick=yes"}, false, "--quick takes no value"},
        Mistake{{"--help=me"}, false, "--help takes no value"},
        Mistake{{"--version="}, false, "--version takes no value"},
        Mistake{{"--level", "10"}, false, "--level expects 1 to 9, not '10'"}),
    ReadableParamName());

TEST(OptionReader, HelpListsEveryOptionInTheTablesOrder) {
    // The middle text has no final newline, yet the expected help ends that line and leaves a
    // blank one before the options. The -h and --version rows are not in kTable; the layout puts
    // them first.
    ProgramHelp program = {"usage: program [options]\n", "What it does.", "What follows.\n"};
    EXPECT_EQ(optionsHelp(program, kTable),
              "usage: program [options]\n"
              "What it does.\n"
              "\n"
              "  -h, --help          show this text and exit\n"
              "  --version           show the version and exit\n"
              "  --folder DIR        where things are\n"
              "  --quick             go quickly\n"
              "                      without waiting\n"
              "  --level N           start at level N\n"
              "  --a-rather-long-option VALUE help after a single space\n"
              "\n"
              "What follows.\n");
    EXPECT_EQ(versionLine("program"), std::string("program ") + kGameVersion + "\n");
}

// Every line within 79 columns, so that an 80-column console (cmd as it opens, a terminal)
// never breaks one itself: the help of an option and the text before and after the options
// are broken at spaces, the option's lines under its help column.
TEST(OptionReader, HelpIsBrokenAtSpacesToFitAnEightyColumnConsole) {
    // The first help line below fills the limit exactly: 22 columns before the text and 57 of text
    // make 79, so "eighty" has to move down.
    const Option<Settings> table[] = {
        {"--long", "DIR",
         "a help text long enough to need two lines in a console of eighty columns, and more",
         textInto(&Settings::folder)},
    };
    // The path is 82 columns wide without a space, so it gets a line of its own and is left whole.
    ProgramHelp program = {
        "usage: program [options]\n",
        "What it does, at some length: more than one console line's worth of words, said once.",
        "What follows, with a word that is wider than any line can be: "
        "C:\\Users\\Player\\AppData\\Roaming\\Hoofstorm\\a-folder-name-with-no-space-in-it-at-all\n"};
    EXPECT_EQ(optionsHelp(program, table),
              "usage: program [options]\n"
              "What it does, at some length: more than one console line's worth of words, said\n"
              "once.\n"
              "\n"
              "  -h, --help          show this text and exit\n"
              "  --version           show the version and exit\n"
              "  --long DIR          a help text long enough to need two lines in a console of\n"
              "                      eighty columns, and more\n"
              "\n"
              "What follows, with a word that is wider than any line can be:\n"
              "C:\\Users\\Player\\AppData\\Roaming\\Hoofstorm\\a-folder-name-with-no-space-in-it-at-all\n");
}

// The widest line of a text, in columns (UTF-8 characters).
size_t widestLine(const std::string& text) {
    size_t widest = 0, column = 0;
    for (unsigned char c : text) {
        if (c == '\n') {
            widest = std::max(widest, column);
            column = 0;
        } else if ((c & 0xC0) != 0x80) {
            // Continuation bytes have the form 10xxxxxx and are skipped, so a two-byte character
            // such as C3 A9 counts as one column.
            ++column;
        }
    }
    // Takes in a last line that has no newline after it; an empty text gives 0.
    return std::max(widest, column);
}

TEST(ProgramOptions, TheWindowProgramsHelpFitsAnEightyColumnConsole) {
    EXPECT_LE(widestLine(kHelpText), 79u) << kHelpText;
}

struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

// Runs a program through the shell and collects its exit status and both outputs. The path is
// quoted, so it may hold spaces but no single quote, while the arguments are left for the shell to
// split. Each run overwrites the same two files in the current directory.
ToolRun runTool(const std::string& program, const std::string& arguments) {
    std::string command = "'" + program + "' " + arguments + " >tool.out 2>tool.err";
    int raw = std::system(command.c_str());
    // The value from system() is a wait status, so the exit code has to be extracted from it. A -1
    // marks a run that did not exit normally.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, wholeFile("tool.out"), wholeFile("tool.err")};
}

// Every program but the window's (tests/window/options_test.sh has that one), as a user or a
// packager tries it first.
TEST(ProgramOptions, EveryToolAnswersHelpAndVersionAndRefusesAnUnknownOption) {
    // Must come before the first runTool, which writes its output files into the current
    // directory.
    enterScratchDirectory();
    const struct {
        const char* program;
        const char* path;
    } tools[] = {
        {"hoofstorm-headless", HOOFSTORM_HEADLESS_EXE},
        {"hoofstorm-pics", HOOFSTORM_PICS_EXE},
        {"hoofstorm-replay-check", HOOFSTORM_REPLAY_CHECK_EXE},
        {"hoofstorm-build-images", HOOFSTORM_BUILD_IMAGES_EXE},
    };
    for (const auto& tool : tools) {
        SCOPED_TRACE(tool.program);
        for (const char* help : {"--help", "-h"}) {
            ToolRun run = runTool(tool.path, help);
            EXPECT_EQ(run.status, 0);
            // Searching backwards from position 0 can match only at the very start, so this checks
            // that the help begins with the usage line.
            EXPECT_EQ(run.out.rfind(std::string("usage: ") + tool.program, 0), 0u) << run.out;
            EXPECT_NE(run.out.find("  --version "), std::string::npos) << run.out;
            EXPECT_LE(widestLine(run.out), 79u) << run.out;
            EXPECT_EQ(run.err, "");
        }
        ToolRun version = runTool(tool.path, "--version");
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(version.out, std::string(tool.program) + " " + kGameVersion + "\n");
        EXPECT_EQ(version.err, "");
        // A mistake exits with 2 and writes only to the error stream, so output piped elsewhere
        // stays empty.
        ToolRun bogus = runTool(tool.path, "--bogus");
        EXPECT_EQ(bogus.status, 2);
        EXPECT_EQ(bogus.out, "");
        EXPECT_NE(bogus.err.find("unknown option '--bogus'"), std::string::npos) << bogus.err;
        EXPECT_NE(bogus.err.find("usage: "), std::string::npos) << bogus.err;
    }
}

}  // namespace
